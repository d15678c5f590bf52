/*
 * Builds the program's version from the CAMVOY_VERSION string that the build must define, formats
 * it as a display line, and lays out the about dialog with an icon, that line, a notice, contact
 * text and OK.
 */
#include "camvoy/shell/about.h"

#include "core/message_format.h"
#include "core/string_table.h"

#include <charconv>
#include <vector>

#ifndef CAMVOY_VERSION
#error "CAMVOY_VERSION must carry the project version"
#endif

namespace camvoy::shell {

using core::FormatString;
using core::LoadString;
namespace str = core::str;

// Splits at dots into at most four numbers; a part not starting with a digit, or too large for 16
// bits, stays 0. Three parts put the last into the fourth slot, so "8.1.3" gives {8,1,0,3}; fewer
// are padded with zeros, so "8" gives {8,0,0,0}; parts beyond four are ignored.
FileVersion ParseVersion(std::string_view text)
{
    std::vector<uint16_t> parts;
    size_t start = 0;
    while (start <= text.size() && parts.size() < 4) {
        size_t dot = text.find('.', start);
        if (dot == std::string_view::npos)
            dot = text.size();
        uint16_t value = 0;
        std::from_chars(text.data() + start, text.data() + dot, value);
        parts.push_back(value);
        start = dot + 1;
    }
    parts.resize(parts.size() == 3 ? 3 : 4, 0);
    if (parts.size() == 3)
        return {parts[0], parts[1], 0, parts[2]};
    return {parts[0], parts[1], parts[2], parts[3]};
}

FileVersion ProgramVersion()
{
    return ParseVersion(CAMVOY_VERSION);
}

std::string VersionLine(const FileVersion &v)
{
    return FormatString(
        str::kVersionLine, {int64_t {v[0]}, int64_t {v[1]}, int64_t {v[2]}, int64_t {v[3]}});
}

AboutDialog::AboutDialog(ui::Host &host, const FileVersion &version)
    : Dialog(host, kTemplate, "About Camvoy", 380, 150)
{
    using ui::ControlKind;
    // The text column starts at 80, right of the 48-pixel icon.
    AddControl({kIcon, ControlKind::Picture, "", {16, 16, 48, 48}, 0, 0, {}});
    SetPicture(kIcon, "program");
    AddControl({kVersion, ControlKind::Static, VersionLine(version), {80, 16, 284, 18}, 0, 0, {}});
    AddControl({kNotice, ControlKind::Static, LoadString(str::kNotice), {80, 36, 284, 42},
        ui::style::kMultiLine, 0, {}});
    AddControl({kContact, ControlKind::Static, LoadString(str::kContact), {80, 80, 284, 36},
        ui::style::kMultiLine, 0, {}});
    AddControl(
        {ui::kIdOk, ControlKind::PushButton, "OK", {294, 116, 70, 24}, ui::style::kDefault, 0, {}});
}

} // namespace camvoy::shell
