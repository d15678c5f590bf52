// Coefficient text files: the layout written, and what reading takes, clamps and refuses.
#include "calibration/calibration_host.h"
#include "calibration/coefficient_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace camvoy::calibration {
namespace {

using Values = std::vector<uint32_t>;

// Lines number pixels from 1, right-align each value in five characters after a tab and end in CR
// LF; 70000 is written unchanged although above the 16383 load limit.
TEST(CoefficientFile, WrittenLayoutReadsBack)
{
    Values gains {4096, 70000, 0};
    Values offsets {3, 255, 12};
    const CoefficientSet set {gains.data(), offsets.data(), 3, 1, false};
    EXPECT_EQ(
        FormatCoefficientText(set), "1\t 4096\t    3\r\n2\t70000\t  255\r\n3\t    0\t   12\r\n");
    // With null gains and the last field true, only index and offset are written; a count of 0
    // gives empty text.
    Values offsetOnly {1, 2};
    EXPECT_EQ(FormatCoefficientText({nullptr, offsetOnly.data(), 2, 1, true}),
        "1\t    1\r\n2\t    2\r\n");
    EXPECT_EQ(FormatCoefficientText({gains.data(), offsets.data(), 0, 1, false}), "");

    const auto path = std::filesystem::path(::testing::TempDir()) / "camvoy-coefficients.txt";
    ASSERT_EQ(SaveCoefficientFile(path.string(), set), 0u);
    // Targets start at 9 so any value the load leaves untouched shows in the comparisons.
    Values readGains(3, 9);
    Values readOffsets(3, 9);
    const LoadResult loaded = LoadCoefficientFile(
        path.string(), {readGains.data(), readOffsets.data(), 3, 1, false}, 16383, 255);
    EXPECT_EQ(loaded.code, 0u);
    EXPECT_TRUE(loaded.clamped) << "70000 is above a 14-bit gain";
    EXPECT_EQ(readGains, (Values {4096, 16383, 0}));
    EXPECT_EQ(readOffsets, offsets);
    std::filesystem::remove(path);
    EXPECT_EQ(LoadCoefficientFile(
                  path.string(), {readGains.data(), readOffsets.data(), 3, 1, false}, 16383, 255)
                  .code,
        2u);
}

TEST(CoefficientFile, ReadingStopsAtTheEndOrAtAWrongLine)
{
    // Arrays start at 7 and the limits of 100 exceed every value, so nothing is clamped.
    const struct {
        const char *text;
        uint32_t code;
        size_t pixels;
    } cases[] = {
        {"1\t10\t1\n2\t20\t2\n3\t30\t3\n", 0, 3},
        {"1\t10\t1\r\n2\t20\t2", 0, 2}, // the third pixel keeps its value
        {"1\t10\t1\n2\t20\t2\n4\t40\t4\n", 1392, 2}, // the third line starts with "4"
        {"1\t10\n", 1392, 0}, // an offset missing
        {"x\t10\t1\n", 1392, 0},
        {"", 0, 0},
    };
    for (const auto &c : cases) {
        Values gains(3, 7);
        Values offsets(3, 7);
        const LoadResult result
            = ReadCoefficientText(c.text, {gains.data(), offsets.data(), 3, 1, false}, 100, 100);
        EXPECT_EQ(result.code, c.code) << c.text;
        EXPECT_EQ(result.pixels, c.pixels) << c.text;
        // Only a full read reaches the third gain; a wrong line leaves its pixel at 7.
        EXPECT_EQ(gains[2], c.pixels == 3 ? 30u : 7u) << c.text;
    }
}

TEST(CoefficientFile, FormatFromTheDescriptionsPrnuEntry)
{
    // FmtA gives the gain as width:fraction and FmtB the offset width with fraction 0; an entry
    // without them yields the word 0.
    description::CControlDescription entry;
    entry.attributes = "FmtA=\"14:12\" FmtB=\"8\"";
    const CoefficientFormat format = CoefficientFormat::FromWord(FormatFromDescription(entry));
    EXPECT_EQ(format.components, 1u);
    EXPECT_EQ(format.gainWidth, 14u);
    EXPECT_EQ(format.gainFraction, 12u);
    EXPECT_EQ(format.offsetWidth, 8u);
    EXPECT_EQ(format.offsetFraction, 0u);
    entry.attributes = "Other=\"1\"";
    EXPECT_EQ(FormatFromDescription(entry), 0u);
}

} // namespace
} // namespace camvoy::calibration
