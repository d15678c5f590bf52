// Windows-style inserts in message texts: "%1" or "%1!d!" takes argument 1 formatted with
// the printf conversion between the exclamation marks ("%3!02d!", "%2!s!").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace camvoy::core {

using MessageArg = std::variant<int64_t, std::string>;

// "%%" gives "%", "%n" a line feed, "%r" a carriage return, "%t" a tab. An insert whose
// argument is missing, or whose conversion is not a printf conversion, stays as written.
std::string FormatInserts(std::string_view format, std::initializer_list<MessageArg> args);

// The string table entry `id` with its inserts filled.
std::string FormatString(uint32_t id, std::initializer_list<MessageArg> args);

} // namespace camvoy::core
