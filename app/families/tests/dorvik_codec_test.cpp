// The DORVIK numbers and texts on their own: part numbers, version texts, the terminal
// language, the packed settings, the odd/even limits, the common gain and the coefficients.
#include "families/dorvik/dorvik_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace camvoy::families::dorvik {
namespace {

TEST(DorvikCodec, PartNumberNamesModelInterfaceAndSensor)
{
    EXPECT_EQ(PartNumber(7, 0x11, std::string("DV21450037", 10)), "QV42-HD07CL2010-DV21450037");
    // Serial text ends at its first NUL; LVDS and the other sensor sizes.
    EXPECT_EQ(PartNumber(12, 0x00, std::string("AB\0\0\0\0\0\0\0\0", 10)), "QV42-HD12LV1040-AB");
    EXPECT_EQ(PartNumber(3, 0x12, ""), "QV42-HD03CL4010-");
    EXPECT_EQ(PartNumber(3, 0xE3, ""), "QV42-HD03LV0514-"); // only bits 0, 1 and 4 count
    EXPECT_EQ(SensorWidth(0x11), 2048u);
    EXPECT_EQ(SensorWidth(0x03), 512u);
}

TEST(DorvikCodec, VersionLettersByBand)
{
    EXPECT_EQ(VersionsText(25, 130, 201), "  Logic#1 : K05     Logic#2 : S30     MCU : L01");
    EXPECT_EQ(VersionsText(19, 49, 50), "  Logic#1 : R19     Logic#2 : D49     MCU : J00");
    EXPECT_EQ(VersionsText(40, 150, 255), "  Logic#1 : W00     Logic#2 : X00     MCU : L55");
    EXPECT_EQ(VersionsText(64, 199, 149), "  Logic#1 : ?00     Logic#2 : X49     MCU : Y49");
    // A field whose read failed.
    EXPECT_EQ(VersionsText(std::nullopt, 0, std::nullopt),
        "  Logic#1 : ?00     Logic#2 : D00     MCU : ?00");
}

TEST(DorvikCodec, TerminalLines)
{
    using Kind = TerminalLine::Kind;
    const struct {
        const char *line;
        bool hex;
        Kind kind;
        int command;
        int value;
    } cases[] = {
        {"w 208 12", false, Kind::Write, 0xD0, 0x0C},
        {"w d0 0c", true, Kind::Write, 0xD0, 0x0C},
        {"  W  208\t12  ", false, Kind::Write, 0xD0, 0x0C},
        {"WRITE h d0 12", false, Kind::SyntaxError, 0, 0}, // "h" belongs to its number
        {"write hd0 12", false, Kind::Write, 0xD0, 12},
        {"w hD0 h0C", false, Kind::Write, 0xD0, 0x0C},
        {"w208 12", false, Kind::Write, 0xD0, 12},
        {"w 208 12 x", false, Kind::SyntaxError, 0, 0},
        {"w 208", false, Kind::SyntaxError, 0, 0},
        {"w d0 0c", false, Kind::SyntaxError, 0, 0}, // no hexadecimal digits in decimal mode
        {"w 256 1", false, Kind::SyntaxError, 0, 0}, // not a byte: never cut to another command
        {"w 208x 12", false, Kind::SyntaxError, 0, 0},
        {"w -1 2", false, Kind::SyntaxError, 0, 0},
        {"HEX", false, Kind::Hexadecimal, 0, 0},
        {"hexadecimal", true, Kind::Hexadecimal, 0, 0},
        {"Dec", true, Kind::Decimal, 0, 0},
        {"   ", false, Kind::Empty, 0, 0},
        {"read 208", false, Kind::Unknown, 0, 0},
        {"he", false, Kind::Unknown, 0, 0},
    };
    for (const auto &c : cases) {
        const TerminalLine line = ParseTerminalLine(c.line, c.hex);
        EXPECT_EQ(line.kind, c.kind) << c.line;
        if (c.kind == Kind::Write) {
            EXPECT_EQ(line.command, c.command) << c.line;
            EXPECT_EQ(line.value, c.value) << c.line;
        }
    }
}

TEST(DorvikCodec, PackedSettingsRoundTrip)
{
    EXPECT_EQ(PackIntegration({1, 1, 0, 1}), 0b10100010);
    EXPECT_EQ(UnpackIntegration(0b10100010), (IntegrationFields {1, 1, 0, 1}));
    EXPECT_EQ(PackImageSource({3, 1, 2, 1}), 0b11011010);
    EXPECT_EQ(UnpackImageSource(0b11011010), (ImageSourceFields {3, 1, 2, 1}));
    // PRNU and the data output choice; bits 0 and 1 are the camera's last ones.
    EXPECT_EQ(PackOutput({1, 1, 2}), 0x0E);
    EXPECT_EQ(UnpackOutput(0x0C), (OutputFields {1, 1, 0}));
    // A field too wide for its bits never reaches its neighbours.
    EXPECT_EQ(PackImageSource({0, 9, 0, 0}), PackImageSource({0, 3, 0, 0}));
}

TEST(DorvikCodec, OddValueKeepsTheEvenOneInRange)
{
    EXPECT_EQ(LimitOddValue(1000, 100, 0, 1023), 923);
    EXPECT_EQ(LimitOddValue(10, -100, 0, 1023), 100);
    EXPECT_EQ(LimitOddValue(500, -100, 0, 1023), 500);
    EXPECT_EQ(LimitOddValue(63, 63, 0, 63), 0);
    EXPECT_EQ(LimitOddValue(0, -63, 0, 63), 63);
}

TEST(DorvikCodec, CommonGainShiftStaysInRange)
{
    const std::array<int, 6> gains {100, 110, 200, 200, 300, 290};
    EXPECT_EQ(MeanGain(gains), 200);
    EXPECT_EQ(CommonGainShift(gains, 250), 50);
    EXPECT_EQ(CommonGainShift(gains, 0), -100); // the smallest stops at 0
    EXPECT_EQ(CommonGainShift(gains, 1023), 1023 - 300); // the largest stops at 1023
    EXPECT_EQ(MeanGain(std::array<int, 6> {1, 1, 1, 1, 1, 0}), 0); // truncated
}

TEST(DorvikCodec, CoefficientsInThreeBytes)
{
    const std::vector<uint32_t> gains {0x3FFF, 4096, 0};
    const std::vector<uint32_t> offsets {0x3FF, 0x155, 1};
    const std::vector<uint8_t> block = PackCoefficients(gains, offsets);
    EXPECT_EQ(block, (std::vector<uint8_t> {0xFF, 0xFF, 0xFF, 0x40, 0x01, 0x55, 0x00, 0x00, 0x01}));
    std::vector<uint32_t> gainsBack(3);
    std::vector<uint32_t> offsetsBack(3);
    UnpackCoefficients(block, gainsBack, offsetsBack);
    EXPECT_EQ(gainsBack, gains);
    EXPECT_EQ(offsetsBack, offsets);
    EXPECT_EQ(Components(0x0338C280), 3u);
}

TEST(DorvikCodec, StatePairsIgnoreALastOddByte)
{
    const uint8_t reply[] = {0xC0, 1, 0xC1, 2, 0xC2};
    EXPECT_EQ(StatePairs(reply), (std::vector<StatePair> {{0xC0, 1}, {0xC1, 2}}));
}

} // namespace
} // namespace camvoy::families::dorvik
