// Loops written with AVX-512 intrinsics where the compiler's own vectorisation falls
// short: 12-bit colour pixels added with byte permutes (its version of the six-byte stride
// stores component by component).
#pragma once

#include <cstdint>

namespace flatfix::kernels {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FLATFIX_HAVE_VBMI 1
// Whether the processor can run AddRgb12Vbmi (AVX-512 F, BW and VBMI).
bool HasVbmi();
void AddRgb12Vbmi(const uint8_t *p, uint32_t width, uint32_t *sums);

#endif

} // namespace flatfix::kernels
