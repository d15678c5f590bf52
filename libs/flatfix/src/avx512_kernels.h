// Loops written with AVX-512 intrinsics where the compiler's own vectorisation falls
// short: 12-bit colour pixels added with byte permutes (its version of the six-byte stride
// stores component by component), and the one-pass sweep (it multiplies the 32-bit
// averages in 64-bit lanes and spills its many running ranges).
#pragma once

#include "kernels.h"

#include <cstdint>

namespace flatfix::kernels {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FLATFIX_HAVE_AVX512 1
// Whether the processor can run SweepNarrowPairAvx512 and GainsOverResponsesAvx512
// (AVX-512 F and BW).
bool HasAvx512();
// SweepNarrowPair, with the same results.
bool SweepNarrowPairAvx512(const uint32_t *darkSums, const uint32_t *lightSums, uint32_t n,
    NarrowDivision dark, NarrowDivision light, Word16 *response, RunStatistics &stats,
    uint8_t *offsets, unsigned offsetBytes, uint32_t maximum);

// Whether the processor can run AddRgb12Vbmi (AVX-512 F, BW and VBMI).
bool HasVbmi();
void AddRgb12Vbmi(const uint8_t *p, uint32_t width, uint32_t *sums);

// The gains of GainsOverResponses, responses in the given bins of 64 values (bins[w]
// covers 64 x bins[w] onwards; at most eight) looked up by word permutes from `tables`
// (64 entries a bin), any other response and 0 from `gains`. `clampedBelow`: responses
// from 1 up to it were clamped. Returns whether any component's gain was.
bool GainsOverResponsesAvx512(uint8_t *responses, uint64_t count, const uint32_t *gains,
    const uint16_t *tables, const uint16_t *bins, unsigned binCount, uint32_t clampedBelow);
#endif

} // namespace flatfix::kernels
