#include "coefficients.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace flatfix {
namespace {

constexpr uint32_t kMask12 = 0xFFF;
constexpr uint32_t kAbsentLight = 4095; // a missing light image counts as full white
constexpr uint32_t kResponses = 4096; // responses are differences of 12-bit values
constexpr uint32_t kClampedMark = 1u << 16;
constexpr uint32_t kSweepRun = 1024; // components averaged at a time, on the stack

inline void StoreLittleEndian16(uint8_t *p, uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        const auto word = static_cast<uint16_t>(value);
        std::memcpy(p, &word, 2);
    } else {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    }
}

} // namespace

Averager::Averager(const AccumulatedKind &kind)
    : divider_(kind.images != 0 ? kind.images : 1)
    , bits_(kind.bits)
    , left_(kind.bits < CP_FFC_PROCESSING_BITS ? CP_FFC_PROCESSING_BITS - kind.bits : 0)
    , right_(kind.bits > CP_FFC_PROCESSING_BITS ? kind.bits - CP_FFC_PROCESSING_BITS : 0)
{
    constexpr unsigned kNarrowBits = 31;
    const uint64_t images = kind.images != 0 ? kind.images : 1;
    if (images >= (uint64_t {1} << kNarrowBits))
        return;
    const uint64_t largestSum = ((images * kind.largestSample) << left_) >> right_; // < 2^51
    if (largestSum >= (uint64_t {1} << kNarrowBits))
        return;
    // Round-up multiplier for numerators below 2^31: with l = ceil(log2 images) and
    // m = ceil(2^(31 + l) / images), n x m >> (31 + l) is exactly n / images; m < 2^32.
    const unsigned l = static_cast<unsigned>(std::bit_width(images - 1));
    narrowShift_ = kNarrowBits + l;
    narrowMagic_ = static_cast<uint32_t>(((uint64_t {1} << narrowShift_) + images - 1) / images);
    narrow_ = true;
}

void Averager::Run(const uint64_t *sums, uint32_t n, uint32_t *averages) const
{
    const unsigned left = left_, right = right_;
    if (narrow_) {
        const uint64_t magic = narrowMagic_;
        const unsigned shift = narrowShift_;
        for (uint32_t i = 0; i < n; ++i) {
            const auto numerator = static_cast<uint32_t>((sums[i] << left) >> right);
            averages[i] = static_cast<uint32_t>((numerator * magic) >> shift);
        }
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        averages[i] = static_cast<uint32_t>(divider_.Divide((sums[i] << left) >> right));
}

uint32_t Averager::FullScale() const
{
    return static_cast<uint32_t>((((uint64_t {1} << bits_) - 1) << left_) >> right_);
}

void Range::Store(uint64_t count, uint32_t &outMin, uint32_t &outMean, uint32_t &outMax) const
{
    outMin = count != 0 ? min : 0;
    outMean = count != 0 ? static_cast<uint32_t>(sum / count) : 0;
    outMax = count != 0 ? max : 0;
}

CoefficientBuilder::CoefficientBuilder(const Request &request, const AccumulatedKind &dark,
    const AccumulatedKind &light, uint16_t *response)
    : request_(request)
    , dark_(dark)
    , light_(light)
    , darkAverage_(dark)
    , lightAverage_(light)
    , response_(response)
{
}

void CoefficientBuilder::Sweep(uint64_t begin, uint64_t end)
{
    const bool hasDark = dark_.sums != nullptr;
    const bool hasLight = light_.sums != nullptr;
    while (begin < end) {
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(end - begin, kSweepRun));
        if (hasDark && hasLight)
            SweepRun<true, true>(begin, n);
        else if (hasDark)
            SweepRun<true, false>(begin, n);
        else
            SweepRun<false, true>(begin, n);
        begin += n;
    }
}

// Written as plain loops over arrays, with selects instead of branches, so that the compiler
// can vectorise them.
template<bool HasDark, bool HasLight> void CoefficientBuilder::SweepRun(uint64_t begin, uint32_t n)
{
    uint32_t dark[kSweepRun];
    uint32_t light[kSweepRun];
    if (HasDark)
        darkAverage_.Run(dark_.sums + begin, n, dark);
    else
        std::fill_n(dark, n, 0u);
    if (HasLight)
        lightAverage_.Run(light_.sums + begin, n, light);
    else
        std::fill_n(light, n, kAbsentLight);

    uint32_t darkMin = darkRange_.min, darkMax = darkRange_.max;
    uint32_t lightMin = lightRange_.min, lightMax = lightRange_.max;
    uint32_t responseMin = responseRange_.min, responseMax = responseRange_.max;
    uint32_t validDarkMin = validDarkRange_.min, validDarkMax = validDarkRange_.max;
    // Per-run sums of at most kSweepRun values below 2^18 fit 32 bits.
    uint32_t darkSum = 0, lightSum = 0, responseSum = 0, validDarkSum = 0, validCount = 0;
    uint16_t *response = response_ + begin;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t d = dark[i], l = light[i];
        darkMin = std::min(darkMin, d);
        darkMax = std::max(darkMax, d);
        darkSum += d;
        lightMin = std::min(lightMin, l);
        lightMax = std::max(lightMax, l);
        lightSum += l;

        // valid: all ones when the light is not below the dark; arithmetic rather than
        // comparisons keeps the conditional statistics vectorisable.
        const uint32_t d12 = d & kMask12, l12 = l & kMask12;
        const int32_t difference = static_cast<int32_t>(l12) - static_cast<int32_t>(d12);
        const uint32_t valid = ~static_cast<uint32_t>(difference >> 31);
        const uint32_t r = static_cast<uint32_t>(difference) & valid;
        response[i] = static_cast<uint16_t>(r);
        responseMin = std::min(responseMin, r | ~valid);
        responseMax = std::max(responseMax, r);
        responseSum += r;
        validDarkMin = std::min(validDarkMin, d12 | ~valid);
        validDarkMax = std::max(validDarkMax, d12 & valid);
        validDarkSum += d12 & valid;
        validCount += valid & 1;
    }
    darkRange_ = {darkMin, darkMax, darkRange_.sum + darkSum};
    lightRange_ = {lightMin, lightMax, lightRange_.sum + lightSum};
    responseRange_ = {responseMin, responseMax, responseRange_.sum + responseSum};
    validDarkRange_ = {validDarkMin, validDarkMax, validDarkRange_.sum + validDarkSum};
    valid_ += validCount;

    if (request_.offsetOut == nullptr)
        return;
    const uint32_t offsetMax = request_.offset.maximum;
    uint8_t *out = request_.offsetOut + begin * request_.offset.storageBytes;
    uint32_t clamped = 0;
    if (request_.offset.storageBytes == 1) {
        for (uint32_t i = 0; i < n; ++i) {
            clamped |= dark[i] > offsetMax ? 1u : 0u;
            out[i] = static_cast<uint8_t>(std::min(dark[i], offsetMax));
        }
    } else {
        for (uint32_t i = 0; i < n; ++i) {
            clamped |= dark[i] > offsetMax ? 1u : 0u;
            StoreLittleEndian16(out + 2 * i, std::min(dark[i], offsetMax));
        }
    }
    offsetClamped_ |= clamped != 0;
}

// Gains bring every component to the best response: unity x maximum / response, unity for
// a response of 0. Returns whether any gain had to be clamped to the format's width.
bool CoefficientBuilder::WriteGains(uint32_t responseMax) const
{
    const uint32_t unity = uint32_t {1} << request_.gain.fraction;
    const uint32_t target = unity * responseMax; // at most 2^14 x 4095: fits 32 bits
    const uint32_t gainMax = request_.gain.maximum;
    // Responses are 12-bit, so each possible gain is worked out once per call instead of
    // once per component; the mark above the gain's 16 bits records clamping.
    uint32_t gains[kResponses];
    gains[0] = unity;
    const uint32_t first = std::max(responseRange_.min, 1u);
    for (uint32_t r = first; r <= responseMax; ++r) {
        const uint32_t gain = target / r;
        gains[r] = gain > gainMax ? gainMax | kClampedMark : gain;
    }
    uint8_t *out = request_.gainOut; // both gain widths store in 2 bytes
    uint32_t marks = 0;
    for (uint64_t i = 0; i < request_.count; ++i) {
        const uint32_t entry = gains[response_[i]];
        marks |= entry;
        StoreLittleEndian16(out + 2 * i, entry);
    }
    return (marks & kClampedMark) != 0;
}

int32_t CoefficientBuilder::Finish(tFFCOut &out)
{
    const uint64_t count = request_.count;
    lightRange_.Store(count, out.lightMin, out.lightMean, out.lightMax);
    darkRange_.Store(count, out.darkMin, out.darkMean, out.darkMax);
    responseRange_.Store(valid_, out.responseMin, out.responseMean, out.responseMax);
    validDarkRange_.Store(valid_, out.validDarkMin, out.validDarkMean, out.validDarkMax);

    int32_t flags = 0;
    if (dark_.sums != nullptr && out.darkMin == 0)
        flags |= CP_FFC_DARK_STUCK_AT_ZERO;
    // At or above full scale: a word with stray high bits is no better than a saturated one.
    if (light_.sums != nullptr && out.lightMax >= lightAverage_.FullScale())
        flags |= CP_FFC_LIGHT_SATURATED;
    if (valid_ != count)
        flags |= CP_FFC_LIGHT_BELOW_DARK;
    if (request_.gainOut != nullptr && WriteGains(out.responseMax))
        flags |= CP_FFC_GAIN_CLAMPED;
    if (offsetClamped_)
        flags |= CP_FFC_OFFSET_CLAMPED;
    return flags;
}

} // namespace flatfix
