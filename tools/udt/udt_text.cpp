/*
 * Shared text helpers for the udt commands: error reporting, bounded number parsing, release
 * parsing and formatting, and UTF-16 to UTF-8 conversion for display. ParseRelease builds on
 * ParseNumber. FormatRelease writes the "M.mm" form that ParseRelease reads, so a release printed
 * by list can be passed back to create.
 */
#include "udt.h"

#include "camvoy/text.h"

#include <charconv>
#include <cstdio>

namespace udt {

int Fail(const std::string &message)
{
    std::fprintf(stderr, "camvoy-udt: %s\n", message.c_str());
    return 1;
}

std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t maximum)
{
    int base = 10;
    // The size must exceed 2, so "0x" alone is read as decimal. It then fails because from_chars
    // stops after the "0".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    // from_chars accepts no sign and no leading whitespace. A 64-bit value lets anything above 32
    // bits fail the maximum check instead of wrapping.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The empty check refuses both "" and a bare prefix such as "0x" followed by nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > maximum)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<uint16_t> ParseRelease(std::string_view text)
{
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        auto value = ParseNumber(text, 0xFFFF);
        return value ? std::optional<uint16_t>(static_cast<uint16_t>(*value)) : std::nullopt;
    }
    // Releases print as "%d.%02d", so "1.2" would be ambiguous: the minor takes two digits.
    const std::string_view minorText = text.substr(dot + 1);
    // A "0x" minor would otherwise parse as hexadecimal. "2.05" gives major 2 and minor 5, which
    // is 0x0205. A minor above 0xFF is refused.
    if (minorText.size() < 2 || minorText.starts_with("0x"))
        return std::nullopt;
    const auto major = ParseNumber(text.substr(0, dot), 0xFF);
    const auto minor = ParseNumber(minorText, 0xFF);
    // A hexadecimal major is refused as well, so both halves are read as decimal.
    if (!major || !minor || text.substr(0, dot).starts_with("0x"))
        return std::nullopt;
    return static_cast<uint16_t>((*major << 8) | *minor);
}

std::string FormatRelease(uint16_t release)
{
    char text[16];
    // 0x0205 prints as "2.05", and a minor of 200 prints as "2.200".
    std::snprintf(text, sizeof text, "%d.%02d", release >> 8, release & 0xFF);
    return text;
}

std::string ToUtf8(const char16_t *text)
{
    auto converted = camvoy::support::Utf16ToUtf8(text);
    // A broken text from a package is shown, not refused.
    return converted ? *converted : std::string("(not valid UTF-16)");
}

} // namespace udt
