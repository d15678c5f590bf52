// Coefficients, statistics and warning flags of single CP_FFC calls.
#include "ffc_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace flatfix_test {
namespace {

// unity is the gain for a pixel already at the best response, and ceiling is the largest gain the
// format can hold. They are 2^12 and 2^14 − 1 for the first format, 2^14 and 2^15 − 1 for the
// second.
struct GainCase {
    uint16_t format;
    uint32_t unity;
    uint32_t ceiling;
};

// Lets GoogleTest name a failing parameter by its format, printed in hex.
void PrintTo(const GainCase &c, std::ostream *os)
{
    *os << std::hex << c.format;
}

class GainFormats : public ::testing::TestWithParam<GainCase> { };

TEST_P(GainFormats, GainBringsEachPixelToTheBestResponse)
{
    const GainCase c = GetParam();
    // Dark 100 everywhere; responses 2000 (the best), 1000, 0, 500 (a quarter), 501.
    FfcCall call(5, 1, c.format, CP_FFC_FORMAT_NONE);
    call.Dark(12, Mono(12, {100, 100, 100, 100, 100}));
    call.Light(12, Mono(12, {2100, 1100, 100, 600, 601}));

    // Gain is unity times the best response over the pixel's response, truncated. A response of
    // 1000 gives 2 × unity and 500 gives 4 × unity, which at 4096 is 16384, over 16383, so the
    // flag is raised. A zero response keeps unity.
    ASSERT_EQ(call.Run(), CP_FFC_GAIN_CLAMPED);
    const auto clamp
        = [&](uint64_t g) { return static_cast<uint32_t>(std::min<uint64_t>(g, c.ceiling)); };
    // At unity 4096, the 501 response gives 4096 × 2000 / 501 = 16351, just under 16383. At 16384,
    // it gives 65405, which is clamped to 32767.
    EXPECT_EQ(call.Gains(),
        (std::vector<uint32_t> {c.unity, clamp(2 * c.unity), c.unity, clamp(4 * c.unity),
            clamp(uint64_t {c.unity} * 2000 / 501)}));
    EXPECT_EQ(call.out.responseMax, 2000u);
    // The zero response still counts toward the minimum.
    EXPECT_EQ(call.out.responseMin, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, GainFormats,
    ::testing::Values(
        GainCase {CP_FFC_GAIN_14_12, 4096, 16383}, GainCase {CP_FFC_GAIN_15_14, 16384, 32767}));

TEST(Flatfix, GainWithoutClampingSetsNoFlag)
{
    FfcCall call(2, 1, CP_FFC_GAIN_14_12, CP_FFC_FORMAT_NONE);
    call.Dark(12, Mono(12, {100, 100})).Light(12, Mono(12, {2100, 601}));
    // The same 501 response gives 16351, which fits, so the flag appears only when a gain is
    // actually cut.
    ASSERT_EQ(call.Run(), 0);
    EXPECT_EQ(call.Gains(), (std::vector<uint32_t> {4096, 4096u * 2000 / 501}));
}

TEST(Flatfix, StatisticsCoverAllComponentsButResponseOnlyValidOnes)
{
    // Component 1 is darker lit than unlit: invalid, response 0, unity gain.
    FfcCall call(4, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    call.Dark(12, Mono(12, {100, 200, 300, 400}));
    call.Light(12, Mono(12, {1100, 150, 2300, 400}));

    // Responses are 1000, none (150 is below 200), 2000 and 0 (400 both lit and unlit), so the
    // flag comes from component 1 alone.
    ASSERT_EQ(call.Run(), CP_FFC_LIGHT_BELOW_DARK);
    const tFFCOut &o = call.out;
    // All four components count here: (1100 + 150 + 2300 + 400) / 4 = 987.5, truncated to 987.
    EXPECT_EQ((std::vector<uint32_t> {o.lightMin, o.lightMean, o.lightMax}),
        (std::vector<uint32_t> {150, 987, 2300}));
    EXPECT_EQ((std::vector<uint32_t> {o.darkMin, o.darkMean, o.darkMax}),
        (std::vector<uint32_t> {100, 250, 400}));
    // The response mean covers only the three valid components, (1000 + 0 + 2000) / 3 = 1000. The
    // valid dark mean does likewise: (100 + 300 + 400) / 3 = 266.
    EXPECT_EQ((std::vector<uint32_t> {o.responseMin, o.responseMean, o.responseMax}),
        (std::vector<uint32_t> {0, 1000, 2000}));
    EXPECT_EQ((std::vector<uint32_t> {o.validDarkMin, o.validDarkMean, o.validDarkMax}),
        (std::vector<uint32_t> {100, 266, 400}));
    // The best response, 2000, over 1000 doubles component 0. The invalid and zero-response
    // components keep unity.
    EXPECT_EQ(call.Gains(), (std::vector<uint32_t> {8192, 4096, 4096, 4096}));
    EXPECT_EQ(call.Offsets(), (std::vector<uint32_t> {100, 200, 300, 400}));
}

TEST(Flatfix, NoValidComponentGivesZeroResponseStatistics)
{
    FfcCall call(2, 1, CP_FFC_GAIN_14_12, CP_FFC_FORMAT_NONE);
    call.Dark(12, Mono(12, {500, 600})).Light(12, Mono(12, {400, 10}));
    ASSERT_EQ(call.Run(), CP_FFC_LIGHT_BELOW_DARK);
    // With no valid component, the response and valid-dark statistics stay 0 rather than being
    // divided by a zero count.
    EXPECT_EQ(call.out.responseMax, 0u);
    EXPECT_EQ(call.out.validDarkMean, 0u);
    EXPECT_EQ(call.Gains(), (std::vector<uint32_t> {4096, 4096}));
}

struct OffsetCase {
    uint16_t format;
    uint32_t expected;
    int32_t flags;
};

void PrintTo(const OffsetCase &c, std::ostream *os)
{
    *os << std::hex << c.format;
}

class OffsetFormats : public ::testing::TestWithParam<OffsetCase> { };

TEST_P(OffsetFormats, OffsetIsTheDarkAverageWithinItsWidth)
{
    const OffsetCase c = GetParam();
    FfcCall call(2, 1, CP_FFC_FORMAT_NONE, c.format);
    call.Dark(12, Mono(12, {300, 7}));
    // With 8-bit offsets, the 300 average is cut to 255 and flagged. The 7 fits either width.
    ASSERT_EQ(call.Run(), c.flags);
    EXPECT_EQ(call.Offsets(), (std::vector<uint32_t> {c.expected, 7}));
    // Dark only: the light counts as full white.
    EXPECT_EQ(call.out.lightMin, 4095u);
    EXPECT_EQ(call.out.lightMax, 4095u);
    // Full white at 12 bits is 4095, so the largest response is 4095 minus the smallest dark, 7.
    EXPECT_EQ(call.out.responseMax, 4095u - 7);
}

INSTANTIATE_TEST_SUITE_P(Formats, OffsetFormats,
    ::testing::Values(OffsetCase {CP_FFC_OFFSET_8, 255, CP_FFC_OFFSET_CLAMPED},
        OffsetCase {CP_FFC_OFFSET_9, 300, 0}));

TEST(Flatfix, OffsetsTakeOneByteAtEightBitsAndTwoAtNine)
{
    FfcCall narrow(2, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_8);
    narrow.Dark(12, Mono(12, {0x12, 0x34}));
    ASSERT_GE(narrow.Run(), 0);
    // Two components at one byte each give an offsetSize of 2.
    EXPECT_EQ(narrow.out.offsetSize, 2u);
    EXPECT_EQ(static_cast<const uint8_t *>(narrow.out.offset)[1], 0x34);

    FfcCall wide(2, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    wide.Dark(12, Mono(12, {0x12, 0x134}));
    ASSERT_GE(wide.Run(), 0);
    const auto *bytes = static_cast<const uint8_t *>(wide.out.offset);
    // 9-bit offsets are little-endian 16-bit words, so 0x134 is stored as 0x34 followed by 0x01.
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 4)), (std::vector<uint8_t> {0x12, 0, 0x34, 1}));
}

// raw is the sample at bits, average is the 12-bit value it should become, and saturated says
// whether the light image raises the saturation flag.
struct DepthCase {
    uint16_t bits;
    uint32_t raw;
    uint32_t average;
    bool saturated;
};

void PrintTo(const DepthCase &c, std::ostream *os)
{
    *os << c.bits << " bits, " << c.raw;
}

class Depths : public ::testing::TestWithParam<DepthCase> { };

TEST_P(Depths, SamplesAreBroughtToTwelveBits)
{
    const DepthCase c = GetParam();
    FfcCall light(2, 1, CP_FFC_GAIN_14_12, CP_FFC_FORMAT_NONE);
    // Both pixels carry the same sample, so the minimum and maximum both equal its 12-bit value.
    light.Light(c.bits, Mono(c.bits, {c.raw, c.raw}));
    const int32_t flags = light.Run();
    ASSERT_GE(flags, 0);
    EXPECT_EQ(light.out.lightMax, c.average);
    EXPECT_EQ(light.out.lightMin, c.average);
    EXPECT_EQ((flags & CP_FFC_LIGHT_SATURATED) != 0, c.saturated);

    FfcCall dark(2, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    dark.Dark(c.bits, Mono(c.bits, {c.raw, c.raw}));
    ASSERT_GE(dark.Run(), 0);
    EXPECT_EQ(dark.out.darkMean, c.average);
}

// 8 and 10 bits shift left by 4 and 2, 16 bits shift right by 4, and 12 bits stay unchanged. In
// these rows the flag marks a raw sample at the top of its own depth, so 255 (which becomes 4080)
// is flagged while 4094 at 12 bits is not.
INSTANTIATE_TEST_SUITE_P(Table, Depths,
    ::testing::Values(DepthCase {8, 255, 4080, true}, DepthCase {8, 16, 256, false},
        DepthCase {10, 1023, 4092, true}, DepthCase {10, 0x100, 0x400, false},
        DepthCase {12, 4095, 4095, true}, DepthCase {12, 4094, 4094, false},
        DepthCase {16, 65535, 4095, true}, DepthCase {16, 0x1234, 0x123, false}));

TEST(Flatfix, LightOnlyGivesZeroOffsetsAndNeverTheStuckDarkFlag)
{
    FfcCall call(3, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    call.Light(12, Mono(12, {2000, 3000, 4000}));
    ASSERT_EQ(call.Run(), 0);
    EXPECT_EQ(call.Offsets(), (std::vector<uint32_t> {0, 0, 0}));
    // With no dark, the best response is 4000, which gives gains of 4096 × 4000 / 2000 = 8192,
    // then 5461, then 4096.
    EXPECT_EQ(call.Gains(), (std::vector<uint32_t> {8192, 4096u * 4000 / 3000, 4096}));
    // The missing dark counts as zero everywhere, yet Run returns 0, so the stuck-at-zero flag
    // needs a real dark image.
    EXPECT_EQ(call.out.darkMax, 0u);
}

TEST(Flatfix, DarkStuckAtZeroIsFlagged)
{
    FfcCall call(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    call.Dark(12, Mono(12, {0, 50})).Light(12, Mono(12, {1000, 1050}));
    // A single dark pixel at exactly 0 is enough to raise the flag.
    EXPECT_EQ(call.Run(), CP_FFC_DARK_STUCK_AT_ZERO);
}

} // namespace
} // namespace flatfix_test
