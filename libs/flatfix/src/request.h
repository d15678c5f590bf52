// One CP_FFC call's records, checked and turned into what the computation needs.
#pragma once

#include "flatfix.h"
#include "pixel_layout.h"

#include <cstdint>

namespace flatfix {

// A coefficient format code (high byte width, low byte fraction bits) taken apart.
struct CoefficientFormat {
    uint16_t code = 0;
    uint32_t width = 0; // bits; 0 when the format is "none"
    uint32_t fraction = 0; // fraction bits
    uint32_t storageBytes = 0;
    uint32_t maximum = 0; // largest value the width holds
};

// One kind of input image (dark or light).
struct ImageInput {
    uint16_t bits = 0;
    Layout layout = Layout::None;
    const uint8_t *data = nullptr; // null when absent
    uint32_t size = 0; // bytes the caller says are readable at data
    uint64_t imageBytes = 0; // one image; 64-bit because width x 6 exceeds 32 bits
    uint32_t images = 0; // whole images in size; set by CountImages
    bool Present() const { return data != nullptr; }
};

struct Request {
    uint32_t width = 0;
    uint16_t components = 0;
    bool reset = false;
    ImageInput dark;
    ImageInput light;
    CoefficientFormat gain;
    CoefficientFormat offset;
    uint8_t *gainOut = nullptr; // null when no gains are written
    uint8_t *offsetOut = nullptr; // null when no offsets are written
    uint64_t count = 0; // components x lines x width; 64-bit: up to 3 x (2^32 - 1)
};

// Checks both records on their own (not against the current accumulation). Returns 0 and
// fills `request`, or CP_FFC_INVALID_PARAMETER.
int32_t ParseRequest(const tFFCIn &in, const tFFCOut &out, Request &request);

// Counts the whole images in each given buffer. Returns 0, CP_FFC_DARK_TOO_SMALL or
// CP_FFC_LIGHT_TOO_SMALL.
int32_t CountImages(Request &request);

} // namespace flatfix
