#include "avx512_kernels.h"

#ifdef FLATFIX_HAVE_VBMI

#include <array>
#include <immintrin.h>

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

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline void AddVector(
    const uint8_t *chunk, uint32_t *sums, int vector, __m512i mask12)
{
    const LanePlan &plan = kPlans[static_cast<size_t>(vector)];
    const __m512i bytes = _mm512_loadu_si512(chunk + kLoadOffset[static_cast<size_t>(vector)]);
    const __m512i order = _mm512_loadu_si512(plan.bytes.data());
    const __m512i shifts = _mm512_loadu_si512(plan.shifts.data());
    __m512i values = _mm512_maskz_permutexvar_epi8(kLowHalves, order, bytes);
    // The zero-masked shift: GCC 12 warns about the plain one's undefined merge source.
    values = _mm512_and_si512(_mm512_maskz_srlv_epi32(0xFFFF, values, shifts), mask12);
    uint32_t *out = sums + 16 * vector;
    _mm512_storeu_si512(out, _mm512_add_epi32(_mm512_loadu_si512(out), values));
}

} // namespace

bool HasVbmi()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vbmi");
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void AddRgb12Vbmi(
    const uint8_t *p, uint32_t width, uint32_t *sums)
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

} // namespace flatfix::kernels

#endif
