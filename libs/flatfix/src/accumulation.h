// The process-wide flat-field accumulation: one sum per component for the dark and the
// light images fed since the last reset, and the parameters those images came with.
#pragma once

#include "buffer.h"
#include "flatfix.h"
#include "request.h"
#include "sums.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace flatfix {

class Accumulation {
public:
    // Whether `request` may be served: a call that adds to the current accumulation must
    // repeat its geometry, depths and formats.
    bool Accepts(const Request &request) const;

    // Adds the request's images (starting over on reset or when nothing is accumulated yet)
    // and computes statistics and coefficients. Returns the warning flags or
    // CP_FFC_OUT_OF_MEMORY, in which case nothing of the call was added.
    int32_t Add(const Request &request, tFFCOut &out);

private:
    bool StartOver(const Request &request);

    bool active_ = false;
    uint32_t width_ = 0;
    uint16_t components_ = 0;
    uint16_t darkBits_ = 0;
    uint16_t lightBits_ = 0;
    uint16_t gainFormat_ = 0;
    uint16_t offsetFormat_ = 0;
    uint64_t count_ = 0;
    // Image counts are 64-bit: each call may add up to 2^32 - 1 images.
    uint64_t darkImages_ = 0;
    uint64_t lightImages_ = 0;
    SumArray darkSums_;
    SumArray lightSums_;
    Buffer<uint16_t> response_; // scratch kept between calls so a call allocates nothing
};

} // namespace flatfix
