// The DORVIK camera model and its profiles, without a line in between.

#include "models/control.h"
#include "models/dorvik_camera.h"
#include "models/profiles.h"
#include "models/simulated_device.h"

#include <gtest/gtest.h>

namespace camsim {
namespace {

// Parses the text and builds a camera from it. A parse failure becomes a test failure that reports
// its line and message, and a default profile is used so that the test can go on.
DorvikCamera Camera(std::string_view text)
{
    ProfileError error;
    auto profile = ParseDorvikProfile(text, &error);
    EXPECT_TRUE(profile) << error.line << ": " << error.message;
    return DorvikCamera(profile ? *profile : DorvikProfile {});
}

// The replies, in order, to bytes sent in one piece.
std::string Replies(DorvikCamera &camera, std::string_view bytes)
{
    // One call to Receive can yield several exchanges, or none while a command or block is still
    // incomplete, so all replies are joined in order.
    std::string replies;
    for (const auto &exchange : camera.Receive(bytes)) {
        replies += exchange.reply;
    }
    return replies;
}

TEST(DorvikCamera, AnswersCommandsAndErrors)
{
    DorvikCamera camera = Camera(BuiltInProfile("dorvik"));
    struct Case {
        std::string command;
        std::string reply;
    };
    // All rows run in order on one camera, so the writes at 0xDF and 0xE0 are still in effect for
    // the checks after the loop. Each row expects an echo of its two bytes, a fixed answer, or a
    // short text starting with "e".
    const Case cases[] = {
        {"\xBC\xBA", "\xBA\x07"},
        {"\xBC\xBC", std::string("\x11\x00", 2)},
        {"\xBC\xBB", "DV21450037"},
        {"\xBC\xC0", "\xBC\x19"},
        {"\xBC\xC1", "\xBC\x82"},
        {"\xBC\xC2", "\xBC\xC9"},
        {"\xBC\x01", "e5"},
        {"\xDF\xFF", "\xDF\xFF"},
        {"\xE0\x03", "\xE0\x03"},
        {"\xE0\x04", "e4"},
        {"\xCD\x08", "e4"},
        {"\xD3\x40", "e4"},
        {std::string("\x10\x00", 2), "e2"},
        {"\xBF\x3C", "e5"},
        {"\xBB\xBB", "\xBB\xBB"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Replies(camera, c.command), c.reply) << Printable(c.command);
    }
    EXPECT_EQ(camera.Value(0xDF), 0xFF);
    EXPECT_EQ(camera.Value(0xE0), 3);
    const std::string state = Replies(camera, "\xBD\xBD");
    // The state reply is read as two-byte code and value pairs starting at code 0xC0, 128 bytes in
    // all. Code 0xDF therefore sits at offset 2 * (0xDF - 0xC0) = 62, followed by 0xE0 at 64.
    ASSERT_EQ(state.size(), 128u);
    EXPECT_EQ(state.substr(2 * (0xDF - 0xC0), 4), "\xDF\xFF\xE0\x03");
}

TEST(DorvikCamera, BanksPowerUpAndFactory)
{
    DorvikCamera camera = Camera(BuiltInProfile("dorvik"));
    // The value 0x20 is set and then the 0xBF command with 3 is acknowledged. After 0xC0 is
    // changed to 0x30, the 0xBE command with 3 brings back 0x20, which is why the first pair of
    // its reply shows it.
    Replies(camera, "\xC0\x20");
    EXPECT_EQ(Replies(camera, "\xBF\x03"), "\xBF\x03");
    Replies(camera, "\xC0\x30");
    EXPECT_EQ(Replies(camera, "\xBE\x03").substr(0, 2), "\xC0\x20");
    Replies(camera, "\xC0\x30\xBC"); // a half command a power-cycle forgets
    camera.PowerCycle();
    EXPECT_EQ(camera.Value(0xC0), 0x20); // what was saved last
    // The literal is built with an explicit length, because its 0x00 byte would otherwise end the
    // string.
    EXPECT_EQ(
        Replies(camera, std::string("\xBE\x00", 2)).substr(0, 2), "\xC0\x80"); // bank 0: factory
    EXPECT_EQ(Replies(camera, "\xBE\x07").substr(0, 2), "\xC0\x80"); // never saved: factory
}

TEST(DorvikCamera, CoefficientBlocksWithAndWithoutEcho)
{
    // 9 x 1024 = 9216 bytes of 0x5A. Without echo, the 0xB5 0xB6 command is acknowledged only once
    // this many bytes have followed it.
    const std::string block(1024 * 9, '\x5A');
    DorvikCamera camera = Camera("protocol dorvik\nsensor 0\n");
    // Without echo the acknowledge comes once the whole block is in.
    EXPECT_EQ(Replies(camera, "\xB5\xB6"), "");
    EXPECT_EQ(Replies(camera, block), "\xB5\xB6");
    // The 0xB7 command is acknowledged, and 0xB8 then reads the whole block back.
    EXPECT_EQ(Replies(camera, "\xB5\xB7"), "\xB5\xB7");
    EXPECT_EQ(Replies(camera, "\xB5\xB8"), block);

    // With echo: acknowledge first, every data byte echoed, long replies one byte per echo.
    camera.SetEcho(true);
    const std::string other(block.size(), '\x21');
    EXPECT_EQ(Replies(camera, "\xB5\xB6"), "\xB5\xB6");
    // Receive is called directly so that the number of exchanges can be checked: there is one per
    // data byte, and the first is not logged.
    const auto echoes = camera.Receive(other);
    EXPECT_EQ(echoes.size(), other.size());
    EXPECT_FALSE(echoes.front().logged);
    // With echo on, a long reply goes out one byte for each byte the host sends back. The first
    // byte is D, the echoed D brings V, and the nine bytes of "V21450037" bring the last eight
    // characters; the ninth finds the reply used up.
    EXPECT_EQ(Replies(camera, "\xBC\xBB"), "D");
    EXPECT_EQ(Replies(camera, "D"), "V");
    EXPECT_EQ(Replies(camera, "V21450037"), "21450037");
    // A block read also comes out one byte at a time while echo is on.
    EXPECT_EQ(Replies(camera, "\xB5\xB8").size(), 1u);
    camera.PowerCycle(); // the stored block survives, the unstored one does not
    camera.SetEcho(false);
    // After the power cycle, with echo off, the read returns the block stored earlier, not the
    // 0x21 block sent under echo.
    EXPECT_EQ(Replies(camera, "\xB5\xB8"), block);
}

TEST(DorvikCamera, FaultsReshapeTheReply)
{
    // The device reshapes the model's answer by the injected fault. Receive returns one plan per
    // command, each a list of chunks.
    SimulatedDevice device(LoadCamera("dorvik", nullptr), false);
    device.InjectFault(Fault::WrongStatus(3));
    const auto plans = device.Receive("\xBC\xC0", LineSettings {});
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0][0].bytes, "e3");
    // A long reply of length 1 keeps only the first byte of the two-byte answer. Both commands are
    // logged as received, even though the faults changed their replies.
    device.InjectFault(Fault::LongReply(1));
    EXPECT_EQ(device.Receive("\xBC\xC0", LineSettings {})[0][0].bytes, "\xBC");
    EXPECT_EQ(device.Commands(), (std::vector<std::string> {"\xBC\xC0", "\xBC\xC0"}));
}

TEST(DorvikProfile, MalformedProfilesAreRefusedWithTheirLine)
{
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"", 0},
        {"# only a comment\n", 1},
        {"protocol dorvik\nserial ABCDEFGHIJK\n", 2},
        {"protocol dorvik\nmodel 256\n", 2},
        {"protocol dorvik\nvalue 0xBF 1\n", 2},
        {"protocol dorvik\necho maybe\n", 2},
        {"protocol dorvik\n\nversions 1 2\n", 3},
        {"protocol dorvik\nprotocol dorvik\n", 2},
    };
    for (const auto &c : cases) {
        ProfileError error;
        EXPECT_FALSE(ParseDorvikProfile(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
    }
    std::string error;
    // CameraFromText puts the given name and the line before the message, in the form name:line:
    // message.
    EXPECT_EQ(CameraFromText("protocol dorvik\nbaud fast\n", "x.camsim", &error), nullptr);
    EXPECT_EQ(error, "x.camsim:2: \"fast\" is no number");
}

} // namespace
} // namespace camsim
