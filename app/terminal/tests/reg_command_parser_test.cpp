/*
 * Checks the register language parser: ParseCommand turns one terminal line into a tParsedCommand
 * against the example map, and ParseRegNumber converts one numeric word at a given bit width. Most
 * tests are tables of lines, each paired with the error code ParseCommand must return. Only when
 * that code is zero are the parsed command code, register, offset, count, field, values or help
 * topic compared. The fourth argument, strict, changes results only in the dump cases, where a
 * bare "dump" or "d -" is then refused.
 */
#include "terminal/reglang/reg_command_parser.h"
#include "terminal/tests/reglang_example_map.h"

#include <gtest/gtest.h>

#include <string>

using namespace camvoy::terminal;

namespace {

// Each test gets its own fixture, so every test parses against a freshly loaded example map.
class ParserTest : public ::testing::Test {
protected:
    void SetUp() override { reglang_test::LoadExampleMap(map); }
    CRegisterMap map;
};

// One row of the Targets table. The defaults let an error row stop after the error code. A null
// reg skips all target checks, a zero count skips the count check and a null field skips the field
// check.
struct ParseCase {
    const char *line;
    uint32_t error;
    uint32_t code = 0;
    const char *reg = nullptr; // checked when set
    uint32_t offset = 0;
    int32_t count = 0;
    const char *field = nullptr;
};

TEST_F(ParserTest, Targets)
{
    // A word made only of hex digits is taken as an address before any name: "r BEEF" finds no
    // zone, while "r 1100" reaches the register named BEEF. Register names must match as written,
    // so "Read mode" stops at the register even though command words ignore case. "r 1004" lands
    // inside TABLE at offset 4. A field may be named by its first bit: "MODE.4" is SPEED, and
    // "MODE.3" matches no field. A count word that is not a number, as in "r TABLE x", leaves the
    // full length of 100.
    const ParseCase cases[] = {
        {"r 10", 0, kCmdRead, "MODE", 0, 1},
        {"READ MODE", 0, kCmdRead, "MODE", 0, 1},
        {"Read mode", kRegCmdRegisterExpected},
        {"r BEEF", kRegCmdAddressInNoZone},
        {"r 1100", 0, kCmdRead, "BEEF", 0, 1},
        {"r 1004", 0, kCmdRead, "TABLE", 4, 1},
        {"r 101", kRegCmdUnauthorized},
        {"r 31", kRegCmdUnauthorized},
        {"r 20", kRegCmdNoRegister},
        {"r FFFF", kRegCmdAddressInNoZone},
        {"r 123456789", kRegCmdAddressInNoZone},
        {"r", kRegCmdRegisterExpected},
        {"r MO-DE", kRegCmdRegisterExpected},
        {"r NOPE", kRegCmdRegisterExpected},
        {"r TABLE", 0, kCmdRead, "TABLE", 0, 100},
        {"r TABLE 5", 0, kCmdRead, "TABLE", 0, 5},
        {"r TABLE 0", kRegCmdNullCount},
        {"r TABLE x", 0, kCmdRead, "TABLE", 0, 100},
        {"r TABLE 5 6", kRegCmdUnexpected},
        {"r 1404", 0, kCmdRead, "WORDS", 4, 1},
        {"r MODE.SPEED", 0, kCmdFieldRead, "MODE", 0, 1, "SPEED"},
        {"r MODE.4", 0, kCmdFieldRead, "MODE", 0, 1, "SPEED"},
        {"r 10.RUN", 0, kCmdFieldRead, "MODE", 0, 1, "RUN"},
        {"r MODE.", kRegCmdFieldExpected},
        {"r MODE.FAST", kRegCmdNoField},
        {"r MODE.3", kRegCmdNoField},
        {"r MODE.SPEED 2", kRegCmdUnexpected},
        {"r WORD.WHOLE", 0, kCmdFieldRead, "WORD", 0, 1, "WHOLE"},
        {"dec MODE", 0, kCmdDecimal, "MODE", 0, 1},
        {"signed 10", 0, kCmdSigned, "MODE", 0, 1},
        {"char TEXT4", 0, kCmdCharacter, "TEXT4"},
        {"bin MODE.RUN", kRegCmdFieldUnexpected},
        {"hex MODE x", kRegCmdUnexpected},
        {"frobnicate", kRegCmdUnknownCommand},
        {"  \t ", kRegCmdUnknownCommand},
        {"map anything at all", 0, kCmdMap},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.line);
        tParsedCommand command;
        // ASSERT rather than EXPECT, because a wrong error code leaves the command in a state the
        // later checks cannot read.
        ASSERT_EQ(ParseCommand(c.line, &map, command, false), c.error);
        if (c.error != 0)
            continue;
        EXPECT_EQ(command.code, c.code);
        if (c.reg == nullptr)
            continue;
        ASSERT_NE(command.reg, nullptr);
        EXPECT_EQ(command.reg->GetName(), c.reg);
        EXPECT_EQ(command.offset, c.offset);
        if (c.count != 0) {
            EXPECT_EQ(command.count, c.count);
        }
        if (c.field != nullptr) {
            ASSERT_NE(command.field, nullptr);
            EXPECT_EQ(command.field->GetName(), c.field);
        }
    }
}

// On a failed address the parser keeps the value and the position of the word. In "r FFFF" the
// address word starts after "r " at index 2, and its value is 0xFFFF.
TEST_F(ParserTest, BadAddressIsKeptForTheHint)
{
    tParsedCommand command;
    ASSERT_EQ(ParseCommand("r FFFF", &map, command, false), kRegCmdAddressInNoZone);
    EXPECT_EQ(command.badAddress, 0xFFFFu);
    EXPECT_EQ(command.stopPosition, 2u);
}

// Values are stored as hex text at the register's width: "-1" on the 8-bit MODE becomes "FF", and
// "1234h" on WIDE stays "1234". A quoted text counts its characters, so "a b" gives a count of 3.
// Field writes leave values empty with a count of 1. "MODE.RUN 2" fails because RUN is one bit
// wide.
TEST_F(ParserTest, WriteValues)
{
    struct Case {
        const char *line;
        uint32_t error;
        std::vector<std::string> values;
        int32_t count = 0;
    };
    const Case cases[] = {
        {"w MODE 255", 0, {"FF"}, 1},
        {"w MODE -1", 0, {"FF"}, 1},
        {"w MODE 256", kRegCmdDecimal, {}},
        {"w MODE 1FFh", kRegCmdHexadecimal, {}},
        {"w MODE 111111111b", kRegCmdBinary, {}},
        {"w MODE 12x", kRegCmdInvalidParameter, {}},
        {"w MODE", kRegCmdValueExpected, {}},
        {"w MODE 1 2", 0, {"01", "02"}, 2},
        {"w WIDE 1234h", 0, {"1234"}, 1},
        {"w TEXT4 \"a b\"", 0, {"a b"}, 3},
        {"w TEXT4 \"\"", kRegCmdTextExpected, {}},
        {"w TEXT4 \"abc", kRegCmdTextExpected, {}},
        {"w MODE.RUN 1", 0, {}, 1},
        {"w MODE.RUN 2", kRegCmdFieldValue, {}},
        {"w MODE.RUN", kRegCmdFieldValueExpected, {}},
        {"w MODE.RUN z", kRegCmdInvalidParameter, {}},
        {"w MODE.4 3", 0, {}, 1},
        {"w MODE.RUN 1 1", kRegCmdUnexpected, {}},
        {"w WORD.WHOLE FFFFFFFFh", 0, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        tParsedCommand command;
        ASSERT_EQ(ParseCommand(c.line, &map, command, false), c.error);
        if (c.error != 0)
            continue;
        EXPECT_EQ(command.values, c.values);
        EXPECT_EQ(command.count, c.count);
    }
    // The field write is kept apart from the table because its value lives in fieldValue, not in
    // values. Here 3 fits the four bits of SPEED, which is reached through its first bit.
    tParsedCommand command;
    ASSERT_EQ(ParseCommand("w MODE.4 3", &map, command, false), 0u);
    EXPECT_EQ(command.code, kCmdFieldSet);
    EXPECT_EQ(command.field->GetName(), "SPEED");
    EXPECT_EQ(command.fieldValue, 3u);
}

// In non-strict mode a bare "dump" or "d -" means all zones, and "-" takes no count. Strict mode
// asks for a zone name. Zone names match as written ("ctrl" fails). When no count is given, or the
// count is not a number, the count stays kCountAll.
TEST_F(ParserTest, DumpTargets)
{
    struct Case {
        const char *line;
        bool strict;
        uint32_t error;
        bool allZones = false;
        int32_t count = kCountAll;
    };
    const Case cases[] = {
        {"dump", false, 0, true},
        {"dump", true, kRegCmdZoneExpected},
        {"d -", false, 0, true},
        {"d - 3", false, kRegCmdZoneExpected},
        {"d -", true, kRegCmdZoneExpected},
        {"dump CTRL", true, 0, false},
        {"dw CTRL 3", false, 0, false, 3},
        {"dw CTRL x", false, 0, false},
        {"d CTRL 0", false, kRegCmdNullCount},
        {"d ctrl", false, kRegCmdNoZone},
        {"d CTRL.", false, kRegCmdFieldUnexpected},
        {"d CTRL 3 4", false, kRegCmdUnexpected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        tParsedCommand command;
        ASSERT_EQ(ParseCommand(c.line, &map, command, c.strict), c.error);
        if (c.error != 0)
            continue;
        EXPECT_EQ(command.allZones, c.allZones);
        EXPECT_EQ(command.zone == nullptr, c.allZones);
        EXPECT_EQ(command.count, c.count);
    }
    // A map with no zones refuses a dump with kRegCmdNoRegister, and a null map is refused
    // outright.
    CRegisterMap empty;
    tParsedCommand command;
    EXPECT_EQ(ParseCommand("dump", &empty, command, false), kRegCmdNoRegister);
    EXPECT_EQ(ParseCommand("r 10", nullptr, command, false), kRegCmdInvalidParameter);
}

// Help topics match command words and their aliases in any case, for example "H dw" and "help
// CHAR". "set" is no topic even though the write help shows a set syntax.
TEST_F(ParserTest, HelpTopics)
{
    struct Case {
        const char *line;
        uint32_t error;
        uint32_t topic = kCmdHelp;
    };
    const Case cases[] = {
        {"help", 0},
        {"H dw", 0, kCmdDumpWrite},
        {"help CHAR", 0, kCmdCharacter},
        {"help set", kRegCmdHelpTopic},
        {"help read more", kRegCmdUnexpected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        tParsedCommand command;
        ASSERT_EQ(ParseCommand(c.line, &map, command, false), c.error);
        if (c.error == 0) {
            EXPECT_EQ(command.helpTopic, c.topic);
        }
    }
}

// Numbers default to decimal, and a d, h or b suffix in either case picks the base. Negative
// numbers are accepted only in decimal and wrap into the width: at 8 bits, -1 gives 0xFF and -128
// gives 0x80, but -129 fails. A lone "h" reads as 0. A "0x" prefix is not accepted.
TEST(RegNumberTest, SuffixesAndWidths)
{
    struct Case {
        const char *word;
        uint32_t width;
        uint32_t error;
        uint32_t value = 0;
    };
    const Case cases[] = {
        {"255", 8, 0, 0xFF},
        {"255d", 8, 0, 0xFF},
        {"-1", 8, 0, 0xFF},
        {"-128", 8, 0, 0x80},
        {"-129", 8, kRegCmdDecimal},
        {"-1", 32, 0, 0xFFFFFFFF},
        {"4294967295", 32, 0, 0xFFFFFFFF},
        {"4294967296", 32, kRegCmdDecimal},
        {"99999999999999999999999", 32, kRegCmdDecimal},
        {"3Ch", 8, 0, 0x3C},
        {"3cH", 8, 0, 0x3C},
        {"h", 8, 0, 0},
        {"1FFh", 8, kRegCmdHexadecimal},
        {"00FFh", 16, 0, 0xFF},
        {"11111111B", 8, 0, 0xFF},
        {"111111111b", 8, kRegCmdBinary},
        {"102b", 8, kRegCmdInvalidParameter},
        {"-3h", 8, kRegCmdInvalidParameter},
        {"-", 8, kRegCmdInvalidParameter},
        {"1-2", 8, kRegCmdInvalidParameter},
        {"0x10", 8, kRegCmdInvalidParameter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        // Seeding the value with 0xDEAD makes a success that leaves the value untouched show up as
        // a mismatch.
        uint32_t value = 0xDEAD;
        ASSERT_EQ(ParseRegNumber(c.word, c.width, value), c.error);
        if (c.error == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
}

} // namespace
