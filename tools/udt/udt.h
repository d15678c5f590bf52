// camvoy-udt: builds, lists, checks and unpacks update packages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace udt {

using Args = std::vector<std::string>;

// Each command returns the process exit status and prints its own messages.
int List(const Args &args);
int Create(const Args &args);
int Extract(const Args &args);
int Verify(const Args &args);

// Prints "camvoy-udt: " and the message to standard error; returns 1.
int Fail(const std::string &message);

// Decimal or 0x-prefixed hexadecimal, no larger than `maximum`.
std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t maximum);
// "M.mm" (major, then at least two digits of minor) or a plain 16-bit number.
std::optional<uint16_t> ParseRelease(std::string_view text);
std::string FormatRelease(uint16_t release);

std::string ToUtf8(const char16_t *text);

} // namespace udt
