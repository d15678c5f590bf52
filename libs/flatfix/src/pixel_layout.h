// The raw pixel layouts a camera line may come in, and adding one image to an accumulator.
// Buffers are read byte-wise: callers map files at arbitrary offsets, so nothing is aligned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sums.h"

namespace flatfix {

enum class Layout : uint8_t {
    None, // no image of this kind
    Mono8,
    Mono16, // 10, 12 or 16 significant bits in a 16-bit word
    Rgb8, // 32-bit word, 8 bits per component
    Rgb10, // 32-bit word, 10 bits per component
    Rgb12, // 48-bit value in three 16-bit words
    Invalid,
};

// The layout for a component count and a bit depth; Invalid when no layout carries them.
Layout LayoutFor(uint16_t components, uint16_t bits);

// Bytes one pixel takes in `layout` (0 for None and Invalid).
uint32_t BytesPerPixel(Layout layout);

// Largest value one component can take in `layout` (a 16-bit word is read whole).
uint32_t LargestSample(Layout layout);

// Adds every component of `images` consecutive images of `width` pixels to `sums`
// (width x components entries).
void AccumulateImages(Layout layout, const uint8_t *data, uint64_t imageBytes, uint32_t images,
    uint32_t width, Sums sums);

} // namespace flatfix
