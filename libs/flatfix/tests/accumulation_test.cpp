// Averaging across calls and images, short buffers, and concurrent callers.
#include "ffc_call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace flatfix_test {
namespace {

TEST(Accumulation, ResetThenAddAveragesBothImagesAndRefusesAnotherWidth)
{
    FfcCall first(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    first.Dark(12, Mono(12, {100, 201})).Light(12, Mono(12, {1000, 3001}));
    ASSERT_EQ(first.Run(1), 0);

    FfcCall second(2, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    second.Dark(12, Mono(12, {300, 400})).Light(12, Mono(12, {2000, 1000}));
    ASSERT_EQ(second.Run(0), 0);
    // Averages truncate: dark (200, 300), light (1500, 2000).
    EXPECT_EQ(second.Offsets(), (std::vector<uint32_t> {200, 300}));
    EXPECT_EQ(second.out.lightMin, 1500u);
    EXPECT_EQ(second.out.lightMax, 2000u);
    EXPECT_EQ(second.Gains(), (std::vector<uint32_t> {4096u * 1700 / 1300, 4096}));

    FfcCall wider(3, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    wider.Dark(12, Mono(12, {1, 2, 3})).Light(12, Mono(12, {4, 5, 6}));
    EXPECT_EQ(wider.Run(0), CP_FFC_INVALID_PARAMETER);

    // A new accumulation may change everything.
    EXPECT_EQ(wider.Run(1), 0);
    EXPECT_EQ(wider.Offsets(), (std::vector<uint32_t> {1, 2, 3}));
}

TEST(Accumulation, EveryWholeImageInABufferCounts)
{
    // Two images plus a stray byte of a third in one buffer, then one more image.
    Bytes twoImages = Mono(12, {100, 200, 300, 500});
    twoImages.push_back(0xFF);
    FfcCall first(2, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    first.Dark(12, twoImages);
    ASSERT_EQ(first.Run(1), 0);
    EXPECT_EQ(first.Offsets(), (std::vector<uint32_t> {200, 350}));

    FfcCall second(2, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    second.Dark(12, Mono(12, {401, 0}));
    ASSERT_EQ(second.Run(0), 0);
    EXPECT_EQ(second.Offsets(), (std::vector<uint32_t> {267, 233}));
}

TEST(Accumulation, ImageCountsOfDarkAndLightAreKeptApart)
{
    FfcCall first(1, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    first.Dark(12, Mono(12, {100, 300, 500})).Light(12, Mono(12, {2000}));
    ASSERT_EQ(first.Run(1), 0);
    FfcCall second(1, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    second.Dark(12, Mono(12, {700})).Light(12, Mono(12, {3000}));
    ASSERT_EQ(second.Run(0), 0);
    EXPECT_EQ(second.Offset(0), 400u); // (100 + 300 + 500 + 700) / 4
    EXPECT_EQ(second.out.lightMax, 2500u); // (2000 + 3000) / 2
}

TEST(Accumulation, AveragesTruncateExactlyForAnyImageCount)
{
    // 10-bit words are shifted left by 2 before dividing. From about 8,192 images on, the
    // shifted sums of 16-bit words no longer fit 31 bits and the division takes its wide form.
    for (const uint32_t images : {1u, 3u, 7u, 100u, 8191u, 8193u, 20000u}) {
        Bytes buffer;
        uint64_t sums[2] = {0, 0};
        for (uint32_t j = 0; j < images; ++j) {
            const uint32_t first = (j * 7 + 3) % 128, second = (j * 13) % 97;
            sums[0] += first;
            sums[1] += second;
            Put(buffer, first, 2);
            Put(buffer, second, 2);
        }
        FfcCall call(2, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
        call.Dark(10, buffer);
        ASSERT_GE(call.Run(1), 0) << images;
        EXPECT_EQ(call.Offsets(),
            (std::vector<uint32_t> {static_cast<uint32_t>((sums[0] << 2) / images),
                static_cast<uint32_t>((sums[1] << 2) / images)}))
            << images << " images";
    }
}

TEST(Accumulation, SumsPastThirtyTwoBitsStayExact)
{
    // 16-bit words near full scale: after 65,537 images a sum no longer fits 32 bits, and
    // the accumulation must carry on in 64 bits within one call and across calls.
    Bytes first, second;
    uint64_t sum = 0;
    for (uint32_t j = 0; j < 65536; ++j) {
        const uint32_t value = 65535 - j % 3;
        Put(first, value, 2);
        sum += value;
    }
    for (const uint32_t value : {65535u, 65534u, 65533u}) {
        Put(second, value, 2);
        sum += value;
    }
    FfcCall start(1, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    start.Dark(16, first);
    ASSERT_GE(start.Run(1), 0);
    FfcCall more(1, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    more.Dark(16, second);
    ASSERT_GE(more.Run(0), 0);
    EXPECT_EQ(more.out.darkMax, static_cast<uint32_t>((sum >> 4) / 65539));

    // All of them in one call.
    first.insert(first.end(), second.begin(), second.end());
    FfcCall once(1, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
    once.Dark(16, first);
    ASSERT_GE(once.Run(1), 0);
    EXPECT_EQ(once.out.darkMax, more.out.darkMax);
}

TEST(Accumulation, ShortBuffersAreRefusedBeforeAnythingIsRead)
{
    FfcCall start(2048, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    start.Dark(12, Bytes(4096, 0x01)).Light(12, Bytes(4096, 0x0A));
    ASSERT_EQ(start.Run(1), 0);
    const uint32_t darkMean = start.out.darkMean;

    FfcCall shortDark(2048, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    shortDark.Dark(12, Bytes(100, 0)).Light(12, Bytes(4096, 0x0A));
    EXPECT_EQ(shortDark.Run(0), CP_FFC_DARK_TOO_SMALL);
    EXPECT_EQ(shortDark.Run(1), CP_FFC_DARK_TOO_SMALL);

    FfcCall shortLight(2048, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    shortLight.Dark(12, Bytes(4096, 0)).Light(12, Bytes(4095, 0));
    EXPECT_EQ(shortLight.Run(0), CP_FFC_LIGHT_TOO_SMALL);

    // Neither refusal reset the accumulation or added a dark image to it.
    FfcCall same(2048, 1, CP_FFC_GAIN_14_12, CP_FFC_OFFSET_9);
    same.Dark(12, Bytes(4096, 0x01)).Light(12, Bytes(4096, 0x0A));
    ASSERT_EQ(same.Run(0), 0);
    EXPECT_EQ(same.out.darkMean, darkMean);
}

TEST(Accumulation, ConcurrentCallersEachSeeAWholeCall)
{
    // Each caller starts its own accumulation with its own width on every call; served
    // one at a time, every call sees exactly its own image.
    const auto worker = [](uint32_t width, uint32_t level, std::atomic<int> *failures) {
        Bytes dark;
        for (uint32_t x = 0; x < width; ++x)
            Put(dark, level + x % 7, 2);
        FfcCall call(width, 1, CP_FFC_FORMAT_NONE, CP_FFC_OFFSET_9);
        call.Dark(12, dark);
        for (int i = 0; i < 300; ++i) {
            if (call.Run(1) != 0 || call.Offset(0) != level
                || call.Offset(width - 1) != level + (width - 1) % 7)
                ++*failures;
        }
    };
    std::atomic<int> failures {0};
    std::thread a(worker, 1000u, 10u, &failures);
    std::thread b(worker, 3001u, 200u, &failures);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace flatfix_test
