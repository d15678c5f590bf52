// Conversion between the 8-bit (UTF-8) and 16-bit (UTF-16) text of the A and W exports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace camvoy::support {

// Length of a zero-terminated text stored in an array of `capacity` units; nullopt when no
// terminator lies inside the array (the text is never read past it) or the pointer is null.
std::optional<size_t> BoundedLength(const char16_t *text, size_t capacity);
std::optional<size_t> BoundedLength(const char *text, size_t capacity);

// nullopt for malformed input: unpaired surrogates, or bad UTF-8 sequences (overlong forms,
// surrogate code points, values above U+10FFFF, truncated sequences).
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

// Copies a text with its terminator into a fixed array; false (and an empty array) when it
// does not fit.
bool CopyToFixed(char16_t *target, size_t capacity, std::u16string_view text);
bool CopyToFixed(char *target, size_t capacity, std::string_view text);

// The value of a hexadecimal digit in either case, -1 for any other character.
constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace camvoy::support
