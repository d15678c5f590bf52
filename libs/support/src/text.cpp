/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, refusing the whole input at its
 * first malformed unit. It also measures and copies zero-terminated texts without going past the
 * caller's array. Utf16ToUtf8 joins surrogate pairs into one code point and hands it to
 * AppendUtf8. Utf8ToUtf16 decodes each sequence with DecodeUtf8 and splits code points above
 * U+FFFF into a pair. The char and char16_t overloads share one template each.
 */
#include "camvoy/text.h"

#include <cstring>

namespace camvoy::support {

namespace {

// At most capacity units are read, so an array with no terminator yields nullopt, and capacity 0
// always does.
template<typename Char> std::optional<size_t> LengthWithin(const Char *text, size_t capacity)
{
    if (text == nullptr)
        return std::nullopt;
    for (size_t i = 0; i < capacity; ++i) {
        if (text[i] == 0)
            return i;
    }
    return std::nullopt;
}

void AppendUtf8(std::string &out, char32_t cp)
{
    // The size of the code point picks the byte count: U+00E9 is below 0x800 and becomes C3 A9,
    // and U+20AC becomes E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes one UTF-8 sequence starting at text[i]; advances i. nullopt for malformed input.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t &i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t extra;
    char32_t cp;
    char32_t minimum;
    // The lead byte's high bits give the number of continuation bytes and the smallest code point
    // that length may carry; a stray continuation byte (10xxxxxx) and F8..FF fall to the last
    // branch.
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07u, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // The caller keeps i below the size, so this cannot wrap; "\xe2\x82" has 2 bytes where 3 are
    // needed and is refused as truncated.
    if (text.size() - i <= extra)
        return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3Fu);
    }
    // The minimum catches overlong forms: "\xc0\xaf" decodes to 0x2F, below 0x80.
    // "\xf4\x90\x80\x80" decodes to 0x110000 and is refused as too large.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    // i moves only on success; on failure the caller drops the whole input anyway.
    i += extra + 1;
    return cp;
}

template<typename Char>
bool CopyFixed(Char *target, size_t capacity, std::basic_string_view<Char> text)
{
    if (target == nullptr || capacity == 0)
        return false;
    // The terminator needs a unit too, so a text as long as the array is refused, and the array is
    // left holding an empty text.
    if (text.size() >= capacity) {
        target[0] = 0;
        return false;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(Char));
    target[text.size()] = 0;
    return true;
}

} // namespace

std::optional<size_t> BoundedLength(const char16_t *text, size_t capacity)
{
    return LengthWithin(text, capacity);
}

std::optional<size_t> BoundedLength(const char *text, size_t capacity)
{
    return LengthWithin(text, capacity);
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (IsHighSurrogate(unit)) {
            if (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1]))
                return std::nullopt;
            // For D83D DCF7: (0x3D << 10) is 0xF400, plus 0xF7 gives 0xF4F7, plus 0x10000 gives
            // U+1F4F7.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (IsLowSurrogate(unit)) {
            return std::nullopt;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto cp = DecodeUtf8(text, i);
        if (!cp)
            return std::nullopt;
        if (*cp >= 0x10000) {
            // For U+1F4F7, v is 0xF4F7: v >> 10 is 0x3D, giving D83D, and v & 0x3FF is 0xF7,
            // giving DCF7.
            const char32_t v = *cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(*cp);
        }
    }
    return out;
}

bool CopyToFixed(char16_t *target, size_t capacity, std::u16string_view text)
{
    return CopyFixed(target, capacity, text);
}

bool CopyToFixed(char *target, size_t capacity, std::string_view text)
{
    return CopyFixed(target, capacity, text);
}

} // namespace camvoy::support
