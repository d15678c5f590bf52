/*
 * Turns one typed line into a tParsedCommand and returns one of the language's error numbers,
 * looking up zones, registers and fields in the register map. Reader cuts the line into
 * blank-separated words; it can stop a word at a dot for register.field, reads quoted texts as
 * write values, and remembers where the last word began. Parse picks the form from the first word
 * and fills the command step by step through shared helpers, so after an error the command still
 * holds what was understood. ParseRegNumber reads a number with an optional base suffix for a
 * given register width.
 */
#include "terminal/reglang/reg_command_parser.h"

#include "terminal/regmap/regmap_types.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

namespace camvoy::terminal {
namespace {

struct CommandName {
    const char *name;
    uint32_t code;
};

// Every code except SIGNED has a long and a short spelling. Lookup compares the typed word,
// upper-cased, against these names.
constexpr std::array kCommandNames {
    CommandName {"READ", kCmdRead},
    CommandName {"R", kCmdRead},
    CommandName {"WRITE", kCmdWrite},
    CommandName {"W", kCmdWrite},
    CommandName {"DUMP", kCmdDump},
    CommandName {"D", kCmdDump},
    CommandName {"DUMPW", kCmdDumpWrite},
    CommandName {"DW", kCmdDumpWrite},
    CommandName {"HELP", kCmdHelp},
    CommandName {"H", kCmdHelp},
    CommandName {"CHARACTER", kCmdCharacter},
    CommandName {"CHAR", kCmdCharacter},
    CommandName {"BINARY", kCmdBinary},
    CommandName {"BIN", kCmdBinary},
    CommandName {"HEXA", kCmdHexa},
    CommandName {"HEX", kCmdHexa},
    CommandName {"DECIMAL", kCmdDecimal},
    CommandName {"DEC", kCmdDecimal},
    CommandName {"SIGNED", kCmdSigned},
    CommandName {"MAP", kCmdMap},
    CommandName {"M", kCmdMap},
};

// Only space and tab separate words, so a dot or a quote stays inside a word unless the reader is
// told otherwise.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Hexadecimal addresses such as 1A0 also pass this test, which Target relies on by checking it
// before IsHexadecimal.
bool IsIdentifier(std::string_view word)
{
    if (word.empty())
        return false;
    for (char c : word) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

bool IsDecimal(std::string_view word)
{
    if (word.empty())
        return false;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool IsHexadecimal(std::string_view word)
{
    if (word.empty())
        return false;
    for (char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Decimal digits saturated at the top of int32, so that a huge count fails the range check
// instead of wrapping around.
int32_t SaturatedCount(std::string_view digits)
{
    uint64_t value = 0;
    for (char c : digits) {
        // Callers pass only decimal digits. For example, "3000000000" exceeds 2147483647 at its
        // last digit and returns INT32_MAX.
        value = value * 10 + uint64_t(c - '0');
        if (value > uint64_t(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
    }
    return int32_t(value);
}

struct Word {
    std::string_view text;
    size_t start = 0;
    bool endedAtDot = false;
    bool quoted = false;
    bool unterminated = false;
    // A quoted empty text still counts as present, so Write can refuse "" as kRegCmdTextExpected
    // instead of treating it as no value.
    bool present() const { return !text.empty() || quoted; }
};

class Reader {
public:
    explicit Reader(std::string_view line)
        : m_line(line)
    {
    }

    // The next word; with `dotEnds` a "." also ends it and is consumed.
    Word Next(bool dotEnds = false)
    {
        SkipBlanks();
        Word word;
        word.start = m_pos;
        size_t begin = m_pos;
        while (m_pos < m_line.size() && !IsBlank(m_line[m_pos])) {
            // With dotEnds, "GAIN.MODE" yields "GAIN" with endedAtDot set and leaves the reader at
            // "MODE".
            if (dotEnds && m_line[m_pos] == '.') {
                word.text = m_line.substr(begin, m_pos - begin);
                word.endedAtDot = true;
                ++m_pos;
                m_last = word.start;
                return word;
            }
            ++m_pos;
        }
        word.text = m_line.substr(begin, m_pos - begin);
        // An empty word at the line's end leaves m_last on the previous word, so the stop mark
        // stays on the last real word.
        if (word.present())
            m_last = word.start;
        return word;
    }

    // A write value: a quoted text (without its quotes) or a plain word.
    Word NextValue()
    {
        SkipBlanks();
        if (m_pos < m_line.size() && m_line[m_pos] == '"') {
            Word word;
            word.start = m_pos;
            word.quoted = true;
            m_last = m_pos;
            size_t close = m_line.find('"', m_pos + 1);
            // An unclosed quote takes the rest of the line as its text and is flagged, so Write
            // can refuse it.
            if (close == std::string_view::npos) {
                word.unterminated = true;
                word.text = m_line.substr(m_pos + 1);
                m_pos = m_line.size();
            } else {
                word.text = m_line.substr(m_pos + 1, close - m_pos - 1);
                m_pos = close + 1;
            }
            return word;
        }
        // An unquoted value is read without dotEnds, so a dot stays in the word and later fails
        // the digit check.
        return Next();
    }

    // Skipping blanks here also moves the reader, which is harmless because every read skips them
    // as well.
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_line.size();
    }

    size_t LastStart() const { return m_last; }

private:
    void SkipBlanks()
    {
        while (m_pos < m_line.size() && IsBlank(m_line[m_pos]))
            ++m_pos;
    }

    std::string_view m_line;
    size_t m_pos = 0;
    size_t m_last = 0;
};

std::string HexText(uint32_t value, uint32_t width)
{
    char text[16];
    // One digit per four bits of width, rounded up: width 16 gives "%04X", so 0x2A becomes "002A",
    // and width 12 gives three digits.
    std::snprintf(text, sizeof text, "%0*X", int((width + 3) / 4), unsigned(value));
    return text;
}

// Addresses inside a block may be given only in these two ranges.
bool InsideBlockAllowed(uint32_t address)
{
    return (address >= 0x1000 && address <= 0x3FFF) || (address >= 0x280 && address <= 0x286);
}

class Parse {
public:
    Parse(std::string_view line, CRegisterMap &map, tParsedCommand &command, bool strict)
        : m_in(line)
        , m_map(map)
        , m_cmd(command)
        , m_strict(strict)
    {
    }

    uint32_t Run()
    {
        Word name = m_in.Next();
        // An empty line gives an empty word, which matches no name and returns
        // kRegCmdUnknownCommand.
        int code = FindCommandCode(name.text);
        if (code < 0)
            return kRegCmdUnknownCommand;
        m_cmd.code = uint32_t(code);
        switch (m_cmd.code) {
        case kCmdRead:
            return Read();
        case kCmdWrite:
            return Write();
        case kCmdDump:
        case kCmdDumpWrite:
            return Dump();
        case kCmdHelp:
            return Help();
        case kCmdMap:
            // MAP returns without calling Rest, so any words after it are not checked.
            return kRegCmdOk;
        default:
            // Only the display formats CHARACTER to SIGNED remain from the table; they take a
            // register but no field or count.
            return Format();
        }
    }

    size_t StopPosition() const { return m_in.LastStart(); }

private:
    uint32_t Read()
    {
        m_cmd.expectedParts = kPartRegister | kPartField;
        bool dot = false;
        if (uint32_t error = Target(true, dot))
            return error;
        // A dot turns READ into a field read, which takes a field and no count.
        if (dot) {
            m_cmd.code = kCmdFieldRead;
            if (uint32_t error = Field())
                return error;
            return Rest();
        }
        // A multi-word register named at its start reads all its words, for example length 4 at
        // offset 0 gives count 4, while an address inside it reads one word; a typed count
        // replaces either.
        bool block = m_cmd.reg->GetLength() > 1 && m_cmd.offset == 0;
        m_cmd.count = block ? int32_t(m_cmd.reg->GetLength()) : 1;
        if (uint32_t error = Count())
            return error;
        return Rest();
    }

    uint32_t Write()
    {
        m_cmd.expectedParts = kPartRegister | kPartField;
        bool dot = false;
        if (uint32_t error = Target(true, dot))
            return error;
        uint32_t width = m_cmd.reg->GetDataSize();
        if (dot) {
            m_cmd.code = kCmdFieldSet;
            if (uint32_t error = Field())
                return error;
            Word word = m_in.Next();
            if (!word.present())
                return kRegCmdFieldValueExpected;
            uint32_t value = 0;
            // The value is parsed with the register's width, then checked against the field's
            // width.
            if (uint32_t error = ParseRegNumber(word.text, width, value))
                return error;
            uint32_t size = m_cmd.field->GetBitSize();
            // A 3-bit field accepts 0 to 7, and 8 returns kRegCmdFieldValue. A 32-bit field skips
            // the check, where the shift would overflow.
            if (size < 32 && value > (uint32_t(1) << size) - 1)
                return kRegCmdFieldValue;
            m_cmd.fieldValue = value;
            return Rest();
        }
        m_cmd.count = 0;
        // A number counts as one word and a quoted text as one per character, so W REG 1 "AB"
        // gives count 3. The loop consumes the whole line, so no Rest call follows.
        while (!m_in.AtEnd()) {
            Word word = m_in.NextValue();
            if (word.quoted) {
                if (word.unterminated || word.text.empty())
                    return kRegCmdTextExpected;
                m_cmd.values.emplace_back(word.text);
                m_cmd.valueKinds.push_back(RegValueKind::Text);
                m_cmd.count = SaturatedAdd(m_cmd.count, word.text.size());
                continue;
            }
            uint32_t value = 0;
            if (uint32_t error = ParseRegNumber(word.text, width, value))
                return error;
            m_cmd.values.push_back(HexText(value, width));
            m_cmd.valueKinds.push_back(RegValueKind::Number);
            m_cmd.count = SaturatedAdd(m_cmd.count, 1);
        }
        return m_cmd.values.empty() ? kRegCmdValueExpected : kRegCmdOk;
    }

    uint32_t Dump()
    {
        m_cmd.expectedParts = kPartZone;
        m_cmd.count = kCountAll;
        Word word = m_in.Next(true);
        bool isIdentifier = IsIdentifier(word.text);
        // Unless strict, a missing or non-identifier word that ends the line dumps every zone,
        // with count left at kCountAll.
        if (!isIdentifier) {
            if (m_strict || !m_in.AtEnd())
                return kRegCmdZoneExpected;
            if (m_map.GetZoneCount() == 0)
                return kRegCmdNoRegister;
            m_cmd.allZones = true;
            return kRegCmdOk;
        }
        m_cmd.zoneToken = {word.start, word.text.size()};
        m_cmd.zone = m_map.FindZoneByName(word.text);
        if (m_cmd.zone == nullptr)
            return kRegCmdNoZone;
        // A zone has no fields, so ZONE.x is refused.
        if (word.endedAtDot)
            return kRegCmdFieldUnexpected;
        m_cmd.parsedParts |= kPartZone;
        if (uint32_t error = Count())
            return error;
        return Rest();
    }

    uint32_t Help()
    {
        Word word = m_in.Next();
        // Without a word the topic stays kCmdHelp; a topic may be any command name in long or
        // short form.
        if (word.present()) {
            int code = FindCommandCode(word.text);
            if (code < 0)
                return kRegCmdHelpTopic;
            m_cmd.helpTopic = uint32_t(code);
        }
        return Rest();
    }

    uint32_t Format()
    {
        m_cmd.expectedParts = kPartRegister;
        bool dot = false;
        if (uint32_t error = Target(false, dot))
            return error;
        return Rest();
    }

    // The register word; `dot` tells whether a field follows.
    uint32_t Target(bool fieldAllowed, bool &dot)
    {
        Word word = m_in.Next(true);
        m_cmd.registerToken = {word.start, word.text.size()};
        if (!IsIdentifier(word.text))
            return kRegCmdRegisterExpected;
        // A word made only of hex digits is always read as an address, never as a register name.
        if (IsHexadecimal(word.text)) {
            if (uint32_t error = Address(word.text))
                return error;
        } else {
            m_cmd.zone = m_map.FindZoneOfRegister(word.text);
            if (m_cmd.zone == nullptr)
                return kRegCmdRegisterExpected;
            // A name always means the register's start, so the offset is 0.
            m_cmd.reg = m_cmd.zone->FindRegisterByName(word.text);
            m_cmd.offset = 0;
        }
        m_cmd.parsedParts |= kPartZone | kPartRegister;
        // One word is the default here; Read replaces it for blocks and typed counts.
        m_cmd.count = 1;
        dot = word.endedAtDot;
        if (dot && !fieldAllowed)
            return kRegCmdFieldUnexpected;
        return kRegCmdOk;
    }

    uint32_t Address(std::string_view digits)
    {
        uint64_t value = 0;
        for (char c : digits) {
            value = value * 16
                + uint64_t(std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
            if (value > std::numeric_limits<uint32_t>::max()) {
                // Beyond the address space: no zone can hold it.
                m_cmd.badAddress = std::numeric_limits<uint32_t>::max();
                return kRegCmdAddressInNoZone;
            }
        }
        uint32_t address = uint32_t(value);
        m_cmd.zone = m_map.FindZoneByAddress(address);
        if (m_cmd.zone == nullptr) {
            m_cmd.badAddress = address;
            return kRegCmdAddressInNoZone;
        }
        m_cmd.reg = m_cmd.zone->FindRegisterByAddress(address);
        if (m_cmd.reg == nullptr)
            return kRegCmdNoRegister;
        // A register at 0x1000 with 16-bit words and address 0x1004 gives offset 4, a multiple of
        // 2 bytes, and is allowed because 0x1004 lies in 0x1000 to 0x3FFF; 0x1003 gives offset 3
        // and kRegCmdUnauthorized.
        m_cmd.offset = address - m_cmd.reg->GetAddress();
        uint32_t bytes = m_cmd.reg->GetDataSize() / 8;
        // A data size under 8 bits gives 0 bytes and is refused, which also avoids a modulo by
        // zero.
        if (bytes == 0 || m_cmd.offset % bytes != 0)
            return kRegCmdUnauthorized;
        if (m_cmd.offset != 0 && !InsideBlockAllowed(address))
            return kRegCmdUnauthorized;
        return kRegCmdOk;
    }

    uint32_t Field()
    {
        m_cmd.expectedParts |= kPartField;
        Word word = m_in.Next();
        m_cmd.fieldToken = {word.start, word.text.size()};
        if (!word.present())
            return kRegCmdFieldExpected;
        const CBitField *field = nullptr;
        // A decimal of at most three digits, below the register's bit width, selects the field by
        // its first bit. Any other word is looked up by name, so "3" in a 32-bit register means
        // the field starting at bit 3, and "40" is looked up as a name.
        if (IsDecimal(word.text) && word.text.size() <= 3
            && uint32_t(SaturatedCount(word.text)) < m_cmd.reg->GetDataSize())
            field = m_cmd.reg->FindFieldByFirstBit(uint32_t(SaturatedCount(word.text)));
        else
            field = m_cmd.reg->FindFieldByName(word.text);
        if (field == nullptr)
            return kRegCmdNoField;
        m_cmd.field = field;
        return kRegCmdOk;
    }

    // An optional decimal count; any other word is taken and ignored.
    uint32_t Count()
    {
        Word word = m_in.Next();
        if (!IsDecimal(word.text))
            return kRegCmdOk;
        int32_t count = SaturatedCount(word.text);
        // A count of 0 is refused; a huge count saturates to INT32_MAX and is left to later range
        // checks.
        if (count == 0)
            return kRegCmdNullCount;
        m_cmd.count = count;
        return kRegCmdOk;
    }

    uint32_t Rest()
    {
        if (!m_in.AtEnd()) {
            // The extra word is read so that the stop position, and with it the terminal's mark,
            // falls on it.
            m_in.Next();
            return kRegCmdUnexpected;
        }
        return kRegCmdOk;
    }

    static int32_t SaturatedAdd(int32_t count, size_t more)
    {
        // The count is never negative here, since Write starts it at 0, so the widening to
        // uint64_t keeps its value.
        uint64_t sum = uint64_t(count) + more;
        return sum > uint64_t(std::numeric_limits<int32_t>::max())
            ? std::numeric_limits<int32_t>::max()
            : int32_t(sum);
    }

    Reader m_in;
    CRegisterMap &m_map;
    tParsedCommand &m_cmd;
    bool m_strict;
};

} // namespace

int FindCommandCode(std::string_view name)
{
    // Only the typed word is upper-cased, because the table is already upper case; a length
    // mismatch skips a name early, and no match, including an empty word, gives -1.
    for (const CommandName &entry : kCommandNames) {
        std::string_view candidate = entry.name;
        if (candidate.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == candidate[i];
        if (same)
            return int(entry.code);
    }
    return -1;
}

uint32_t ParseRegNumber(std::string_view word, uint32_t width, uint32_t &value)
{
    char base = 'd';
    if (!word.empty()) {
        char last = char(std::tolower(static_cast<unsigned char>(word.back())));
        // A trailing h, b or d selects the base, decimal by default. A hex value ending in B or D
        // therefore needs the h: "1B" reads as binary 1.
        if (last == 'h' || last == 'b' || last == 'd') {
            base = last;
            word.remove_suffix(1);
        }
    }
    // Only a decimal number may carry a minus sign, and a lone "-" is refused.
    bool negative = base == 'd' && !word.empty() && word.front() == '-';
    if (negative) {
        word.remove_prefix(1);
        if (word.empty())
            return kRegCmdInvalidParameter;
    }
    for (char c : word) {
        bool ok = base == 'h' ? std::isxdigit(static_cast<unsigned char>(c)) != 0
            : base == 'b'     ? (c == '0' || c == '1')
                              : (c >= '0' && c <= '9');
        if (!ok)
            return kRegCmdInvalidParameter;
    }
    uint64_t top = width >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << width) - 1;
    uint64_t result = 0;
    if (base == 'b') {
        // Binary and hexadecimal are limited by digit count, not by value: width 8 allows 8 binary
        // digits or 2 hex digits, so "0FFh" with three digits fails even though it fits.
        if (word.size() > width)
            return kRegCmdBinary;
        for (char c : word)
            result = result * 2 + uint64_t(c - '0');
    } else if (base == 'h') {
        if (word.size() > width / 4)
            return kRegCmdHexadecimal;
        for (char c : word)
            result = result * 16
                + uint64_t(std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    } else {
        for (char c : word) {
            result = result * 10 + uint64_t(c - '0');
            // Decimal is compared with the register's maximum after each digit, so the sum cannot
            // overflow.
            if (result > top)
                return kRegCmdDecimal;
        }
        if (negative) {
            // Only what the register can hold as a signed number: cutting -200 to eight bits
            // would write an unrelated value.
            uint64_t lowest = (top >> 1) + 1;
            if (result > lowest)
                return kRegCmdDecimal;
            // Width 8 gives top 255 and lowest 128: "-128" becomes 0x80, and "-129" is refused.
            result = (~result + 1) & top;
        }
    }
    value = uint32_t(result);
    return kRegCmdOk;
}

uint32_t CRegCommandParser::ParseCommand(
    std::string_view line, CRegisterMap *map, tParsedCommand &command, bool strict)
{
    // Resetting first means nothing from a previous parse survives, and a missing map leaves
    // stopPosition at 0.
    command = tParsedCommand {};
    if (map == nullptr)
        return kRegCmdInvalidParameter;
    Parse parse(line, *map, command, strict);
    uint32_t error = parse.Run();
    // The stop position is recorded whatever Run returned, so it points at the start of the last
    // word read, such as an unknown field name.
    command.stopPosition = parse.StopPosition();
    return error;
}

uint32_t ParseCommand(
    std::string_view line, CRegisterMap *map, tParsedCommand &command, bool strict)
{
    // Each call builds a fresh parser, so no state carries from one line to the next.
    return CRegCommandParser().ParseCommand(line, map, command, strict);
}

} // namespace camvoy::terminal
