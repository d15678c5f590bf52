// Coefficient text files: the exact line format both ways, clamping, a damaged line, and a
// file that ends early.
#include "calibration/coefficient_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace camvoy::calibration {
namespace {

namespace fs = std::filesystem;

class CoefficientFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = fs::temp_directory_path()
            / ("camvoy-coefficients-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
                + ".txt");
    }
    void TearDown() override { fs::remove(path); }

    std::string Read() const
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void Write(const std::string &text) const { std::ofstream(path, std::ios::binary) << text; }

    fs::path path;
};

TEST_F(CoefficientFile, SavedLinesAndTheirRoundTrip)
{
    std::vector<uint32_t> gains {4096, 16383, 1, 123456, 0, 7};
    std::vector<uint32_t> offsets {12, 0, 511, 99999, 5, 6};
    const CoefficientArrays colour {gains.data(), offsets.data(), 2, 3, false};
    ASSERT_EQ(SaveCoefficientFile(path.string(), colour), 0u);
    EXPECT_EQ(Read(),
        "1\t 4096\t   12\t16383\t    0\t    1\t  511\r\n"
        "2\t123456\t99999\t    0\t    5\t    7\t    6\r\n");

    std::vector<uint32_t> gainsBack(6, 77), offsetsBack(6, 77);
    const LoadOutcome outcome = LoadCoefficientFile(
        path.string(), {gainsBack.data(), offsetsBack.data(), 2, 3, false}, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(outcome.error, 0u);
    EXPECT_FALSE(outcome.clamped);
    EXPECT_EQ(gainsBack, gains);
    EXPECT_EQ(offsetsBack, offsets);

    // Offsets only: the pixel number and one offset per component.
    const CoefficientArrays offsetOnly {nullptr, offsets.data(), 2, 1, true};
    ASSERT_EQ(SaveCoefficientFile(path.string(), offsetOnly), 0u);
    EXPECT_EQ(Read(), "1\t   12\r\n2\t    0\r\n");
    // No pixels: an empty file.
    ASSERT_EQ(SaveCoefficientFile(path.string(), {nullptr, offsets.data(), 0, 1, true}), 0u);
    EXPECT_EQ(Read(), "");
}

TEST_F(CoefficientFile, ValuesAboveTheirMaximumAreClamped)
{
    Write("1\t70000\t   12\n2\t  100\t  600\n");
    std::vector<uint32_t> gains(2), offsets(2);
    const LoadOutcome outcome = LoadCoefficientFile(
        path.string(), {gains.data(), offsets.data(), 2, 1, false}, 16383, 511);
    EXPECT_EQ(outcome.error, 0u);
    EXPECT_TRUE(outcome.clamped);
    EXPECT_EQ(gains, (std::vector<uint32_t> {16383, 100}));
    EXPECT_EQ(offsets, (std::vector<uint32_t> {12, 511}));
}

TEST_F(CoefficientFile, DamagedAndShortFiles)
{
    struct {
        const char *text;
        uint32_t error;
        std::vector<uint32_t> offsets; // after the load; 9 = untouched
    } const cases[] = {
        {"1\t1\t10\n2\t1\t20\n4\t1\t40\n", 1392, {10, 20, 9}}, // third line is not pixel 3
        {"1\t1\t10\n2\t1\n", 1392, {10, 9, 9}}, // a value missing
        {"1\t1\t10\nx\n", 1392, {10, 9, 9}},
        {"1\t1\t10\n", 0, {10, 9, 9}}, // ends early: the rest keeps its values
        {"", 0, {9, 9, 9}},
    };
    for (const auto &c : cases) {
        Write(c.text);
        std::vector<uint32_t> gains(3, 9), offsets(3, 9);
        const LoadOutcome outcome = LoadCoefficientFile(
            path.string(), {gains.data(), offsets.data(), 3, 1, false}, 16383, 511);
        EXPECT_EQ(outcome.error, c.error) << c.text;
        EXPECT_EQ(offsets, c.offsets) << c.text;
    }
    fs::remove(path);
    std::vector<uint32_t> values(1);
    EXPECT_EQ(
        LoadCoefficientFile(path.string(), {values.data(), values.data(), 1, 1, false}, 1, 1).error,
        2u);
}

} // namespace
} // namespace camvoy::calibration
