// The per-layout loops against a plain reading of each pixel, at widths that exercise the
// vector bodies and their tails, into 32-bit and 64-bit sums alike.
#include "kernels.h"
#include "pixel_layout.h"
#include "sums.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <random>
#include <string>
#include <vector>

namespace flatfix {
namespace {

// The components of pixel x as the image layouts define them.
std::vector<uint32_t> Components(Layout layout, const uint8_t *p, uint32_t x)
{
    // Indices are 64-bit so that products such as 6 × x cannot wrap.
    auto byteAt = [&](uint64_t i) { return static_cast<uint32_t>(p[i]); };
    switch (layout) {
    case Layout::Mono8:
        return {byteAt(x)};
    case Layout::Mono16:
        return {byteAt(2 * x) | byteAt(2 * x + 1) << 8};
    case Layout::Rgb8:
        // Bytes are little-endian, so byte 2 holds the highest field, component a. Byte 3 holds
        // the spare bits, which are skipped.
        return {byteAt(4 * x + 2), byteAt(4 * x + 1), byteAt(4 * x)};
    case Layout::Rgb10: {
        const uint32_t word = byteAt(4 * x) | byteAt(4 * x + 1) << 8 | byteAt(4 * x + 2) << 16
            | byteAt(4 * x + 3) << 24;
        // Three 10-bit fields sit at bits 20, 10 and 0; the top two bits are spare.
        return {(word >> 20) & 0x3FF, (word >> 10) & 0x3FF, word & 0x3FF};
    }
    case Layout::Rgb12: {
        uint64_t value = 0;
        // Builds the 48-bit little-endian pixel from its most significant byte down. Bits 36 and
        // above are spare.
        for (int b = 5; b >= 0; --b)
            value = value << 8 | byteAt(6 * uint64_t {x} + static_cast<uint64_t>(b));
        return {static_cast<uint32_t>((value >> 24) & 0xFFF),
            static_cast<uint32_t>((value >> 12) & 0xFFF), static_cast<uint32_t>(value & 0xFFF)};
    }
    default:
        // Layouts not listed give no components.
        return {};
    }
}

TEST(Kernels, EveryLayoutAndWidthAddsWhatEachPixelHolds)
{
    std::mt19937 random(7);
    for (const Layout layout :
        {Layout::Mono8, Layout::Mono16, Layout::Rgb8, Layout::Rgb10, Layout::Rgb12}) {
        // The mono layouts hold one component per pixel and the colour layouts three.
        const uint32_t components = layout == Layout::Mono8 || layout == Layout::Mono16 ? 1 : 3;
        for (const uint32_t width : {1u, 15u, 16u, 17u, 33u, 301u}) {
            const uint64_t imageBytes = uint64_t {width} * BytesPerPixel(layout);
            // Three random images are laid back to back, each imageBytes long, which is the stride
            // AccumulateImages receives.
            std::vector<uint8_t> images(imageBytes * 3);
            for (uint8_t &byte : images)
                byte = static_cast<uint8_t>(random());
            const uint64_t count = uint64_t {width} * components;
            // Every sum starts at 5 to show that the loops add to what the sums already hold
            // rather than overwriting them.
            std::vector<uint64_t> expected(count, 5);
            for (uint32_t j = 0; j < 3; ++j)
                for (uint32_t x = 0; x < width; ++x) {
                    const auto values = Components(layout, images.data() + j * imageBytes, x);
                    for (uint32_t c = 0; c < components; ++c)
                        expected[x * components + c] += values[c];
                }

            std::vector<uint32_t> narrow(count, 5);
            std::vector<uint64_t> wide(count, 5);
            // The pair picks the sum width. In these calls exactly one pointer is non-null: narrow
            // uint32_t sums first, wide uint64_t sums second.
            AccumulateImages(layout, images.data(), imageBytes, 3, width, {narrow.data(), nullptr});
            AccumulateImages(layout, images.data(), imageBytes, 3, width, {nullptr, wide.data()});
            // Three 16-bit samples plus 5 stay far below 2^32, so the narrow sums compare without
            // loss once widened.
            EXPECT_EQ(std::vector<uint64_t>(narrow.begin(), narrow.end()), expected)
                << "layout " << static_cast<int>(layout) << ", width " << width;
            EXPECT_EQ(wide, expected)
                << "layout " << static_cast<int>(layout) << ", width " << width;
        }
    }
}

TEST(Kernels, SumsWidenOnlyWhenTheNextImagesCouldOverflowThem)
{
    SumArray sums;
    ASSERT_TRUE(sums.Allocate(2));
    // Distinct values check that widening carries each sum across to its own place.
    sums.View().narrow[0] = 4000000000u;
    sums.View().narrow[1] = 7;
    // 65,537 words of 65,535 still fit 32 bits; one more image would not.
    ASSERT_TRUE(sums.MakeRoom(65536, 1, 0xFFFF));
    EXPECT_FALSE(sums.Wide());
    // 65,538 × 65,535 passes 2^32, so the sums widen here.
    ASSERT_TRUE(sums.MakeRoom(65537, 1, 0xFFFF));
    ASSERT_TRUE(sums.Wide());
    EXPECT_EQ(sums.View().wide[0], 4000000000u);
    EXPECT_EQ(sums.View().wide[1], 7u);
    // Starting over goes back to 32 bits, zeroed.
    sums.Zero();
    ASSERT_FALSE(sums.Wide());
    EXPECT_EQ(sums.View().narrow[0], 0u);
}

// Needed by the fused-against-separate comparison below. Two ranges match only when minimum,
// maximum and sum all agree.
bool operator==(const kernels::RunRange &a, const kernels::RunRange &b)
{
    return a.min == b.min && a.max == b.max && a.sum == b.sum;
}

TEST(Kernels, OnePassSweepMatchesTheSeparateLoops)
{
    // Random 32-bit sums (the dark below the light mostly, not always) at each depth's
    // shifts and at one and many images, averaged by multiply, then measured and stored as
    // 8-bit, 16-bit or no offsets.
    struct Depth {
        unsigned left, right;
        uint32_t images, darkLevels, lightLevels;
    };
    // The depths are 12-bit sums used as they are, 10-bit sums shifted left by 2, 16-bit sums
    // shifted right by 4, and a single image.
    for (const Depth depth : {Depth {0, 0, 700, 600, 4096}, Depth {2, 0, 700, 150, 1024},
             Depth {0, 4, 700, 9000, 65536}, Depth {0, 0, 1, 600, 4096}}) {
        std::mt19937 random(11);
        constexpr uint32_t kCount = 1000;
        // m = ceil(2^(31 + l) / images), l the bit width of images - 1, as the averager has it.
        const unsigned shift = 31 + static_cast<unsigned>(std::bit_width(depth.images - 1));
        const auto magic
            = static_cast<uint32_t>(((uint64_t {1} << shift) + depth.images - 1) / depth.images);
        const kernels::NarrowDivision narrow {depth.left, depth.right, magic, shift};
        std::vector<uint32_t> dark(kCount), light(kCount);
        for (uint32_t i = 0; i < kCount; ++i) {
            // Sums below images × levels average to 0 .. levels − 1. The dark's smaller level
            // range puts it under the light in most components.
            dark[i] = static_cast<uint32_t>(random() % (depth.images * depth.darkLevels));
            light[i] = static_cast<uint32_t>(random() % (depth.images * depth.lightLevels));
        }
        std::vector<uint32_t> darkAverages(kCount), lightAverages(kCount);
        // The separate path averages both arrays first and then sweeps the averages.
        kernels::AverageNarrow(
            dark.data(), kCount, depth.left, depth.right, magic, shift, darkAverages.data());
        kernels::AverageNarrow(
            light.data(), kCount, depth.left, depth.right, magic, shift, lightAverages.data());
        // Each range starts with min at UINT32_MAX and max and sum at 0, and valid starts at 0, so
        // the first value sets both bounds.
        const kernels::RunStatistics start {
            {UINT32_MAX, 0, 0}, {UINT32_MAX, 0, 0}, {UINT32_MAX, 0, 0}, {UINT32_MAX, 0, 0}, 0};
        kernels::RunStatistics separate = start;
        std::vector<uint16_t> separateResponse(kCount);
        kernels::SweepStatistics(
            darkAverages.data(), lightAverages.data(), kCount, separateResponse.data(), separate);
        // These two checks make sure the random data contains both valid and invalid components,
        // so both branches are compared.
        EXPECT_GT(separate.valid, 0u);
        EXPECT_LT(separate.valid, kCount);

        for (const unsigned offsetBytes : {0u, 1u, 2u}) {
            // One-byte offsets are capped at 255 and two-byte offsets at 511.
            const uint32_t maximum = offsetBytes == 1 ? 255 : 511;
            // When no offsets are requested, this buffer and the fused one both stay zero and
            // compare equal.
            std::vector<uint8_t> separateOffsets(kCount * 2);
            bool separateLimited = false;
            if (offsetBytes == 1)
                separateLimited = kernels::StoreOffsets8(
                    darkAverages.data(), kCount, maximum, separateOffsets.data());
            else if (offsetBytes == 2)
                separateLimited = kernels::StoreOffsets16(
                    darkAverages.data(), kCount, maximum, separateOffsets.data());
            // The one-pass loop as dispatched (AVX-512 where the processor has it) and portable.
            for (const auto sweep : {kernels::SweepNarrowPair, kernels::SweepNarrowPairPortable}) {
                kernels::RunStatistics fused = start;
                std::vector<uint16_t> fusedResponse(kCount);
                std::vector<uint8_t> fusedOffsets(kCount * 2);
                // The fused sweep takes the raw sums and averages them itself, so its results must
                // match averaging first and sweeping afterwards.
                const bool fusedLimited = sweep(dark.data(), light.data(), kCount, narrow, narrow,
                    fusedResponse.data(), fused, offsetBytes != 0 ? fusedOffsets.data() : nullptr,
                    offsetBytes, maximum);
                const std::string where = "left " + std::to_string(depth.left) + ", right "
                    + std::to_string(depth.right) + ", images " + std::to_string(depth.images)
                    + ", offset bytes " + std::to_string(offsetBytes);
                EXPECT_EQ(fusedResponse, separateResponse) << where;
                EXPECT_EQ(fusedOffsets, separateOffsets) << where;
                EXPECT_EQ(fusedLimited, separateLimited) << where;
                // Every statistic must agree, not just the arrays.
                EXPECT_TRUE(fused.dark == separate.dark && fused.light == separate.light
                    && fused.response == separate.response && fused.validDark == separate.validDark
                    && fused.valid == separate.valid)
                    << where;
            }
        }
    }
}

TEST(Kernels, GainTableDividesExactlyOverTheWholeRange)
{
    // Every divisor at the largest targets of both gain formats and at a few others.
    std::vector<uint32_t> gains(4096);
    // 16384 × 4095 = 67,092,480 is the largest target. At r = 1, each of the first four targets
    // exceeds 0xFFFF and is clamped, while target 1 gives 1 at r = 1 and 0 beyond.
    for (const uint32_t target : {4096u * 4095, 16384u * 4095, 16384u * 4093, 4096u * 17, 1u}) {
        kernels::GainTable(target, 1, 4095, 0xFFFF, 1u << 16, gains.data());
        for (uint32_t r = 1; r < 4096; ++r) {
            const uint32_t exact = target / r;
            // Quotients above 0xFFFF are stored as 0xFFFF with bit 16 set, the clamp mark passed
            // to GainTable.
            ASSERT_EQ(gains[r], exact > 0xFFFF ? 0xFFFF | 1u << 16 : exact) << target << " / " << r;
        }
    }
}

TEST(Kernels, GainsOverResponsesMatchOneLookUpEach)
{
    // Responses in one band, in three (a colour camera's components), with rare and with
    // frequent weak pixels, dead ones (0) and a wide spread, some gains clamped, at counts
    // with and without a partial last group.
    struct Spread {
        uint32_t first, last;
        uint32_t centres[3]; // of the components in turn
        uint32_t outliers; // one in this many components lies anywhere in first .. last
        uint32_t clampedBelow; // and any whose gain exceeds 16 bits
    };
    for (const Spread spread : {Spread {2300, 2420, {2360, 2360, 2360}, 0, 0},
             Spread {1400, 3200, {1500, 2360, 3100}, 0, 0},
             Spread {100, 2450, {2360, 2360, 2360}, 1500, 0},
             Spread {100, 2450, {2360, 2360, 2360}, 50, 0},
             Spread {1, 4095, {2000, 2000, 2000}, 3, 300}, Spread {1, 40, {20, 20, 20}, 0, 25},
             Spread {3000, 3000, {3000, 3000, 3000}, 0, 3001}}) {
        std::vector<uint32_t> gains(4096, 0xDEAD); // only 0 and first .. last are used
        // Response 0, a dead pixel, maps to the unity gain.
        gains[0] = 4096;
        for (uint32_t r = spread.first; r <= spread.last; ++r) {
            // 4096 × 4095 / r passes 0xFFFF up to r = 255 (65,776) and fits from r = 256 (65,520).
            // So the 1 .. 4095 and 1 .. 40 spreads clamp through this formula as well as through
            // clampedBelow.
            const uint32_t gain = 4096u * 4095 / r;
            gains[r] = r < spread.clampedBelow || gain > 0xFFFF ? 0xFFFF | 1u << 16 : gain;
        }
        // Seeded per spread, so each spread draws a reproducible sequence.
        std::mt19937 random(spread.first + spread.outliers);
        for (const uint64_t count : {3000ull, 1024ull, 31ull}) {
            std::vector<uint8_t> responses(count * 2);
            bool anyClamped = false;
            for (uint64_t i = 0; i < count; ++i) {
                const uint32_t pick = static_cast<uint32_t>(random());
                const uint32_t centre = spread.centres[i % 3];
                uint32_t r
                    = std::clamp<uint32_t>(centre - 40 + pick % 80, spread.first, spread.last);
                if (spread.outliers != 0 && pick % spread.outliers == 0)
                    r = pick % 7 == 0
                        ? 0
                        : spread.first + (pick >> 8) % (spread.last - spread.first + 1);
                // The expected flag comes straight from the table's clamp bit, independently of
                // both functions under comparison.
                anyClamped |= (gains[r] & 1u << 16) != 0;
                // Responses are little-endian 16-bit words, which both gain functions overwrite
                // with gains in place.
                responses[2 * i] = static_cast<uint8_t>(r);
                responses[2 * i + 1] = static_cast<uint8_t>(r >> 8);
            }
            std::vector<uint8_t> expected = responses;
            // This is the reference: one table look-up per response. Its marks carry bit 16 when
            // any clamped entry was used.
            const uint32_t marks = kernels::GainsInPlace(expected.data(), count, gains.data());
            // The function under test is also given the band and the clamp bit, and it must
            // produce byte-identical output.
            const bool clamped = kernels::GainsOverResponses(
                responses.data(), count, gains.data(), spread.first, spread.last, 1u << 16);
            const std::string where = std::to_string(spread.first) + ".."
                + std::to_string(spread.last) + " by " + std::to_string(spread.outliers) + ", "
                + std::to_string(count);
            EXPECT_EQ(responses, expected) << where;
            EXPECT_EQ(clamped, (marks & 1u << 16) != 0) << where;
            EXPECT_EQ(clamped, anyClamped) << where;
        }
    }
}

} // namespace
} // namespace flatfix
