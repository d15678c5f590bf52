// What a receiver makes of characters sent with its own or with other line settings.

#include "models/line.h"

#include <gtest/gtest.h>

namespace camsim {
namespace {

LineSettings Line(
    uint32_t baud, uint8_t dataBits = 8, Parity parity = Parity::None, uint8_t stopBits = 1)
{
    return {baud, dataBits, parity, stopBits};
}

const std::string kCommand = "!=0\r";
const std::string kReply = "CAMERA\r>OK\r";

TEST(Line, MatchingSettingsPassBytesUnchanged)
{
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte.push_back(static_cast<char>(i));
    }
    EXPECT_EQ(Retime(everyByte, Line(9600), Line(9600)), everyByte);
    EXPECT_EQ(Retime(kReply, Line(115200, 8, Parity::Even), Line(115200, 8, Parity::Even)), kReply);
    // A receiver checks one stop bit; a second one reads as idle line.
    EXPECT_EQ(Retime(kCommand, Line(9600, 8, Parity::None, 2), Line(9600)), kCommand);
}

TEST(Line, SamplingToleratesSmallRateErrors)
{
    // A UART samples mid-bit, so a rate a couple of per cent off still decodes cleanly;
    // this also checks the sampler against the exact path.
    std::string text;
    for (int i = 0; i < 256; ++i) {
        text.push_back(static_cast<char>(i));
    }
    EXPECT_EQ(Retime(text, Line(9600), Line(9800)), text);
    EXPECT_EQ(Retime(text, Line(9600), Line(9400)), text);
}

TEST(Line, MismatchedSettingsGiveGarbageOrNothing)
{
    const LineSettings camera = Line(9600);
    const LineSettings hosts[] = {Line(2400), Line(4800), Line(19200), Line(38400), Line(57600),
        Line(115200), Line(9600, 7, Parity::Even), Line(9600, 8, Parity::Odd)};
    for (const auto &host : hosts) {
        const std::string heard = Retime(kCommand, host, camera);
        EXPECT_EQ(heard.find('\r'), std::string::npos)
            << host.baud << " baud, " << int {host.dataBits} << " bits: the camera hears a command";
        const std::string answered = Retime(kReply, camera, host);
        EXPECT_EQ(answered.find(">OK"), std::string::npos) << host.baud << " baud";
    }
}

TEST(Line, WireTimeCountsEveryBitOfACharacter)
{
    EXPECT_EQ(WireTime(Line(9600), 96), std::chrono::microseconds(100000));
    EXPECT_EQ(WireTime(Line(9600, 7, Parity::Even, 2), 96), std::chrono::microseconds(110000));
    EXPECT_EQ(BitsPerCharacter(Line(115200)), 10u);
}

} // namespace
} // namespace camsim
