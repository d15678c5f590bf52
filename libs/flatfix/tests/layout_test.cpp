// Raw pixel layouts and the checks that refuse a call without touching anything.
#include "ffc_call.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace flatfix_test {
namespace {

// name labels the test instance. averages are also the 9-bit offsets expected after a single dark
// image.
struct LayoutCase {
    std::string name;
    uint16_t components;
    uint16_t bits;
    Bytes line;
    std::vector<uint32_t> averages; // per component, A B C order for colour
};

// Lets GoogleTest show the case by its name.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class Layouts : public ::testing::TestWithParam<LayoutCase> { };

// Offsets of 9 bits read the dark averages back one per component in image order.
TEST_P(Layouts, EachComponentLandsInItsPlace)
{
    const LayoutCase &c = GetParam();
    // The averages list holds width × components values, so the width follows from it.
    const auto width = static_cast<uint32_t>(c.averages.size() / c.components);
    FfcCall call(width, c.components, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    call.Dark(c.bits, c.line);
    // One dark image per call means each offset is just the sample brought to 12 bits. Every
    // expected value is at most 0x1FF, so it fits 9 bits without clamping.
    ASSERT_GE(call.Run(), 0);
    EXPECT_EQ(call.Offsets(), c.averages);
}

// mono8 shifts left by 4 (0x12 to 0x120), mono10 by 2 (0x05A to 0x168), and mono16 right by 4
// (0x1230 to 0x123). The colour rows follow the same rules per component, for example 3 at 10 bits
// becomes 12.
INSTANTIATE_TEST_SUITE_P(Table, Layouts,
    ::testing::Values(LayoutCase {"mono8", 1, 8, Mono(8, {0x12, 0x1F}), {0x120, 0x1F0}},
        LayoutCase {"mono10", 1, 10, Mono(10, {0x05A, 0x07F}), {0x168, 0x1FC}},
        LayoutCase {"mono12", 1, 12, Mono(12, {0x123, 0x1FF}), {0x123, 0x1FF}},
        LayoutCase {"mono16", 1, 16, Mono(16, {0x1230, 0x1FF0}), {0x123, 0x1FF}},
        // Spare bits above the components are set to show they are ignored.
        LayoutCase {"rgb8", 3, 8, Colour(8, {{0x12, 0x05, 0x1F}, {1, 2, 3}}, 0xAB),
            {0x120, 0x050, 0x1F0, 0x10, 0x20, 0x30}},
        LayoutCase {"rgb10", 3, 10, Colour(10, {{0x07F, 0x001, 0x040}, {3, 2, 1}}, 3),
            {0x1FC, 0x004, 0x100, 12, 8, 4}},
        LayoutCase {"rgb12", 3, 12, Colour(12, {{0x1F0, 0x001, 0x100}, {0x0AB, 0x0CD, 0x0EF}}),
            {0x1F0, 0x001, 0x100, 0x0AB, 0x0CD, 0x0EF}},
        // Read two pixels at a time where the machine allows: an odd pixel ends the line.
        LayoutCase {"rgb12_odd", 3, 12,
            Colour(
                12, {{0x1FF, 0x100, 0x001}, {0x00F, 0x1F0, 0x0F0}, {0x123, 0x156, 0x189}}, 0xFFF),
            {0x1FF, 0x100, 0x001, 0x00F, 0x1F0, 0x0F0, 0x123, 0x156, 0x189}}),
    [](const auto &param) { return param.param.name; });

TEST(Layouts, ColourGainsFollowTheComponentOrder)
{
    FfcCall call(1, 3, CP_FFC_GAIN_14_12, CP_FFC_FORMAT_NONE);
    call.Light(12, Colour(12, {{4000, 2000, 3000}}));
    ASSERT_EQ(call.Run(), 0);
    // With no dark, the best response is component a's 4000, so b at 2000 doubles to 8192 and c
    // gets 4096 × 4000 / 3000 = 5461.
    EXPECT_EQ(call.Gains(), (std::vector<uint32_t> {4096, 8192, 4096u * 4000 / 3000}));
}

// A valid two-pixel call; each case spoils one thing.
struct InvalidCase {
    std::string name;
    std::function<void(FfcCall &)> spoil;
};

void PrintTo(const InvalidCase &c, std::ostream *os)
{
    *os << c.name;
}

// Light is above dark in both pixels, so the unspoiled call returns no flags, as Run(1) on first
// checks.
void SetUpValid(FfcCall &call)
{
    call.Dark(12, Mono(12, {100, 200})).Light(12, Mono(12, {1000, 2000}));
}

class Refused : public ::testing::TestWithParam<InvalidCase> { };

TEST_P(Refused, ChangesNeitherTheOutputNorTheAccumulation)
{
    FfcCall first(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    SetUpValid(first);
    // Starts a fresh accumulation with dark 100 and 200, which the refused call below must leave
    // untouched.
    ASSERT_EQ(first.Run(1), 0);

    FfcCall bad(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    SetUpValid(bad);
    GetParam().spoil(bad); // calls add to the accumulation (reset 0) unless a case says
    const tFFCOut before = bad.out;
    const std::vector<uint32_t> offsetsBefore = bad.Offsets();
    // Calls CP_FFC directly because Run would overwrite the reset value a case sets.
    EXPECT_EQ(CP_FFC(&bad.in, &bad.out), CP_FFC_INVALID_PARAMETER);
    // The comparison is byte for byte, so no statistic, size or pointer in the output record may
    // change.
    EXPECT_EQ(std::memcmp(&before, &bad.out, sizeof before), 0);
    // The offset buffer must still read back its 0xEE fill.
    EXPECT_EQ(bad.Offsets(), offsetsBefore);

    // The accumulation still holds exactly the first image: a second one averages with it.
    FfcCall next(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    // The accumulation lives in the library rather than in FfcCall, so this new object adds to
    // what first left: (100 + 300) / 2 = 200 and (200 + 400) / 2 = 300.
    next.Dark(12, Mono(12, {300, 400})).Light(12, Mono(12, {3000, 4000}));
    ASSERT_EQ(next.Run(0), 0);
    EXPECT_EQ(next.Offsets(), (std::vector<uint32_t> {200, 300}));
}

// Buffers for the same two pixels in colour.
const uint8_t kColourImage[12] = {};
// These hold two pixels of three components at two bytes each, since 14-bit gains and 9-bit
// offsets both take two bytes. Two 48-bit colour pixels likewise fill the 12 image bytes. Static
// storage keeps them valid after the lambda that installs them returns.
uint8_t g_colourGains[12];
uint8_t g_colourOffsets[12];

// The changed cases set reset 0, so they try to add to the accumulation first began: width 2, one
// component, 12-bit dark, 9-bit offsets and 14_12 gains. Each case alters one of these.
INSTANTIATE_TEST_SUITE_P(Table, Refused,
    ::testing::Values(InvalidCase {"width0", [](FfcCall &c) { c.in.width = 0; }},
        InvalidCase {"lines2", [](FfcCall &c) { c.in.lines = 2; }},
        InvalidCase {"processing16", [](FfcCall &c) { c.in.processingBits = 16; }},
        InvalidCase {"darkBits14", [](FfcCall &c) { c.in.darkBits = 14; }},
        InvalidCase {"lightBits0WithImage", [](FfcCall &c) { c.in.lightBits = 0; }},
        InvalidCase {"components0", [](FfcCall &c) { c.in.components = 0; }},
        InvalidCase {"components2", [](FfcCall &c) { c.in.components = 2; }},
        InvalidCase {"colour16",
            [](FfcCall &c) {
                // The colour layouts tested here are 8, 10 and 12 bits; 16-bit samples with three
                // components are refused.
                c.in.components = 3;
                c.in.darkBits = c.in.lightBits = 16;
            }},
        InvalidCase {"reset2", [](FfcCall &c) { c.in.reset = 2; }},
        InvalidCase {"gainFormat", [](FfcCall &c) { c.in.gainFormat = 0x0E0D; }},
        InvalidCase {"offsetFormat", [](FfcCall &c) { c.in.offsetFormat = 0x0A00; }},
        InvalidCase {
            "bothFormatsNone", [](FfcCall &c) { c.in.gainFormat = c.in.offsetFormat = 0; }},
        InvalidCase {"darkPointerWithoutSize", [](FfcCall &c) { c.in.darkSize = 0; }},
        InvalidCase {"darkSizeWithoutPointer", [](FfcCall &c) { c.in.darkData = nullptr; }},
        InvalidCase {"darkBitsWithoutImage",
            [](FfcCall &c) {
                // The dark bits stay at 12 while the dark image is removed, and that combination
                // is refused.
                c.in.darkData = nullptr;
                c.in.darkSize = 0;
            }},
        InvalidCase {"noImageAtAll",
            [](FfcCall &c) {
                // With neither image present, there is nothing to compute coefficients from.
                c.in.darkData = c.in.lightData = nullptr;
                c.in.darkSize = c.in.lightSize = 0;
                c.in.darkBits = c.in.lightBits = 0;
            }},
        InvalidCase {"lightSizeWithoutPointer", [](FfcCall &c) { c.in.lightData = nullptr; }},
        InvalidCase {"gainBufferMissing",
            [](FfcCall &c) {
                // The gain format still asks for gains, so a missing gain buffer is refused.
                c.out.gain = nullptr;
                c.out.gainSize = 0;
            }},
        InvalidCase {"gainPointerWithoutSize", [](FfcCall &c) { c.out.gainSize = 0; }},
        InvalidCase {"offsetSizeWithoutPointer", [](FfcCall &c) { c.out.offset = nullptr; }},
        InvalidCase {"gainBufferShort", [](FfcCall &c) { c.out.gainSize -= 1; }},
        InvalidCase {"offsetBufferShort", [](FfcCall &c) { c.out.offsetSize -= 1; }},
        InvalidCase {"changedWidth",
            [](FfcCall &c) {
                // A one-pixel width is set against a two-pixel accumulation.
                c.in.width = 1;
                c.in.reset = 0;
            }},
        InvalidCase {"changedComponents",
            [](FfcCall &c) {
                // The colour buffers are sized for three components, so only the component count
                // clashes with the accumulation.
                c.in.components = 3;
                c.in.darkData = c.in.lightData = kColourImage;
                c.in.darkSize = c.in.lightSize = sizeof kColourImage;
                c.out.gain = g_colourGains;
                c.out.gainSize = sizeof g_colourGains;
                c.out.offset = g_colourOffsets;
                c.out.offsetSize = sizeof g_colourOffsets;
                c.in.reset = 0;
            }},
        InvalidCase {"changedDarkBits",
            [](FfcCall &c) {
                // 16-bit mono input is accepted on its own, as the Depths table shows, so only the
                // change from the accumulation's 12 bits is refused.
                c.in.darkBits = 16;
                c.in.reset = 0;
            }},
        InvalidCase {"changedOffsetFormat",
            [](FfcCall &c) {
                c.in.offsetFormat = CP_FFC_OFFSET_8;
                c.in.reset = 0;
            }},
        InvalidCase {"changedGainFormat",
            [](FfcCall &c) {
                c.in.gainFormat = CP_FFC_GAIN_15_14;
                c.in.reset = 0;
            }}),
    [](const auto &param) { return param.param.name; });

TEST(Refused, NullRecords)
{
    FfcCall call(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    SetUpValid(call);
    // A missing record on either side is refused.
    EXPECT_EQ(CP_FFC(nullptr, &call.out), CP_FFC_INVALID_PARAMETER);
    EXPECT_EQ(CP_FFC(&call.in, nullptr), CP_FFC_INVALID_PARAMETER);
}

} // namespace
} // namespace flatfix_test
