// From accumulated sums to 12-bit averages, statistics, responses and coefficients.
#pragma once

#include "divider.h"
#include "flatfix.h"
#include "kernels.h"
#include "request.h"
#include "sums.h"

#include <cstdint>
#include <limits>

namespace flatfix {

// The accumulation as the computation sees it: one sum per component and the number of
// images summed, for each kind; `sums` holds nothing for a kind that is not accumulated.
struct AccumulatedKind {
    Sums sums;
    uint64_t images = 0;
    uint16_t bits = 0;
    uint32_t largestSample = 0; // of the kind's layout: bounds the sums
};

// Brings one kind's sums to averages at 12 bits: shift, then divide by the image count.
class Averager {
public:
    explicit Averager(const AccumulatedKind &kind);

    // Averages of sums[0..n). A sum is at most 65535 per image, so the left shift (at most
    // 4) would need more than 2^44 accumulated images to overflow. An average is below 2^18
    // (a 16-bit word read as 10 bits, shifted by 2) and fits 32 bits.
    void Run(Sums sums, uint32_t n, uint32_t *averages) const;

    // The division as a multiply when the sums are 32-bit and average narrowly: false
    // otherwise, when Run must be used.
    bool NarrowDivisionOf(Sums sums, kernels::NarrowDivision &division) const;
    // Full scale of the kind's depth at 12 bits: 4080 for 8 bits, 4092 for 10, else 4095.
    uint32_t FullScale() const;

private:
    Divider divider_;
    uint16_t bits_;
    unsigned left_;
    unsigned right_;
    // While every shifted sum is below 2^31 (fewer than about 2^15 to 2^19 images), the
    // division is a 32 x 32-bit multiply and a shift, which vectorises.
    bool narrow_ = false;
    uint32_t narrowMagic_ = 0;
    unsigned narrowShift_ = 0;
};

// Minimum, maximum and truncated mean of a run of values. The sum is 64-bit: up to
// 3 x 2^32 components of up to 2^18 each.
struct Range {
    uint32_t min = std::numeric_limits<uint32_t>::max();
    uint32_t max = 0;
    uint64_t sum = 0;

    void Add(uint32_t value)
    {
        min = value < min ? value : min;
        max = value > max ? value : max;
        sum += value;
    }

    void Store(uint64_t count, uint32_t &outMin, uint32_t &outMean, uint32_t &outMax) const;
};

// Built over the components in runs (so each run's sums are still in cache from being
// accumulated), then finished once: the gains need the largest response of all.
class CoefficientBuilder {
public:
    // `response` is scratch space of request.count entries, used when the request has no
    // gain buffer (otherwise the responses wait in it for their gains).
    CoefficientBuilder(const Request &request, const AccumulatedKind &dark,
        const AccumulatedKind &light, uint16_t *response);

    // Averages, statistics, responses and offsets of components [begin, end).
    void Sweep(uint64_t begin, uint64_t end);

    // Fills the statistics of `out`, writes the gains and returns the warning flags.
    int32_t Finish(tFFCOut &out);

private:
    template<bool HasDark, bool HasLight> void SweepRun(uint64_t begin, uint32_t n);
    void SweepPairRun(uint64_t begin, uint32_t n, const kernels::NarrowDivision &dark,
        const kernels::NarrowDivision &light);
    kernels::RunStatistics RangesSoFar() const; // with the run's sums at 0
    void AddRun(const kernels::RunStatistics &run);
    bool WriteGains(uint32_t responseMax) const;

    const Request &request_;
    const AccumulatedKind dark_;
    const AccumulatedKind light_;
    const Averager darkAverage_;
    const Averager lightAverage_;
    kernels::Word16 *response_;
    Range lightRange_;
    Range darkRange_;
    Range responseRange_; // valid components only
    Range validDarkRange_; // valid components only
    uint64_t valid_ = 0;
    bool offsetClamped_ = false;
};

} // namespace flatfix
