// What every profile reader shares: lines of blank-separated words, "#" comments, and the
// first directive "protocol NAME" that says which camera model a profile describes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

struct ProfileError {
    int line = 0;
    std::string message;
};

// Blanks are spaces, tabs, carriage returns and line feeds.
std::string_view Trim(std::string_view text);

// Splits off the first blank-separated word of `rest`.
std::string_view NextWord(std::string_view &rest);

std::vector<std::string_view> Words(std::string_view rest);

// Hands each line to `line` with its number (from 1); stops at the first line it refuses and
// records that line's number in `error`.
bool ForEachLine(std::string_view text, const std::function<bool(std::string_view, int)> &line,
    ProfileError *error);

// A whole-text decimal number (an optional "+" or "-"), or hexadecimal one (at most eight
// digits, no sign).
std::optional<int64_t> ParseDecimal(std::string_view text);
std::optional<int64_t> ParseHex(std::string_view text);

// The NAME of a first directive "protocol NAME"; "ascii" for a profile without one.
std::string_view ProfileProtocol(std::string_view text);

} // namespace camsim
