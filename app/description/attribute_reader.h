// Reading attributes from an element's raw attribute text, e.g. ` Min="0" Max="255"`.
// Names are found without regard to case; values have no escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace camvoy::description {

// 0 with the value, or 13505 when no occurrence of `name` is followed by `="`. The value is
// an optional sign and decimal digits; no digits give 0; values beyond 32 bits saturate.
uint32_t ReadIntAttribute(
    std::optional<std::string_view> attributes, std::string_view name, int32_t &value);

// 0 (with `value` set, or left at the caller's default when the attribute is not there),
// 13501 for a quoted value without its closing quote, 13505 when there is no attribute text
// or an occurrence of the name ends the text.
uint32_t ReadTextAttribute(
    std::optional<std::string_view> attributes, std::string_view name, std::string &value);

} // namespace camvoy::description
