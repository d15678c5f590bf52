#include "kernels.h"

#include "avx512_kernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Function clones need the loader's indirect functions (glibc on x86-64); elsewhere, and
// under the fuzzer's instrumentation, one baseline build of each loop serves.
#if defined(__x86_64__) && defined(__gnu_linux__) && !defined(FLATFIX_NO_CLONES)
#define FLATFIX_CLONES __attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#else
#define FLATFIX_CLONES
#endif

#define ALWAYS_INLINE inline __attribute__((always_inline))

namespace flatfix::kernels {
namespace {

constexpr uint32_t kMask12 = 0xFFF;

// Words at any address of a byte buffer. Plain loads and stores of these (rather than
// memcpy) let the compiler vectorise the loops around them.
typedef uint16_t __attribute__((may_alias, aligned(1))) Unaligned16;
typedef uint32_t __attribute__((may_alias, aligned(1))) Unaligned32;

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

inline uint32_t Load16(const uint8_t *p)
{
    if constexpr (kLittleEndian)
        return *reinterpret_cast<const Unaligned16 *>(p);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

inline uint32_t Load32(const uint8_t *p)
{
    if constexpr (kLittleEndian)
        return *reinterpret_cast<const Unaligned32 *>(p);
    return Load16(p) | Load16(p + 2) << 16;
}

// The low 40 bits of a 48-bit value: the three 12-bit components lie in the low 36.
inline uint64_t Load40(const uint8_t *p)
{
    return static_cast<uint64_t>(Load32(p)) | static_cast<uint64_t>(p[4]) << 32;
}

inline void StoreLittleEndian16(uint8_t *p, uint32_t value)
{
    if constexpr (kLittleEndian) {
        *reinterpret_cast<Unaligned16 *>(p) = static_cast<uint16_t>(value);
    } else {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
    }
}

// The loops for both widths of sum, inlined into each of the clones below.
template<typename Sum>
ALWAYS_INLINE void Mono8(const uint8_t *__restrict p, uint32_t width, Sum *__restrict sums)
{
    for (uint32_t x = 0; x < width; ++x)
        sums[x] += p[x];
}

template<typename Sum>
ALWAYS_INLINE void Mono16(const uint8_t *__restrict p, uint32_t width, Sum *__restrict sums)
{
    for (uint32_t x = 0; x < width; ++x)
        sums[x] += Load16(p + 2 * size_t {x});
}

template<typename Sum>
ALWAYS_INLINE void Rgb8(const uint8_t *__restrict p, uint32_t width, Sum *__restrict sums)
{
    for (uint32_t x = 0; x < width; ++x, p += 4, sums += 3) {
        sums[0] += p[2];
        sums[1] += p[1];
        sums[2] += p[0];
    }
}

template<typename Sum>
ALWAYS_INLINE void Rgb10(const uint8_t *__restrict p, uint32_t width, Sum *__restrict sums)
{
    for (size_t x = 0; x < width; ++x) {
        const uint32_t word = Load32(p + 4 * x);
        sums[3 * x] += (word >> 20) & 0x3FF;
        sums[3 * x + 1] += (word >> 10) & 0x3FF;
        sums[3 * x + 2] += word & 0x3FF;
    }
}

// A pixel is three 16-bit words: read that way, the loop has a stride of three elements,
// which the vectoriser handles (six bytes a pixel it does not).
template<typename Sum>
ALWAYS_INLINE void Rgb12(const uint8_t *__restrict p, uint32_t width, Sum *__restrict sums)
{
    if constexpr (kLittleEndian) {
        const auto *words = reinterpret_cast<const Unaligned16 *>(p);
        for (size_t x = 0; x < width; ++x) {
            const uint32_t w0 = words[3 * x], w1 = words[3 * x + 1], w2 = words[3 * x + 2];
            sums[3 * x] += ((w1 >> 8) | (w2 << 8)) & 0xFFF;
            sums[3 * x + 1] += ((w0 >> 12) | (w1 << 4)) & 0xFFF;
            sums[3 * x + 2] += w0 & 0xFFF;
        }
        return;
    }
    for (size_t x = 0; x < width; ++x) {
        const uint64_t value = Load40(p + 6 * x);
        sums[3 * x] += (value >> 24) & 0xFFF;
        sums[3 * x + 1] += (value >> 12) & 0xFFF;
        sums[3 * x + 2] += value & 0xFFF;
    }
}

template<typename Sum>
ALWAYS_INLINE void Average(const Sum *sums, uint32_t n, unsigned left, unsigned right,
    uint64_t magic, unsigned shift, uint32_t *averages)
{
    for (uint32_t i = 0; i < n; ++i) {
        const auto numerator = static_cast<uint32_t>((uint64_t {sums[i]} << left) >> right);
        averages[i] = static_cast<uint32_t>((numerator * magic) >> shift);
    }
}

} // namespace

#define FLATFIX_ADD_KERNEL(name, body)                                                             \
    FLATFIX_CLONES void name(const uint8_t *p, uint32_t width, uint32_t *sums)                     \
    {                                                                                              \
        body(p, width, sums);                                                                      \
    }                                                                                              \
    FLATFIX_CLONES void name(const uint8_t *p, uint32_t width, uint64_t *sums)                     \
    {                                                                                              \
        body(p, width, sums);                                                                      \
    }

FLATFIX_ADD_KERNEL(AddMono8, Mono8)
FLATFIX_ADD_KERNEL(AddMono16, Mono16)
FLATFIX_ADD_KERNEL(AddRgb8, Rgb8)
FLATFIX_ADD_KERNEL(AddRgb10, Rgb10)
FLATFIX_CLONES void AddRgb12(const uint8_t *p, uint32_t width, uint64_t *sums)
{
    Rgb12(p, width, sums);
}

namespace {
FLATFIX_CLONES void AddRgb12Portable(const uint8_t *p, uint32_t width, uint32_t *sums)
{
    Rgb12(p, width, sums);
}
} // namespace

void AddRgb12(const uint8_t *p, uint32_t width, uint32_t *sums)
{
#ifdef FLATFIX_HAVE_AVX512
    static const bool vbmi = HasVbmi();
    if (vbmi) {
        AddRgb12Vbmi(p, width, sums);
        return;
    }
#endif
    AddRgb12Portable(p, width, sums);
}

// 32-bit sums are shifted in 32-bit lanes (the caller's bound keeps them below 2^31) and
// multiplied as 32 x 32 bits: twice the lanes of the 64-bit form.
FLATFIX_CLONES void AverageNarrow(const uint32_t *sums, uint32_t n, unsigned left, unsigned right,
    uint64_t magic, unsigned shift, uint32_t *averages)
{
    const auto magic32 = static_cast<uint32_t>(magic);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t numerator = (sums[i] << left) >> right;
        averages[i] = static_cast<uint32_t>((uint64_t {numerator} * magic32) >> shift);
    }
}

FLATFIX_CLONES void AverageNarrow(const uint64_t *sums, uint32_t n, unsigned left, unsigned right,
    uint64_t magic, unsigned shift, uint32_t *averages)
{
    Average(sums, n, left, right, magic, shift, averages);
}

namespace {

// The running ranges of a sweep, in locals the vectoriser can keep in registers. Written
// with selects instead of branches, so the loops around it vectorise whole.
struct Running {
    uint32_t darkMin, darkMax, lightMin, lightMax;
    uint32_t responseMin, responseMax, validDarkMin, validDarkMax;
    uint32_t darkSum = 0, lightSum = 0, responseSum = 0, validDarkSum = 0, validCount = 0;

    explicit Running(const RunStatistics &stats)
        : darkMin(stats.dark.min)
        , darkMax(stats.dark.max)
        , lightMin(stats.light.min)
        , lightMax(stats.light.max)
        , responseMin(stats.response.min)
        , responseMax(stats.response.max)
        , validDarkMin(stats.validDark.min)
        , validDarkMax(stats.validDark.max)
    {
    }

    // Adds one dark and light average; returns their response (light - dark at 12 bits,
    // 0 where the light is below the dark).
    ALWAYS_INLINE uint32_t Add(uint32_t d, uint32_t l)
    {
        darkMin = std::min(darkMin, d);
        darkMax = std::max(darkMax, d);
        darkSum += d;
        lightMin = std::min(lightMin, l);
        lightMax = std::max(lightMax, l);
        lightSum += l;

        // valid: all ones when the light is not below the dark.
        const uint32_t d12 = d & kMask12, l12 = l & kMask12;
        const int32_t difference = static_cast<int32_t>(l12) - static_cast<int32_t>(d12);
        const uint32_t valid = ~static_cast<uint32_t>(difference >> 31);
        const uint32_t r = static_cast<uint32_t>(difference) & valid;
        responseMin = std::min(responseMin, r | ~valid);
        responseMax = std::max(responseMax, r);
        responseSum += r;
        validDarkMin = std::min(validDarkMin, d12 | ~valid);
        validDarkMax = std::max(validDarkMax, d12 & valid);
        validDarkSum += d12 & valid;
        validCount += valid & 1;
        return r;
    }

    void Store(RunStatistics &stats) const
    {
        stats.dark = {darkMin, darkMax, darkSum};
        stats.light = {lightMin, lightMax, lightSum};
        stats.response = {responseMin, responseMax, responseSum};
        stats.validDark = {validDarkMin, validDarkMax, validDarkSum};
        stats.valid = validCount;
    }
};

} // namespace

FLATFIX_CLONES void SweepStatistics(
    const uint32_t *dark, const uint32_t *light, uint32_t n, Word16 *response, RunStatistics &stats)
{
    Running running(stats);
    for (uint32_t i = 0; i < n; ++i)
        response[i] = static_cast<uint16_t>(running.Add(dark[i], light[i]));
    running.Store(stats);
}

namespace {

ALWAYS_INLINE uint32_t AverageOf(uint32_t sum, NarrowDivision d)
{
    const uint32_t numerator = (sum << d.left) >> d.right;
    return static_cast<uint32_t>((uint64_t {numerator} * d.magic) >> d.shift);
}

// SweepStatistics with the averaging before it and the offsets after it in the same loop,
// for offsets of OffsetBytes bytes (0: none).
template<unsigned OffsetBytes>
ALWAYS_INLINE bool SweepPair(const uint32_t *__restrict darkSums,
    const uint32_t *__restrict lightSums, uint32_t n, NarrowDivision darkDivision,
    NarrowDivision lightDivision, Word16 *__restrict response, RunStatistics &stats,
    uint8_t *__restrict offsets, uint32_t maximum)
{
    Running running(stats);
    uint32_t largest = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t d = AverageOf(darkSums[i], darkDivision);
        const uint32_t l = AverageOf(lightSums[i], lightDivision);
        response[i] = static_cast<uint16_t>(running.Add(d, l));
        if constexpr (OffsetBytes == 1) {
            largest = std::max(largest, d);
            offsets[i] = static_cast<uint8_t>(std::min(d, maximum));
        } else if constexpr (OffsetBytes == 2) {
            largest = std::max(largest, d);
            StoreLittleEndian16(offsets + 2 * size_t {i}, std::min(d, maximum));
        }
    }
    running.Store(stats);
    return largest > maximum;
}

FLATFIX_CLONES bool SweepPairNoOffsets(const uint32_t *darkSums, const uint32_t *lightSums,
    uint32_t n, NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats)
{
    return SweepPair<0>(darkSums, lightSums, n, dark, light, response, stats, nullptr, 0);
}

FLATFIX_CLONES bool SweepPairOffsets8(const uint32_t *darkSums, const uint32_t *lightSums,
    uint32_t n, NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, uint32_t maximum)
{
    return SweepPair<1>(darkSums, lightSums, n, dark, light, response, stats, offsets, maximum);
}

FLATFIX_CLONES bool SweepPairOffsets16(const uint32_t *darkSums, const uint32_t *lightSums,
    uint32_t n, NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, uint32_t maximum)
{
    return SweepPair<2>(darkSums, lightSums, n, dark, light, response, stats, offsets, maximum);
}

} // namespace

bool SweepNarrowPair(const uint32_t *darkSums, const uint32_t *lightSums, uint32_t n,
    NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, unsigned offsetBytes, uint32_t maximum)
{
#ifdef FLATFIX_HAVE_AVX512
    static const bool avx512 = HasAvx512();
    if (avx512)
        return SweepNarrowPairAvx512(
            darkSums, lightSums, n, dark, light, response, stats, offsets, offsetBytes, maximum);
#endif
    return SweepNarrowPairPortable(
        darkSums, lightSums, n, dark, light, response, stats, offsets, offsetBytes, maximum);
}

bool SweepNarrowPairPortable(const uint32_t *darkSums, const uint32_t *lightSums, uint32_t n,
    NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, unsigned offsetBytes, uint32_t maximum)
{
    if (offsets == nullptr)
        return SweepPairNoOffsets(darkSums, lightSums, n, dark, light, response, stats);
    if (offsetBytes == 1)
        return SweepPairOffsets8(
            darkSums, lightSums, n, dark, light, response, stats, offsets, maximum);
    return SweepPairOffsets16(
        darkSums, lightSums, n, dark, light, response, stats, offsets, maximum);
}

// The largest value seen tells whether any was limited: a reduction that vectorises.
FLATFIX_CLONES bool StoreOffsets8(
    const uint32_t *__restrict dark, uint32_t n, uint32_t maximum, uint8_t *__restrict out)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < n; ++i) {
        largest = std::max(largest, dark[i]);
        out[i] = static_cast<uint8_t>(std::min(dark[i], maximum));
    }
    return largest > maximum;
}

FLATFIX_CLONES bool StoreOffsets16(
    const uint32_t *__restrict dark, uint32_t n, uint32_t maximum, uint8_t *__restrict out)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < n; ++i) {
        largest = std::max(largest, dark[i]);
        StoreLittleEndian16(out + 2 * i, std::min(dark[i], maximum));
    }
    return largest > maximum;
}

// Divided in double precision, which vectorises where integer division does not, and is
// exact here: a quotient below 2^27 of a divisor below 2^12 is at least 1/4096 away from
// the next integer unless it is one, far more than its rounding error, so truncating the
// correctly rounded quotient gives the integer quotient.
FLATFIX_CLONES void GainTable(uint32_t target, uint32_t first, uint32_t last, uint32_t maximum,
    uint32_t mark, uint32_t *gains)
{
    const auto numerator = static_cast<double>(target);
    for (uint32_t r = first; r <= last; ++r) {
        const auto gain = static_cast<uint32_t>(numerator / static_cast<double>(r));
        gains[r] = gain > maximum ? maximum | mark : gain;
    }
}

// The table look-up stays scalar: measured on AVX-512 hardware, gathers were half as fast
// as the loads the compiler makes of it.
FLATFIX_CLONES uint32_t GainsInPlace(
    uint8_t *responses, uint64_t count, const uint32_t *__restrict gains)
{
    auto *words = reinterpret_cast<Word16 *>(responses);
    uint32_t marks = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t entry = gains[words[i]];
        marks |= entry;
        StoreLittleEndian16(responses + 2 * i, entry);
    }
    return marks;
}

// Flat-field responses crowd in a few narrow groups (the target is uniform; a colour
// camera's components make one group each, shading and sensitivity spread them by some per
// cent), so most fall in a few bins of 64 values. A sample of the responses picks the
// fullest bins; their components are looked up with word permutes, 32 at a time, instead of
// one table load each. When the sample finds the responses too spread for eight bins, the
// plain look-up serves.
bool GainsOverResponses(uint8_t *responses, uint64_t count, const uint32_t *gains, uint32_t first,
    uint32_t last, uint32_t mark)
{
#ifdef FLATFIX_HAVE_AVX512
    static const bool avx512 = HasAvx512();
    if (avx512) {
        constexpr unsigned kBins = 64, kMostBins = 8, kSamples = 512;
        const auto *words = reinterpret_cast<const Word16 *>(responses);
        // A stride prime to 2 and 3 visits every component of a colour pixel alike.
        uint64_t stride = std::max<uint64_t>(1, count / kSamples);
        while (stride % 2 == 0 || stride % 3 == 0)
            ++stride;
        uint32_t histogram[kBins] = {};
        uint32_t sampled = 0;
        for (uint64_t i = 0; i < count; i += stride) {
            const uint32_t r = words[i];
            if (r != 0) {
                ++histogram[r >> 6];
                ++sampled;
            }
        }
        uint16_t bins[kMostBins];
        unsigned binCount = 0;
        uint32_t covered = 0;
        while (binCount < kMostBins) {
            const auto fullest
                = static_cast<uint16_t>(std::max_element(histogram, histogram + kBins) - histogram);
            if (histogram[fullest] == 0)
                break;
            covered += histogram[fullest];
            histogram[fullest] = 0;
            bins[binCount++] = fullest;
        }
        // Worth it when nearly every group of 32 stays in the bins.
        if (uint64_t {covered} * 1000 >= uint64_t {sampled} * 998) {
            uint16_t tables[kMostBins * 64];
            for (unsigned w = 0; w < binCount; ++w)
                for (uint32_t j = 0; j < 64; ++j) {
                    const uint32_t r = bins[w] * 64u + j;
                    tables[w * 64 + j]
                        = static_cast<uint16_t>(r >= first && r <= last ? gains[r] : 0);
                }
            // Gains fall as responses rise: the marked ones are those below the first
            // unmarked.
            uint32_t clampedBelow = first;
            while (clampedBelow <= last && (gains[clampedBelow] & mark) != 0)
                ++clampedBelow;
            return GainsOverResponsesAvx512(
                responses, count, gains, tables, bins, binCount, clampedBelow);
        }
    }
#endif
    (void)first;
    (void)last;
    return (GainsInPlace(responses, count, gains) & mark) != 0;
}

} // namespace flatfix::kernels
