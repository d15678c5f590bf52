// Raw image files into coefficients: image sizes and counts, the files' errors, one library
// call per image pair with a fresh accumulation each build, and cancelling.
#include "calibration/raw_build.h"
#include "calibration/raw_image_stream.h"

#include "camvoy/ui/job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace camvoy::calibration {
namespace {

namespace fs = std::filesystem;

// 12-bit monochrome words, little-endian.
std::string Mono12(const std::vector<uint16_t> &values, size_t header = 0)
{
    std::string bytes(header, 'H');
    for (uint16_t v : values) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    return bytes;
}

// One component, 14-bit gain with 12 fraction bits, 9-bit offset.
constexpr uint32_t kMonoFormat = 1u << 24 | 14u << 18 | 12u << 12 | 9u << 6;
constexpr uint32_t kOffsetOnlyFormat = 1u << 24 | 9u << 6;

class RawBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path()
            / ("camvoy-rawbuild-"
                + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    RawFileSelection File(const std::string &name, const std::string &bytes, uint32_t header = 0)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return {path.string(), 1, 12, header};
    }

    BuildRequest Request(uint32_t width, uint32_t format = kMonoFormat)
    {
        BuildRequest request;
        request.width = width;
        request.formatWord = format;
        return request;
    }

    fs::path folder;
};

TEST(RawImages, SizeAndCount)
{
    struct {
        uint16_t components, bits;
        uint64_t bytes;
    } const sizes[] = {{1, 8, 2048}, {1, 10, 4096}, {1, 12, 4096}, {1, 16, 4096}, {3, 8, 8192},
        {3, 10, 8192}, {3, 12, 12288}};
    for (const auto &size : sizes)
        EXPECT_EQ(ImageBytes(size.components, size.bits, 2048, 1), size.bytes)
            << size.components << " x " << size.bits;
    EXPECT_EQ(ImageCount(8192, 0, 4096), 2u);
    EXPECT_EQ(ImageCount(8191, 0, 4096), 1u); // a partial image does not count
    EXPECT_EQ(ImageCount(4000, 0, 4096), 0u);
    EXPECT_EQ(ImageCount(4096 + 100, 100, 4096), 1u);
    EXPECT_EQ(ImageCount(100, 100, 4096), 0u);
}

TEST(RawImages, FormatCodesOfTheFormatWord)
{
    EXPECT_EQ(GainFormatCode(kMonoFormat), CP_FFC_GAIN_14_12);
    EXPECT_EQ(GainFormatCode(1u << 24 | 15u << 18 | 14u << 12), CP_FFC_GAIN_15_14);
    EXPECT_EQ(GainFormatCode(1u << 24 | 15u << 18 | 12u << 12), CP_FFC_FORMAT_NONE);
    EXPECT_EQ(OffsetFormatCode(kMonoFormat), CP_FFC_OFFSET_9);
    EXPECT_EQ(OffsetFormatCode(1u << 24 | 8u << 6), CP_FFC_OFFSET_8);
    EXPECT_EQ(OffsetFormatCode(1u << 24 | 8u << 6 | 1u), CP_FFC_FORMAT_NONE);
}

TEST_F(RawBuild, FilesTooSmallForTheirHeaderOrOneImage)
{
    const std::string image(4096, '\0'); // 2048 pixels of 12 bits
    const RawFileSelection good = File("good.raw", image + image);
    const RawFileSelection small = File("small.raw", std::string(4000, '\0'));
    const RawFileSelection headerOnly = File("header.raw", std::string(100, '\0'), 100);
    const RawFileSelection missing {(folder / "missing.raw").string(), 1, 12, 0};
    struct {
        RawFileSelection dark, light;
        uint32_t error;
    } const cases[] = {
        {small, good, 13007},
        {good, small, 13008},
        {headerOnly, good, 13009},
        {good, headerOnly, 13010},
        {missing, good, 2},
    };
    for (const auto &c : cases) {
        BuildRequest request = Request(2048);
        request.dark = c.dark;
        request.light = c.light;
        BuildResult result;
        EXPECT_EQ(BuildCoefficients(request, result, nullptr), c.error) << c.dark.path;
        EXPECT_TRUE(result.gains.empty() && result.offsets.empty());
    }
}

TEST_F(RawBuild, OneCallPerImagePairAndEachBuildStartsAfresh)
{
    // Three dark images (after a 10-byte header) and five light ones: three calls, and the
    // averages of the first three images of each.
    BuildRequest request = Request(2);
    request.dark = File("dark.raw", Mono12({10, 20, 20, 30, 30, 40}, 10), 10);
    request.light = File("light.raw", Mono12({1000, 2000, 1100, 2100, 1200, 2200, 9, 9, 9, 9}));
    BuildResult result;
    ASSERT_EQ(BuildCoefficients(request, result, nullptr), 0u);
    EXPECT_EQ(result.calls, 3u);
    EXPECT_EQ(result.offsets, (std::vector<uint32_t> {20, 30}));
    // Responses 1080 and 2070: the best pixel gets unity, the other 2070 / 1080 of it.
    EXPECT_EQ(result.gains, (std::vector<uint32_t> {4096u * 2070 / 1080, 4096}));
    EXPECT_EQ(result.statistics.responseMax, 2070u);
    EXPECT_EQ(result.statistics.validDarkMin, 20u);
    EXPECT_EQ(result.statistics.gain, nullptr);

    // A second build with other files: nothing of the first one's images remains.
    request.dark = File("dark2.raw", Mono12({100, 100}));
    request.light = File("light2.raw", Mono12({500, 500}));
    ASSERT_EQ(BuildCoefficients(request, result, nullptr), 0u);
    EXPECT_EQ(result.calls, 1u);
    EXPECT_EQ(result.offsets, (std::vector<uint32_t> {100, 100}));
}

TEST_F(RawBuild, OffsetOnlyNeedsADarkFileAlone)
{
    BuildRequest request = Request(3, kOffsetOnlyFormat);
    request.dark = File("dark.raw", Mono12({0, 600, 7, 2, 600, 9}));
    BuildResult result;
    ASSERT_EQ(BuildCoefficients(request, result, nullptr), 0u);
    EXPECT_TRUE(result.gains.empty());
    EXPECT_EQ(result.offsets, (std::vector<uint32_t> {1, 511, 8})); // 600 is clamped to 9 bits
    EXPECT_EQ(result.warnings & CP_FFC_OFFSET_CLAMPED, CP_FFC_OFFSET_CLAMPED);
}

class CancelAfter : public ui::JobControl {
public:
    explicit CancelAfter(unsigned reports)
        : left_(reports)
    {
    }
    void Progress(double, const std::string &) override { left_ = left_ > 0 ? left_ - 1 : 0; }
    bool Cancelled() const override { return left_ == 0; }

private:
    unsigned left_;
};

TEST_F(RawBuild, CancelStopsBetweenImages)
{
    BuildRequest request = Request(1, kOffsetOnlyFormat);
    request.dark = File("dark.raw", Mono12({1, 2, 3, 4}));
    BuildResult result;
    CancelAfter job(2);
    EXPECT_EQ(BuildCoefficients(request, result, &job), 1223u);
    EXPECT_EQ(result.calls, 2u);
    EXPECT_TRUE(result.offsets.empty());
}

TEST_F(RawBuild, EveryImageOfLongFilesIsReadOnceAndInOrder)
{
    // 300 images of 1,000 pixels read ahead in growing batches: dark image k holds k at
    // its first pixel, so the averages show any image skipped, repeated or reordered.
    constexpr uint32_t kImages = 300, kWidth = 1000;
    std::vector<uint16_t> dark, light;
    uint64_t firstSum = 0, lastSum = 0;
    for (uint32_t k = 0; k < kImages; ++k)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const auto value = static_cast<uint16_t>(x == 0 ? k : (k * 7 + x) % 512);
            dark.push_back(value);
            light.push_back(static_cast<uint16_t>(3000 + value));
            firstSum += x == 0 ? value : 0;
            lastSum += x == kWidth - 1 ? value : 0;
        }
    BuildRequest request = Request(kWidth);
    request.dark = File("dark.raw", Mono12(dark));
    request.light = File("light.raw", Mono12(light));
    BuildResult result;
    ASSERT_EQ(BuildCoefficients(request, result, nullptr), 0u);
    EXPECT_EQ(result.calls, kImages);
    EXPECT_EQ(result.offsets.front(), std::min<uint64_t>(firstSum / kImages, 511));
    EXPECT_EQ(result.offsets.back(), lastSum / kImages);
}

TEST_F(RawBuild, AFileThatShrinksWhileReadEndsTheStreamAtItsEnd)
{
    // Opened with ten images, then cut (inside the batches of 1, 2, 4 and 8 images or at
    // their ends): every whole image left is delivered, then 38, end of file.
    for (const uint32_t left : {0u, 1u, 3u, 4u, 6u, 9u}) {
        const RawFileSelection selection
            = File("dark.raw", Mono12(std::vector<uint16_t>(10 * 64, 5)));
        RawImageFile dark, light;
        ASSERT_EQ(dark.Open(selection, 128, 13009, 13007), 0u);
        ASSERT_EQ(::truncate(selection.path.c_str(), left * 128 + 5), 0);
        RawImageStream stream(dark, light, dark.Images());
        const uint8_t *darkImage = nullptr, *lightImage = nullptr;
        uint32_t error = 0, read = 0;
        while (stream.Next(darkImage, lightImage, error))
            ++read;
        EXPECT_EQ(read, left);
        EXPECT_EQ(error, 38u) << left;
        EXPECT_EQ(lightImage, nullptr);
    }
}

TEST_F(RawBuild, AStreamLeftEarlyStopsItsReader)
{
    const RawFileSelection selection = File("dark.raw", Mono12(std::vector<uint16_t>(500 * 8, 5)));
    RawImageFile dark, light;
    ASSERT_EQ(dark.Open(selection, 16, 13009, 13007), 0u);
    for (uint32_t taken : {0u, 1u, 37u}) {
        RawImageStream stream(dark, light, dark.Images());
        const uint8_t *darkImage = nullptr, *lightImage = nullptr;
        uint32_t error = 0;
        for (uint32_t k = 0; k < taken; ++k)
            ASSERT_TRUE(stream.Next(darkImage, lightImage, error));
    } // each stream's destructor must return with its reader blocked on a full slot
}

} // namespace
} // namespace camvoy::calibration
