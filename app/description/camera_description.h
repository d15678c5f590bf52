// One loaded camera description file: the family name, the camera patterns the file applies
// to, protocol parameters, aliases and the control descriptions of the family pages.
//
//   CCameraDescription description;
//   if (uint32_t code = description.LoadDescription(path, DESC_LOAD_ALL)) ... fail ...
//   for (const CControlDescription &control : description.Controls()) ...
//   description.Close();
#pragma once

#include "description/control_description.h"
#include "description/description_parser.h"

#include "camvoy/file_image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::description {

class CCameraDescription {
public:
    // Clears the description and loads the file in the given mode (DESC_LOAD_FILTERS,
    // DESC_LOAD_CONTROLS or DESC_LOAD_ALL). Returns 0 or an error code (description_errors.h,
    // or the system's code when the file cannot be opened or mapped). After an error the
    // entries read before it stay; ErrorOffset tells where in the file scanning stopped.
    uint32_t LoadDescription(const std::string &path, uint32_t mode);
    // The same from text already in memory.
    uint32_t LoadText(std::string_view text, uint32_t mode);

    // Releases the file's view; the parsed content stays. Safe when nothing is open.
    void Close() { view_.Close(); }

    const std::string &Name() const { return content_.name; }
    const std::vector<std::string> &CameraPatterns() const { return content_.cameraPatterns; }
    const std::vector<CControlDescription> &Controls() const { return content_.controls; }
    // The text stored under a parameter name (exact, case-sensitive), or nullptr.
    const std::string *GetParam(const std::string &name) const;
    // The replacement of an alias text, or nullptr.
    const std::string *GetAlias(const std::string &text) const;

    // Byte offset in the loaded text where the last failed load stopped; 0 after a success.
    size_t ErrorOffset() const { return errorOffset_; }

private:
    uint32_t Parse(std::string_view text, uint32_t mode);

    support::FileImage view_;
    DescriptionContent content_;
    size_t errorOffset_ = 0;
};

// Whether a camera name matches a pattern: "*" stands for exactly one character, every other
// character must be equal (with case), and both must end together.
bool CameraFilterMatch(std::string_view pattern, std::string_view name);

// Line and column (both from 1, the column in bytes) of an offset in a text.
struct TextPosition {
    size_t line = 1;
    size_t column = 1;
};
TextPosition PositionOf(std::string_view text, size_t offset);

} // namespace camvoy::description
