/*
 * Turns words read through the register map into terminal text. DecodeRegWords builds words of the
 * register's width from little-endian bytes. FormatRegGroup, FormatRegField and
 * FormatRegWriteGroup lay those words out as Register, Block, Field or WRITE text, each value
 * passing through FormatRegValue, with ExtractFieldValue isolating a field's bits first. The
 * anonymous helpers supply masks, four-digit addresses, hex words and UTF-8 characters, and no
 * state is kept between calls.
 */
#include "terminal/reglang/reg_output.h"

#include "terminal/regmap/regmap_types.h"
#include "terminal/terminal_sink.h"

#include "camvoy/text.h"

#include <algorithm>
#include <cstdio>

namespace camvoy::terminal {
namespace {

// All-ones mask of `width` bits, e.g. 12 gives 0xFFF and 0 gives 0; at 32 or more it stays
// 0xFFFFFFFF and no wide shift is done.
uint64_t Top(uint32_t width)
{
    return width >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << width) - 1;
}

// Four hexadecimal digits: a longer address shows its last four.
std::string Addr4(uint32_t address)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", unsigned(address & 0xFFFF));
    return text;
}

// One digit per started nibble plus 'h': value 5 at width 12 gives "005h".
std::string HexWord(uint32_t value, uint32_t width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*Xh", int((width + 3) / 4), unsigned(value));
    return text;
}

// The character of a code as UTF-8; the terminal shows text, so a zero code shows nothing
// rather than cutting the line short.
std::string Character(uint32_t code)
{
    if (code == 0)
        return {};
    // Codes beyond one UTF-16 unit and lone surrogate halves show as "?", as does a failed
    // conversion.
    if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
        return "?";
    char16_t unit = char16_t(code);
    return support::Utf16ToUtf8(std::u16string_view(&unit, 1)).value_or("?");
}

std::string Title(const char *kind, const CRegister &reg)
{
    std::string text = kind + reg.GetName();
    if (!reg.GetComment().empty())
        text += " (" + reg.GetComment() + ")";
    return text;
}

std::string LineStart(uint32_t address)
{
    return "@ " + Addr4(address) + " h = ";
}

// A STR group: characters up to the first zero, a new line every 100.
std::string Characters(const std::vector<uint32_t> &words, size_t limit)
{
    std::string text;
    for (size_t i = 0; i < words.size() && i < limit && (words[i] & 0xFF) != 0; ++i)
        text += Character(words[i] & 0xFF);
    return text;
}

} // namespace

uint32_t ExtractFieldValue(uint32_t word, const CBitField &field)
{
    uint32_t first = field.FirstBit();
    // A first bit of 32 or more yields 0 without shifting; word 0xABCD with first bit 4 and size 8
    // gives 0xBC.
    uint64_t shifted = first >= 32 ? 0 : uint64_t(word) >> first;
    return uint32_t(shifted & Top(field.GetBitSize()));
}

std::string FormatRegValue(uint32_t value, uint32_t width, uint16_t type, bool suffix)
{
    char text[48];
    switch (type) {
    case REGTYPE_BIN: {
        std::string digits;
        // Top bit first, one digit per bit of the width; bits at 32 or above print 0 rather than
        // shifting past the word, so width 4 and value 5 give "0101".
        for (uint32_t bit = width; bit-- > 0;)
            digits += bit < 32 && ((value >> bit) & 1) ? '1' : '0';
        return suffix ? digits + "b" : digits;
    }
    case REGTYPE_HEX:
        std::snprintf(text, sizeof text, "%0*X", int((width + 3) / 4), unsigned(value));
        return suffix ? std::string(text) + "h" : text;
    case REGTYPE_DEC:
        std::snprintf(text, sizeof text, "%u", unsigned(value));
        return suffix ? std::string(text) + "d" : text;
    case REGTYPE_SIGNED: {
        int64_t signedValue = value;
        // Two's complement within the width: at 8 bits the mask is 255, anything above 127 wraps,
        // so 200 gives 200 - 256 = -56.
        if (value > Top(width) / 2)
            signedValue -= int64_t(Top(width)) + 1;
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(signedValue));
        return suffix ? std::string(text) + "d" : text;
    }
    case REGTYPE_STR:
        return Character(value);
    default:
        return {};
    }
}

std::vector<uint32_t> DecodeRegWords(const uint8_t *data, size_t count, uint32_t width)
{
    size_t bytes = width / 8;
    std::vector<uint32_t> words(count);
    for (size_t i = 0; i < count; ++i) {
        // Highest byte first, shifted in, so the first byte ends lowest: 0x34, 0x12 at width 16
        // give 0x1234. data must hold count times width/8 bytes; a width under 8 gives all-zero
        // words.
        for (size_t b = bytes; b-- > 0;)
            words[i] = (words[i] << 8) | data[i * bytes + b];
    }
    return words;
}

std::vector<tRegOutput> FormatRegGroup(
    const CRegister &reg, uint32_t address, const std::vector<uint32_t> &words, bool fieldLines)
{
    uint32_t width = reg.GetDataSize();
    uint16_t type = reg.GetDisplayType();
    std::vector<tRegOutput> out;
    if (words.size() == 1) {
        out.push_back({MSGCLASS_VALUE,
            Title("Register : ", reg) + "\n" + LineStart(address)
                + FormatRegValue(words[0], width, type, true)});
        // Field lines follow the register's field order; first bit 4 with size 4 shows "bit 4:7".
        for (size_t i = 0; fieldLines && i < reg.GetFieldCount(); ++i) {
            const CBitField &field = *reg.GetFieldAt(i);
            char bits[48];
            std::snprintf(bits, sizeof bits, "bit %u:%u ", unsigned(field.FirstBit()),
                unsigned(field.EndBit() - 1));
            out.push_back({MSGCLASS_FIELD,
                "\t" + std::string(bits) + field.GetName() + "\t = "
                    + FormatRegValue(ExtractFieldValue(words[0], field), field.GetBitSize(),
                        field.GetDisplayType(), true)});
        }
        return out;
    }
    std::string text = Title("Block : ", reg);
    uint32_t bytes = width / 8;
    if (type == REGTYPE_STR) {
        std::string characters;
        size_t shown = 0;
        // Only characters before the first zero byte are shown, 100 per line: 250 of them give
        // lines at offsets 0, 100 and 200, each addressed at address plus offset times the word's
        // bytes, and the line == 0 test keeps one line for an empty text.
        while (shown < words.size() && (words[shown] & 0xFF) != 0)
            ++shown;
        for (size_t line = 0; line == 0 || line < shown; line += 100) {
            text += "\n" + LineStart(address + uint32_t(line) * bytes);
            std::vector<uint32_t> piece(
                words.begin() + long(line), words.begin() + long(std::min(line + 100, shown)));
            text += Characters(piece, piece.size());
        }
    } else {
        // Eight bytes of values per line: 8 words of 8 bits, 4 of 16 or 2 of 32; a zero byte width
        // falls back to 8 words.
        size_t perLine = bytes == 0 ? 8 : 8 / bytes;
        for (size_t i = 0; i < words.size(); ++i) {
            if (i % perLine == 0)
                text += "\n" + LineStart(address + uint32_t(i) * bytes);
            text += " " + FormatRegValue(words[i], width, type, true);
        }
    }
    out.push_back({MSGCLASS_VALUE, text});
    return out;
}

tRegOutput FormatRegField(
    const CRegister &reg, uint32_t address, const CBitField &field, uint32_t word)
{
    char bits[48];
    uint32_t first = field.FirstBit();
    // A one-bit field shows its single bit, e.g. "3", a wider one its inclusive range, e.g. "4:7".
    if (field.GetBitSize() > 1)
        std::snprintf(bits, sizeof bits, "%u:%u", unsigned(first), unsigned(field.EndBit() - 1));
    else
        std::snprintf(bits, sizeof bits, "%u", unsigned(first));
    return {MSGCLASS_VALUE,
        Title("Register : ", reg) + "\n" + Addr4(address) + " h - bit " + bits + " = "
            + FormatRegValue(
                ExtractFieldValue(word, field), field.GetBitSize(), field.GetDisplayType(), true)};
}

tRegOutput FormatRegWriteGroup(
    const CRegister &reg, uint32_t address, const std::vector<uint32_t> &words)
{
    uint32_t width = reg.GetDataSize();
    bool characters = reg.GetDisplayType() == REGTYPE_STR;
    std::string head = "w " + Addr4(address) + " ";
    // WRITE refuses an empty quoted text, so a text that is only its ending zero is
    // written back as that zero.
    if (characters && !words.empty() && (words[0] & 0xFF) == 0)
        return {MSGCLASS_VALUE, head + HexWord(words[0], width)};
    if (words.size() == 1) {
        return {MSGCLASS_VALUE,
            head + (characters ? "\"" + Character(words[0]) + "\"" : HexWord(words[0], width))};
    }
    if (characters)
        return {MSGCLASS_VALUE, head + "\"" + Characters(words, words.size()) + "\""};
    uint32_t bytes = width / 8;
    size_t perLine = bytes == 0 ? 8 : 8 / bytes;
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        // Each line restarts with its own WRITE at the address of its first word, so the lines can
        // be replayed one by one.
        if (i % perLine == 0) {
            if (i != 0)
                text += "\n";
            text += "w " + Addr4(address + uint32_t(i) * bytes) + " ";
        }
        text += HexWord(words[i], width) + " ";
    }
    return {MSGCLASS_VALUE, text};
}

} // namespace camvoy::terminal
