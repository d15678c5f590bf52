#include "avx512_kernels.h"

#ifdef FLATFIX_HAVE_AVX512

#include <array>
#include <immintrin.h>

// GCC 12's intrinsics pass an undefined vector as the merge source of unmasked forms,
// which its flow analysis reports as uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define FLATFIX_AVX512 __attribute__((target("avx512f,avx512bw")))
#define FLATFIX_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace flatfix::kernels {
namespace {

// Sixteen pixels (96 bytes) give 48 sums, three vectors of sixteen. Each vector's bytes
// come from one 64-byte load at kLoadOffset[j]; lane l of vector j is component
// i = 16 j + l, of pixel i / 3: the first component (bits 24-35 of the pixel's 48-bit
// value) from bytes 3 and 4, the second (bits 12-23) from bytes 1 and 2 shifted down by 4,
// the third (bits 0-11) from bytes 0 and 1.
constexpr std::array<int, 3> kLoadOffset {0, 16, 32};

struct LanePlan {
    std::array<uint8_t, 64> bytes {};
    std::array<uint32_t, 16> shifts {};
};

constexpr LanePlan Plan(int vector)
{
    LanePlan plan;
    for (int lane = 0; lane < 16; ++lane) {
        const int i = 16 * vector + lane;
        const int pixel = 6 * (i / 3);
        const int component = i % 3;
        const int first = pixel + (component == 0 ? 3 : component == 1 ? 1 : 0);
        const int at = first - kLoadOffset[static_cast<size_t>(vector)];
        plan.bytes[static_cast<size_t>(4 * lane)] = static_cast<uint8_t>(at);
        plan.bytes[static_cast<size_t>(4 * lane + 1)] = static_cast<uint8_t>(at + 1);
        plan.shifts[static_cast<size_t>(lane)] = component == 1 ? 4 : 0;
    }
    return plan;
}

constexpr std::array<LanePlan, 3> kPlans {Plan(0), Plan(1), Plan(2)};

// The low two bytes of every 32-bit lane.
constexpr __mmask64 kLowHalves = 0x3333333333333333ull;

FLATFIX_VBMI inline void AddVector(const uint8_t *chunk, uint32_t *sums, int vector, __m512i mask12)
{
    const LanePlan &plan = kPlans[static_cast<size_t>(vector)];
    const __m512i bytes = _mm512_loadu_si512(chunk + kLoadOffset[static_cast<size_t>(vector)]);
    const __m512i order = _mm512_loadu_si512(plan.bytes.data());
    const __m512i shifts = _mm512_loadu_si512(plan.shifts.data());
    __m512i values = _mm512_maskz_permutexvar_epi8(kLowHalves, order, bytes);
    values = _mm512_and_si512(_mm512_srlv_epi32(values, shifts), mask12);
    uint32_t *out = sums + 16 * vector;
    _mm512_storeu_si512(out, _mm512_add_epi32(_mm512_loadu_si512(out), values));
}

} // namespace

bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

bool HasVbmi()
{
    return HasAvx512() && __builtin_cpu_supports("avx512vbmi");
}

FLATFIX_VBMI void AddRgb12Vbmi(const uint8_t *p, uint32_t width, uint32_t *sums)
{
    const __m512i mask12 = _mm512_set1_epi32(0xFFF);
    uint32_t x = 0;
    for (; width - x >= 16; x += 16, p += 96, sums += 48) {
        AddVector(p, sums, 0, mask12);
        AddVector(p, sums, 1, mask12);
        AddVector(p, sums, 2, mask12);
    }
    for (; x < width; ++x, p += 6, sums += 3) {
        const uint32_t low = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8
            | static_cast<uint32_t>(p[2]) << 16;
        const uint32_t high = static_cast<uint32_t>(p[3]) | static_cast<uint32_t>(p[4]) << 8;
        sums[0] += high & 0xFFF;
        sums[1] += (low >> 12) & 0xFFF;
        sums[2] += low & 0xFFF;
    }
}

namespace {

// Sixteen 32-bit averages of 32-bit sums: the two halves of each 64-bit lane multiplied
// apart (32 x 32 -> 64 bits). The numerators are doubled and the shifts lengthened by one,
// which leaves the quotients unchanged but lets the odd lanes' products be shifted
// straight into their high halves (every shift is then at least 32).
struct Divide16 {
    __m128i right;
    __m128i left; // plus the doubling
    bool shiftsRight;
    __m512i magic;
    __m128i evenShift;
    __m128i oddShift;

    FLATFIX_AVX512 explicit Divide16(const NarrowDivision &d)
        : right(_mm_cvtsi32_si128(static_cast<int>(d.right)))
        , left(_mm_cvtsi32_si128(static_cast<int>(d.left + 1)))
        , shiftsRight(d.right != 0)
        , magic(_mm512_set1_epi64(d.magic))
        , evenShift(_mm_cvtsi32_si128(static_cast<int>(d.shift + 1)))
        , oddShift(_mm_cvtsi32_si128(static_cast<int>(d.shift + 1 - 32)))
    {
    }

    // The sums' shifted values are below 2^31, so doubled they still fit 32 bits.
    FLATFIX_AVX512 __m512i operator()(__m512i sums) const
    {
        const __m512i shifted = shiftsRight ? _mm512_srl_epi32(sums, right) : sums;
        const __m512i numerator = _mm512_sll_epi32(shifted, left);
        const __m512i even = _mm512_srl_epi64(_mm512_mul_epu32(numerator, magic), evenShift);
        const __m512i odd
            = _mm512_srl_epi64(_mm512_mul_epu32(_mm512_srli_epi64(numerator, 32), magic), oddShift);
        return _mm512_mask_blend_epi32(0xAAAA, even, odd);
    }
};

struct Ranges16 {
    __m512i min;
    __m512i max;
    __m512i sum;

    FLATFIX_AVX512 static Ranges16 From(const RunRange &range)
    {
        return {_mm512_set1_epi32(static_cast<int>(range.min)),
            _mm512_set1_epi32(static_cast<int>(range.max)), _mm512_setzero_si512()};
    }
    // Adds the lanes of `low` to the minimum, of `high` to the maximum, of `add` to the sum.
    FLATFIX_AVX512 void Add(__m512i low, __m512i high, __m512i add)
    {
        min = _mm512_min_epu32(min, low);
        max = _mm512_max_epu32(max, high);
        sum = _mm512_add_epi32(sum, add);
    }
    FLATFIX_AVX512 RunRange Reduce() const
    {
        return {_mm512_reduce_min_epu32(min), _mm512_reduce_max_epu32(max),
            static_cast<uint32_t>(_mm512_reduce_add_epi32(sum))};
    }
};

} // namespace

FLATFIX_AVX512 bool SweepNarrowPairAvx512(const uint32_t *darkSums, const uint32_t *lightSums,
    uint32_t n, NarrowDivision darkDivision, NarrowDivision lightDivision, Word16 *response,
    RunStatistics &stats, uint8_t *offsets, unsigned offsetBytes, uint32_t maximum)
{
    Ranges16 dark = Ranges16::From(stats.dark), light = Ranges16::From(stats.light);
    Ranges16 responses = Ranges16::From(stats.response);
    Ranges16 validDark = Ranges16::From(stats.validDark);
    const __m512i mask12 = _mm512_set1_epi32(0xFFF);
    const __m512i ones = _mm512_set1_epi32(-1);
    const __m512i limit = _mm512_set1_epi32(static_cast<int>(maximum));
    __m512i largest = _mm512_setzero_si512();
    const Divide16 averageDark(darkDivision), averageLight(lightDivision);
    uint32_t validCount = 0;
    uint32_t i = 0;
    for (; n - i >= 16; i += 16) {
        const __m512i d = averageDark(_mm512_loadu_si512(darkSums + i));
        const __m512i l = averageLight(_mm512_loadu_si512(lightSums + i));
        dark.Add(d, d, d);
        light.Add(l, l, l);

        // Valid where the light is not below the dark, at 12 bits.
        const __m512i d12 = _mm512_and_si512(d, mask12), l12 = _mm512_and_si512(l, mask12);
        const __mmask16 valid = _mm512_cmpge_epi32_mask(l12, d12);
        const __m512i r = _mm512_maskz_sub_epi32(valid, l12, d12);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(response + i), _mm512_cvtepi32_epi16(r));
        responses.Add(_mm512_mask_blend_epi32(valid, ones, r), r, r);
        const __m512i validD12 = _mm512_maskz_mov_epi32(valid, d12);
        validDark.Add(_mm512_mask_blend_epi32(valid, ones, d12), validD12, validD12);
        validCount += static_cast<uint32_t>(__builtin_popcount(valid));

        if (offsets == nullptr)
            continue;
        largest = _mm512_max_epu32(largest, d);
        const __m512i offset = _mm512_min_epu32(d, limit);
        if (offsetBytes == 1)
            _mm_storeu_si128(
                reinterpret_cast<__m128i *>(offsets + i), _mm512_cvtepi32_epi8(offset));
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(offsets + 2 * size_t {i}),
                _mm512_cvtepi32_epi16(offset));
    }
    stats.dark = dark.Reduce();
    stats.light = light.Reduce();
    stats.response = responses.Reduce();
    stats.validDark = validDark.Reduce();
    const bool limited = _mm512_reduce_max_epu32(largest) > maximum;
    if (i == n) {
        stats.valid = validCount;
        return limited;
    }
    // The last few components through the portable loop, on top of the ranges so far.
    RunStatistics tail = stats;
    const bool tailLimited = SweepNarrowPairPortable(darkSums + i, lightSums + i, n - i,
        darkDivision, lightDivision, response + i, tail,
        offsets != nullptr ? offsets + size_t {i} * offsetBytes : nullptr, offsetBytes, maximum);
    stats.dark = {tail.dark.min, tail.dark.max, stats.dark.sum + tail.dark.sum};
    stats.light = {tail.light.min, tail.light.max, stats.light.sum + tail.light.sum};
    stats.response = {tail.response.min, tail.response.max, stats.response.sum + tail.response.sum};
    stats.validDark
        = {tail.validDark.min, tail.validDark.max, stats.validDark.sum + tail.validDark.sum};
    stats.valid = validCount + tail.valid;
    return limited || tailLimited;
}

FLATFIX_AVX512 bool GainsOverResponsesAvx512(uint8_t *responses, uint64_t count,
    const uint32_t *gains, const uint16_t *tables, const uint16_t *bins, unsigned binCount,
    uint32_t clampedBelow)
{
    __m512i low[8], high[8], binOf[8];
    for (unsigned w = 0; w < binCount; ++w) {
        low[w] = _mm512_loadu_si512(tables + 64 * w);
        high[w] = _mm512_loadu_si512(tables + 64 * w + 32);
        binOf[w] = _mm512_set1_epi16(static_cast<short>(bins[w]));
    }
    const __m512i unity = _mm512_set1_epi16(static_cast<short>(gains[0]));
    const __m512i clampLimit = _mm512_set1_epi16(static_cast<short>(clampedBelow));
    const __m512i zero = _mm512_setzero_si512();
    auto *words = reinterpret_cast<Word16 *>(responses);
    __mmask32 clamped = 0;
    bool scalarClamped = false;
    uint64_t i = 0;
    for (; count - i >= 32; i += 32) {
        const __m512i r = _mm512_loadu_si512(words + i);
        const __m512i bin = _mm512_srli_epi16(r, 6);
        const __mmask32 some = _mm512_cmpneq_epi16_mask(r, zero);
        clamped |= _mm512_mask_cmplt_epu16_mask(some, r, clampLimit);
        // Each bin's lanes from its pair of table registers (the permute reads the low six
        // bits of the response); lanes of response 0 keep the gain of 0.
        __m512i result = unity;
        __mmask32 covered = static_cast<__mmask32>(~some);
        for (unsigned w = 0; w < binCount; ++w) {
            const __mmask32 lanes = _mm512_mask_cmpeq_epi16_mask(some, bin, binOf[w]);
            result = _mm512_mask_mov_epi16(
                result, lanes, _mm512_permutex2var_epi16(low[w], r, high[w]));
            covered |= lanes;
        }
        if (covered == 0xFFFFFFFFu) {
            _mm512_storeu_si512(words + i, result);
            continue;
        }
        // A response in no bin (a weak or hot pixel): this group from the table.
        for (uint64_t j = i; j < i + 32; ++j)
            words[j] = static_cast<uint16_t>(gains[words[j]]);
    }
    for (; i < count; ++i) {
        const uint16_t r = words[i];
        scalarClamped |= r != 0 && r < clampedBelow;
        words[i] = static_cast<uint16_t>(gains[r]);
    }
    return clamped != 0 || scalarClamped;
}

} // namespace flatfix::kernels

#endif
