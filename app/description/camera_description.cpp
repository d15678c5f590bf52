/*
 * Loads one description from a mapped file or from text in memory through ParseDescription into
 * content_, noting where a failing parse stopped. The accessors then answer from the parsed maps
 * and lists. Two free helpers match a camera name against a file's patterns and turn a byte offset
 * into a line and a column for error reports.
 */
#include "description/camera_description.h"

#include "description/description_errors.h"

#include <new>

namespace camvoy::description {

uint32_t CCameraDescription::LoadDescription(const std::string &path, uint32_t mode)
{
    // Cleared before opening, so a failed open leaves an empty description rather than the
    // previous one.
    content_ = DescriptionContent {};
    errorOffset_ = 0;
    if (uint32_t code = view_.Open(path)) {
        Close();
        return code;
    }
    // The view stays open after parsing; Close releases it.
    return Parse(view_.Text(), mode);
}

uint32_t CCameraDescription::LoadText(std::string_view text, uint32_t mode)
{
    content_ = DescriptionContent {};
    errorOffset_ = 0;
    return Parse(text, mode);
}

uint32_t CCameraDescription::Parse(std::string_view text, uint32_t mode)
{
    try {
        ParseOutcome outcome = ParseDescription(text, mode, content_);
        // The offset is taken only on failure and only when the parser points at a place;
        // ErrorOffset relies on `at` lying inside `text`.
        if (outcome.code != 0 && outcome.at)
            errorOffset_ = static_cast<size_t>(outcome.at - text.data());
        return outcome.code;
    } catch (const std::bad_alloc &) {
        return kDescOutOfMemory;
    }
}

const std::string *CCameraDescription::GetParam(const std::string &name) const
{
    auto it = content_.parameters.find(name);
    return it == content_.parameters.end() ? nullptr : &it->second;
}

const std::string *CCameraDescription::GetAlias(const std::string &text) const
{
    auto it = content_.aliases.find(text);
    return it == content_.aliases.end() ? nullptr : &it->second;
}

// "OV4*" matches "OV4K", but neither "OV4" nor "OV4KX", since the lengths must agree.
bool CameraFilterMatch(std::string_view pattern, std::string_view name)
{
    if (pattern.size() != name.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '*' && pattern[i] != name[i])
            return false;
    }
    return true;
}

TextPosition PositionOf(std::string_view text, size_t offset)
{
    TextPosition position;
    // An offset past the end gives the position just after the last character.
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

} // namespace camvoy::description
