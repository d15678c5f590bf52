/*
 * Checks FormatInserts against a table of format texts and argument lists, then FormatString on
 * two string table entries. The table covers numbered inserts with and without a printf conversion
 * between exclamation marks, escapes, and the malformed or unmatched inserts that must come out
 * unchanged. Each case is compared by its exact output text.
 */
#include "core/message_format.h"

#include <gtest/gtest.h>

namespace camvoy::core {
namespace {

TEST(FormatInserts, FillsWindowsStyleInserts)
{
    struct Case {
        const char *format;
        std::vector<MessageArg> args;
        const char *expected;
    };
    // Two readings shown here: "%12" takes two digits, so it needs twelve arguments, and the
    // twelfth (12) is what comes out; a text argument under !d! and a number under !s! are each
    // printed as they are rather than rejected.
    const std::vector<Case> cases = {
        {"Port : %1, %2!d! baud", {std::string("ttyUSB0"), int64_t {115200}},
            "Port : ttyUSB0, 115200 baud"},
        {"Connected to camera : \n    %1!s!", {std::string("OV4K")},
            "Connected to camera : \n    OV4K"},
        {"release %2!d!.%3!02d!", {std::string("x"), int64_t {1}, int64_t {5}}, "release 1.05"},
        {"%4!d!.%1!d!", {int64_t {1}, int64_t {2}, int64_t {3}, int64_t {4}}, "4.1"},
        {"0x%1!04X! %1!x!", {int64_t {0x2a}}, "0x002A 2a"},
        {"%1!lu! %1!I64d!", {int64_t {7}}, "7 7"}, // length modifiers are dropped
        {"%1!-4d!|", {int64_t {7}}, "7   |"},
        {"100%% %n%t", {}, "100% \n\t"},
        {"%3 missing", {int64_t {1}}, "%3 missing"}, // no third argument
        {"%1!q! bad", {int64_t {1}}, "%1!q! bad"}, // not a printf conversion
        {"%1!d unclosed", {int64_t {1}}, "%1!d unclosed"},
        {"%1!d! as text", {std::string("abc")}, "abc as text"},
        {"%1!s! as number", {int64_t {-12}}, "-12 as number"},
        {"%s and %0 stay", {}, "%s and %0 stay"},
        {"%12 two digits",
            {int64_t {0}, int64_t {1}, int64_t {2}, int64_t {3}, int64_t {4}, int64_t {5},
                int64_t {6}, int64_t {7}, int64_t {8}, int64_t {9}, int64_t {10}, int64_t {12}},
            "12 two digits"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Case &c : cases) {
        std::string out;
        // The default branch always passes exactly twelve arguments, so a case with five to eleven
        // or more than twelve arguments needs its own branch before it is added.
        switch (c.args.size()) { // initializer lists cannot be built at run time
        case 0:
            out = FormatInserts(c.format, {});
            break;
        case 1:
            out = FormatInserts(c.format, {c.args[0]});
            break;
        case 2:
            out = FormatInserts(c.format, {c.args[0], c.args[1]});
            break;
        case 3:
            out = FormatInserts(c.format, {c.args[0], c.args[1], c.args[2]});
            break;
        case 4:
            out = FormatInserts(c.format, {c.args[0], c.args[1], c.args[2], c.args[3]});
            break;
        default:
            out = FormatInserts(c.format,
                {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6],
                    c.args[7], c.args[8], c.args[9], c.args[10], c.args[11]});
        }
        // Streaming the format text names the failing case in the test output.
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

TEST(FormatString, FormatsTableEntries)
{
    // Entry 11001 takes the port as %1 and the baud rate as %2.
    EXPECT_EQ(FormatString(11001, {std::string("ttyS0"), int64_t {9600}}),
        "Open connection with camera (port ttyS0, 9600 baud)");
    // As the expected text shows, the seven arguments give the module number, then the camera's
    // id:version.minor (1:2.3), then the expected one (1:2.4).
    EXPECT_EQ(FormatString(22002,
                  {int64_t {3}, int64_t {1}, int64_t {2}, int64_t {3}, int64_t {1}, int64_t {2},
                      int64_t {4}}),
        "ID and/or version of module #3 returned by the camera (1:2.3) are incoherent with "
        "those the wizard expect (1:2.4).");
}

} // namespace
} // namespace camvoy::core
