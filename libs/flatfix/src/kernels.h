// The loops that run over every component on every call. Each is built for the baseline
// processor and, on x86-64, again for the AVX2 and AVX-512 levels; the loader picks the
// best the machine has, so the library stays portable and still uses wide vectors.
#pragma once

#include <cstdint>

namespace flatfix::kernels {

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
void SweepStatistics(const uint32_t *dark, const uint32_t *light, uint32_t n, uint16_t *response,
    RunStatistics &stats);

// Offsets: each dark average limited to `maximum`, stored in one byte or two
// (little-endian). Returns whether any was limited.
bool StoreOffsets8(const uint32_t *dark, uint32_t n, uint32_t maximum, uint8_t *out);
bool StoreOffsets16(const uint32_t *dark, uint32_t n, uint32_t maximum, uint8_t *out);

// Gains by response from a table of 4096 entries, stored little-endian in two bytes each.
// Returns the bitwise or of the entries used (marks above bit 15 survive).
uint32_t StoreGains(const uint16_t *response, uint64_t count, const uint32_t *gains, uint8_t *out);

} // namespace flatfix::kernels
