/*
 * Lets a control read the attributes of its keyword element with the rules of attribute_reader, so
 * a control without attribute text reports the same not-found code as an absent name.
 */
#include "description/control_description.h"

#include "description/attribute_reader.h"

namespace camvoy::description {
namespace {

// The view points into `text` and is only used while the call that built it runs.
std::optional<std::string_view> View(const std::optional<std::string> &text)
{
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

} // namespace

uint32_t CControlDescription::GetIntAttribute(std::string_view name, int32_t &value) const
{
    return ReadIntAttribute(View(attributes), name, value);
}

uint32_t CControlDescription::GetTextAttribute(std::string_view name, std::string &value) const
{
    return ReadTextAttribute(View(attributes), name, value);
}

} // namespace camvoy::description
