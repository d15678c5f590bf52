#include "coefficients.h"

#include "kernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace flatfix {
namespace {

constexpr uint32_t kAbsentLight = 4095; // a missing light image counts as full white
constexpr uint32_t kResponses = 4096; // responses are differences of 12-bit values
constexpr uint32_t kClampedMark = 1u << 16;
constexpr uint32_t kSweepRun = 1024; // components averaged at a time, on the stack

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

void Averager::Run(Sums sums, uint32_t n, uint32_t *averages) const
{
    const unsigned left = left_, right = right_;
    if (narrow_) {
        if (sums.narrow != nullptr)
            kernels::AverageNarrow(
                sums.narrow, n, left, right, narrowMagic_, narrowShift_, averages);
        else
            kernels::AverageNarrow(sums.wide, n, left, right, narrowMagic_, narrowShift_, averages);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t sum = sums.narrow != nullptr ? sums.narrow[i] : sums.wide[i];
        averages[i] = static_cast<uint32_t>(divider_.Divide((sum << left) >> right));
    }
}

bool Averager::NarrowDivisionOf(Sums sums, kernels::NarrowDivision &division) const
{
    if (!narrow_ || sums.narrow == nullptr)
        return false;
    division = {left_, right_, narrowMagic_, narrowShift_};
    return true;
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
    , response_(request.gainOut != nullptr ? reinterpret_cast<kernels::Word16 *>(request.gainOut)
                                           : response)
{
}

void CoefficientBuilder::Sweep(uint64_t begin, uint64_t end)
{
    const bool hasDark = dark_.sums.Present();
    const bool hasLight = light_.sums.Present();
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

template<bool HasDark, bool HasLight> void CoefficientBuilder::SweepRun(uint64_t begin, uint32_t n)
{
    kernels::NarrowDivision darkDivision {}, lightDivision {};
    if (HasDark && HasLight && darkAverage_.NarrowDivisionOf(dark_.sums, darkDivision)
        && lightAverage_.NarrowDivisionOf(light_.sums, lightDivision)) {
        SweepPairRun(begin, n, darkDivision, lightDivision);
        return;
    }
    uint32_t dark[kSweepRun];
    uint32_t light[kSweepRun];
    if (HasDark)
        darkAverage_.Run(dark_.sums.At(begin), n, dark);
    else
        std::fill_n(dark, n, 0u);
    if (HasLight)
        lightAverage_.Run(light_.sums.At(begin), n, light);
    else
        std::fill_n(light, n, kAbsentLight);

    kernels::RunStatistics run = RangesSoFar();
    kernels::SweepStatistics(dark, light, n, response_ + begin, run);
    AddRun(run);

    if (request_.offsetOut == nullptr)
        return;
    uint8_t *out = request_.offsetOut + begin * request_.offset.storageBytes;
    offsetClamped_ |= request_.offset.storageBytes == 1
        ? kernels::StoreOffsets8(dark, n, request_.offset.maximum, out)
        : kernels::StoreOffsets16(dark, n, request_.offset.maximum, out);
}

// Both kinds averaged, measured and turned into responses and offsets in one pass.
void CoefficientBuilder::SweepPairRun(uint64_t begin, uint32_t n,
    const kernels::NarrowDivision &dark, const kernels::NarrowDivision &light)
{
    kernels::RunStatistics run = RangesSoFar();
    uint8_t *offsets = request_.offsetOut != nullptr
        ? request_.offsetOut + begin * request_.offset.storageBytes
        : nullptr;
    offsetClamped_ |= kernels::SweepNarrowPair(dark_.sums.narrow + begin,
        light_.sums.narrow + begin, n, dark, light, response_ + begin, run, offsets,
        request_.offset.storageBytes, request_.offset.maximum);
    AddRun(run);
}

kernels::RunStatistics CoefficientBuilder::RangesSoFar() const
{
    return {{darkRange_.min, darkRange_.max, 0}, {lightRange_.min, lightRange_.max, 0},
        {responseRange_.min, responseRange_.max, 0}, {validDarkRange_.min, validDarkRange_.max, 0},
        0};
}

void CoefficientBuilder::AddRun(const kernels::RunStatistics &run)
{
    darkRange_ = {run.dark.min, run.dark.max, darkRange_.sum + run.dark.sum};
    lightRange_ = {run.light.min, run.light.max, lightRange_.sum + run.light.sum};
    responseRange_ = {run.response.min, run.response.max, responseRange_.sum + run.response.sum};
    validDarkRange_
        = {run.validDark.min, run.validDark.max, validDarkRange_.sum + run.validDark.sum};
    valid_ += run.valid;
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
    // Both gain widths store in 2 bytes.
    const uint32_t first = std::max(responseRange_.min, 1u);
    if (first > responseMax) // every response is 0: unity throughout
        return (kernels::GainsInPlace(request_.gainOut, request_.count, gains) & kClampedMark) != 0;
    kernels::GainTable(target, first, responseMax, gainMax, kClampedMark, gains);
    return kernels::GainsOverResponses(
        request_.gainOut, request_.count, gains, first, responseMax, kClampedMark);
}

int32_t CoefficientBuilder::Finish(tFFCOut &out)
{
    const uint64_t count = request_.count;
    lightRange_.Store(count, out.lightMin, out.lightMean, out.lightMax);
    darkRange_.Store(count, out.darkMin, out.darkMean, out.darkMax);
    responseRange_.Store(valid_, out.responseMin, out.responseMean, out.responseMax);
    validDarkRange_.Store(valid_, out.validDarkMin, out.validDarkMean, out.validDarkMax);

    int32_t flags = 0;
    if (dark_.sums.Present() && out.darkMin == 0)
        flags |= CP_FFC_DARK_STUCK_AT_ZERO;
    // At or above full scale: a word with stray high bits is no better than a saturated one.
    if (light_.sums.Present() && out.lightMax >= lightAverage_.FullScale())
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
