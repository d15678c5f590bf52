// The loops that run over every component on every call. Each is built for the baseline
// processor and, on x86-64, again for the AVX2 and AVX-512 levels; the loader picks the
// best the machine has, so the library stays portable and still uses wide vectors.
#pragma once

#include <cstdint>

namespace flatfix::kernels {

// A 16-bit word at any address: the responses may live in the caller's gain buffer.
typedef uint16_t __attribute__((may_alias, aligned(1))) Word16;

// Adds one image of `width` pixels to `sums` (width x components entries), per layout,
// to 32-bit sums or to 64-bit ones.
void AddMono8(const uint8_t *p, uint32_t width, uint32_t *sums);
void AddMono8(const uint8_t *p, uint32_t width, uint64_t *sums);
void AddMono16(const uint8_t *p, uint32_t width, uint32_t *sums);
void AddMono16(const uint8_t *p, uint32_t width, uint64_t *sums);
void AddRgb8(const uint8_t *p, uint32_t width, uint32_t *sums);
void AddRgb8(const uint8_t *p, uint32_t width, uint64_t *sums);
void AddRgb10(const uint8_t *p, uint32_t width, uint32_t *sums);
void AddRgb10(const uint8_t *p, uint32_t width, uint64_t *sums);
void AddRgb12(const uint8_t *p, uint32_t width, uint32_t *sums);
void AddRgb12(const uint8_t *p, uint32_t width, uint64_t *sums);

// averages[i] = ((sums[i] << left) >> right) / images for shifted sums below 2^31, as a
// 32 x 32-bit multiply by `magic` and a shift.
void AverageNarrow(const uint32_t *sums, uint32_t n, unsigned left, unsigned right, uint64_t magic,
    unsigned shift, uint32_t *averages);
void AverageNarrow(const uint64_t *sums, uint32_t n, unsigned left, unsigned right, uint64_t magic,
    unsigned shift, uint32_t *averages);

// Minimum, maximum and sum of a run of values; the sums of one run fit 32 bits.
struct RunRange {
    uint32_t min;
    uint32_t max;
    uint32_t sum;
};

// What one run of averaged components adds to the statistics.
struct RunStatistics {
    RunRange dark;
    RunRange light;
    RunRange response; // valid components only
    RunRange validDark; // valid components only
    uint32_t valid;
};

// The statistics of n averaged dark and light components, and their responses (light -
// dark at 12 bits, 0 where the light is below the dark). `stats` holds the ranges so far
// (sums 0) and receives the run's. Averages are below 2^18, so n up to 2^14 keeps the
// run's sums in 32 bits.
void SweepStatistics(const uint32_t *dark, const uint32_t *light, uint32_t n, Word16 *response,
    RunStatistics &stats);

// How a kind's 32-bit sums become averages: shifted left, then right (in 32 bits), then
// multiplied by `magic` and shifted by `shift`; see AverageNarrow.
struct NarrowDivision {
    unsigned left;
    unsigned right;
    uint32_t magic;
    unsigned shift;
};

// The common case of a whole sweep in one pass: both kinds as 32-bit sums that average
// narrowly. Averages, statistics and responses as SweepStatistics gives them, and, when
// `offsets` is not null, the dark averages limited to `maximum` stored in `offsetBytes`
// (1 or 2) bytes each. Returns whether any offset was limited.
bool SweepNarrowPair(const uint32_t *darkSums, const uint32_t *lightSums, uint32_t n,
    NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, unsigned offsetBytes, uint32_t maximum);

// SweepNarrowPair as the compiler vectorises it, whatever the processor.
bool SweepNarrowPairPortable(const uint32_t *darkSums, const uint32_t *lightSums, uint32_t n,
    NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, unsigned offsetBytes, uint32_t maximum);

// Offsets: each dark average limited to `maximum`, stored in one byte or two
// (little-endian). Returns whether any was limited.
bool StoreOffsets8(const uint32_t *dark, uint32_t n, uint32_t maximum, uint8_t *out);
bool StoreOffsets16(const uint32_t *dark, uint32_t n, uint32_t maximum, uint8_t *out);

// gains[r] = target / r for r in [first, last] (1 <= first, last < 4096, target < 2^27),
// or maximum | mark where that exceeds `maximum`.
void GainTable(uint32_t target, uint32_t first, uint32_t last, uint32_t maximum, uint32_t mark,
    uint32_t *gains);

// Gains by response from a table of 4096 entries, stored little-endian in two bytes each
// over the responses, which are read from the same place. Returns the bitwise or of the
// entries used (marks above bit 15 survive).
uint32_t GainsInPlace(uint8_t *responses, uint64_t count, const uint32_t *gains);

// GainsInPlace for responses of 0 or from `first` to `last` (1 <= first <= last < 4096),
// whose table entries are set. Returns whether any entry used carries `mark`.
bool GainsOverResponses(uint8_t *responses, uint64_t count, const uint32_t *gains, uint32_t first,
    uint32_t last, uint32_t mark);

} // namespace flatfix::kernels
