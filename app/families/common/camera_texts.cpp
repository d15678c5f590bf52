/*
 * Turns the texts an ASCII camera answers into usable pieces. SplitAnswerLines cuts an answer into
 * its non-empty lines. WidenCameraText converts 8-bit text to UTF-16. FormatVersionWords walks
 * dash-separated hexadecimal words, reads each with ReadHexField and prints its bit fields.
 */
#include "families/common/camera_texts.h"

#include "camvoy/text.h"

#include "camvoy/text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace camvoy::families {

namespace {

constexpr uint32_t kMajorNotAvailable = 0xFFF;

// The hexadecimal number a field starts with (after blanks); nullopt when it has no digit
// or does not fit 32 bits.
std::optional<uint32_t> ReadHexField(std::string_view field)
{
    // Blanks are skipped only before the digits. Reading stops at the first character that is not
    // a hex digit, so "1A x" gives 0x1A and the rest of the field is ignored.
    size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || field[at] == '\t'))
        ++at;
    uint64_t value = 0;
    size_t digits = 0;
    for (; at < field.size() && support::HexDigit(field[at]) >= 0; ++at, ++digits) {
        value = value * 16 + static_cast<uint64_t>(support::HexDigit(field[at]));
        // The check runs after every digit, so the 64-bit value cannot overflow. Leading zeros
        // never trip it, so "000000001" still fits.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

} // namespace

// The returned views point into answer, so the caller's text must outlive the vector.
std::vector<std::string_view> SplitAnswerLines(std::string_view answer)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The `<=` lets an empty answer or a trailing break end cleanly: start reaches the size, find
    // gives npos and the empty tail is skipped. For example, "a\r\nb" gives "a" and "b", and the
    // empty piece between CR and LF is dropped.
    while (start <= answer.size()) {
        const size_t end = answer.find_first_of("\r\n", start);
        const size_t stop = end == std::string_view::npos ? answer.size() : end;
        if (stop > start)
            lines.push_back(answer.substr(start, stop - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::u16string WidenCameraText(std::string_view text)
{
    if (auto wide = support::Utf8ToUtf16(text))
        return *wide;
    // This is the fallback when the UTF-8 conversion yields nothing: each byte becomes the code
    // unit of the same value, so byte 0xE9 becomes U+00E9.
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::string FormatVersionWords(std::string_view answer)
{
    std::string text;
    size_t start = 0;
    while (start <= answer.size()) {
        const size_t dash = answer.find('-', start);
        const size_t stop = dash == std::string_view::npos ? answer.size() : dash;
        const std::optional<uint32_t> word = ReadHexField(answer.substr(start, stop - start));
        // A zero word or a field without hex digits ends the list, and the words already printed
        // stay in the text.
        if (!word || *word == 0)
            break;
        const uint32_t v = *word;
        // For example, "04100110" gives index 1, major 1, and 1 for both the minor and the
        // two-digit part, so it prints " #1 1:1.01".
        const int index = static_cast<int>((v >> 4) & 0xF);
        const uint32_t major = (v >> 8) & 0xFFF;
        char piece[64];
        if (major == kMajorNotAvailable)
            std::snprintf(piece, sizeof piece, " #%d : n.a.", index);
        else
            std::snprintf(piece, sizeof piece, " #%d %d:%d.%02d", index, static_cast<int>(major),
                static_cast<int>((v >> 20) & 0x3F), static_cast<int>((v >> 26) & 0x3F));
        text += piece;
        if (dash == std::string_view::npos)
            break;
        start = dash + 1;
    }
    return text;
}

} // namespace camvoy::families
