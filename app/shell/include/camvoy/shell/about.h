// The program's version and the about box (template 100).
#pragma once

#include "camvoy/ui/dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::shell {

// The four 16-bit parts of a file version: most significant half high and low, least
// significant half high and low ("8.1.0.3").
using FileVersion = std::array<uint16_t, 4>;

// Reads "a.b.c.d"; a three-part version "a.b.c" is a.b.0.c, so that the shown version
// (which leaves out the third part) reads as written. Malformed parts read as 0.
FileVersion ParseVersion(std::string_view text);

// The program's own version, compiled in from the project version.
FileVersion ProgramVersion();

// String 102 formatted with the four parts: 8.1.0.3 reads "Camvoy Version 8.1.3".
std::string VersionLine(const FileVersion &version);

class AboutDialog : public ui::Dialog {
public:
    static constexpr int kTemplate = 100;
    static constexpr int kIcon = 1000;
    static constexpr int kVersion = 1001;
    static constexpr int kNotice = 1002;
    static constexpr int kContact = 1003;

    AboutDialog(ui::Host &host, const FileVersion &version);
};

} // namespace camvoy::shell
