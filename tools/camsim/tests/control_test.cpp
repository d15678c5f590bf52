// The operator's control commands of camvoy-camsim.

#include "models/control.h"

#include <gtest/gtest.h>

namespace camsim {
namespace {

using Kind = ControlCommand::Kind;

// Each row pairs a control line with the command kind, fault kind and reply count it should parse
// to. Blanks around the line and a trailing carriage return are ignored, and an empty line parses
// as Nothing rather than an error. Rows that set no fault expect the default Silence with one
// reply, an explicit count of 0 is accepted, and in "split 3 250" both numbers are arguments
// rather than a count.
TEST(Control, CommandsAndTheirFaults)
{
    struct Case {
        const char *line;
        Kind kind;
        FaultKind fault;
        uint32_t replies;
    };
    const Case cases[] = {
        {"", Kind::Nothing, FaultKind::Silence, 1},
        {"  power-cycle ", Kind::PowerCycle, FaultKind::Silence, 1},
        {"fault silence", Kind::InjectFault, FaultKind::Silence, 1},
        {"fault silence 3", Kind::InjectFault, FaultKind::Silence, 3},
        {"fault status 34", Kind::InjectFault, FaultKind::WrongStatus, 1},
        {"fault status 34 0", Kind::InjectFault, FaultKind::WrongStatus, 0},
        {"fault stale ab\\r", Kind::InjectFault, FaultKind::StaleBytes, 1},
        {"fault split 3 250", Kind::InjectFault, FaultKind::SplitReply, 1},
        {"fault long 2000 2", Kind::InjectFault, FaultKind::LongReply, 2},
        {"fault no-cr", Kind::InjectFault, FaultKind::MissingCarriageReturn, 1},
        {"fault delay 500", Kind::InjectFault, FaultKind::Delay, 1},
        {"fault bad-start", Kind::InjectFault, FaultKind::BadStartByte, 1},
        {"fault bad-checksum 3", Kind::InjectFault, FaultKind::BadChecksum, 3},
        {"fault bad-end 0", Kind::InjectFault, FaultKind::BadEndByte, 0},
        {"fault clear", Kind::ClearFaults, FaultKind::Silence, 1},
        {"commands", Kind::ShowCommands, FaultKind::Silence, 1},
        {"commands clear", Kind::ClearCommands, FaultKind::Silence, 1},
        {"status", Kind::Status, FaultKind::Silence, 1},
        {"help", Kind::Help, FaultKind::Silence, 1},
        {"quit\r", Kind::Quit, FaultKind::Silence, 1},
    };
    for (const auto &c : cases) {
        std::string error;
        const auto command = ParseControlCommand(c.line, &error);
        // ASSERT stops the test at the first line that fails to parse, because the checks below
        // would otherwise read through an empty result.
        ASSERT_TRUE(command) << c.line << ": " << error;
        EXPECT_EQ(command->kind, c.kind) << c.line;
        EXPECT_EQ(command->fault.kind, c.fault) << c.line;
        EXPECT_EQ(command->fault.replies, c.replies) << c.line;
    }
}

TEST(Control, FaultArgumentsReachTheFault)
{
    auto command = ParseControlCommand("fault split 3 250", nullptr);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->fault.pieces, 3u);
    EXPECT_EQ(command->fault.pauseMs, 250u);
    command = ParseControlCommand("fault stale \\x00x\\\\y\\n", nullptr);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->fault.bytes, std::string("\0x\\y\n", 5));
    command = ParseControlCommand("fault status 7", nullptr);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->fault.status, 7);
}

TEST(Control, MalformedLinesAreRefused)
{
    // Each line is refused for its own reason: a missing or unknown fault name; a missing,
    // non-numeric or negative number; too few or too many arguments; an unknown or truncated
    // escape; an argument after a command that takes none; or an unknown word. Every refusal must
    // also fill in error.
    for (const char *line : {"fault", "fault glitch", "fault status", "fault status x",
             "fault split 3", "fault delay 1 2 3", "fault stale \\q", "fault stale \\x4",
             "fault status -1", "fault bad-start 1 2", "power-cycle now", "jump"}) {
        std::string error;
        EXPECT_FALSE(ParseControlCommand(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(Control, PrintableEscapesControlBytes)
{
    // Carriage return and line feed come out as \r and \n, a backslash is doubled, and other
    // control or high bytes become \x with two upper-case hex digits. The explicit length 8 keeps
    // the input bytes exact.
    EXPECT_EQ(Printable(std::string("G=1\r\n\\\x01\xff", 8)), "G=1\\r\\n\\\\\\x01\\xFF");
}

} // namespace
} // namespace camsim
