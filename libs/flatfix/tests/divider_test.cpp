// The exact division by an invariant divisor that turns sums into averages.
#include "divider.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

TEST(Divider, MatchesHardwareDivision)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    std::mt19937_64 random(12345);
    // Fixed divisors sit at powers of two, on either side of 2^32, just above 2^63 and at the top
    // of the 64-bit range.
    std::vector<uint64_t> divisors = {1, 2, 3, 5, 6, 7, 641, 1000, 4095, 4096, 65535,
        (uint64_t {1} << 32) - 1, uint64_t {1} << 32, (uint64_t {1} << 63) + 1, kMax - 1, kMax};
    for (int i = 0; i < 200; ++i)
        divisors.push_back(random() >> (random() % 64) | 1);
    for (int i = 1; i < 3000; ++i)
        divisors.push_back(static_cast<uint64_t>(i)); // image counts a calibration reaches
    for (uint64_t d : divisors) {
        const flatfix::Divider divider(d);
        std::vector<uint64_t> numerators
            = {0, 1, d - 1, d, d + 1, kMax, kMax - 1, kMax / d * d, kMax / d * d - 1};
        for (int i = 0; i < 64; ++i)
            numerators.push_back(random() >> (random() % 64));
        for (uint64_t n : numerators)
            ASSERT_EQ(divider.Divide(n), n / d) << n << " / " << d;
    }
}

} // namespace
