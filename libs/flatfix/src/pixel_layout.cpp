/*
 * Maps a component count and bit depth to a pixel layout, reports each layout's pixel size and
 * largest component value, and adds whole images to a run of sums. AccumulateImages uses the
 * narrow sums when they are set and the wide ones otherwise. AddEach looks up the layout's kernel
 * once for that sum width and calls it once per image, stepping by imageBytes. None and Invalid
 * give size 0 and largest 0, and add nothing.
 */
#include "pixel_layout.h"

#include "kernels.h"

namespace flatfix {

Layout LayoutFor(uint16_t components, uint16_t bits)
{
    if (bits == 0)
        return Layout::None;
    if (components == 1) {
        if (bits == 8)
            return Layout::Mono8;
        // 10, 12 and 16 bits all share one 16-bit word per sample, so the depth does not change
        // how the pixel is read.
        if (bits == 10 || bits == 12 || bits == 16)
            return Layout::Mono16;
    } else if (components == 3) {
        if (bits == 8)
            return Layout::Rgb8;
        if (bits == 10)
            return Layout::Rgb10;
        if (bits == 12)
            return Layout::Rgb12;
    }
    return Layout::Invalid;
}

uint32_t BytesPerPixel(Layout layout)
{
    switch (layout) {
    case Layout::Mono8:
        return 1;
    case Layout::Mono16:
        return 2;
    case Layout::Rgb8:
    case Layout::Rgb10:
        // Both pack three components into one 32-bit word.
        return 4;
    case Layout::Rgb12:
        return 6;
    case Layout::None:
    case Layout::Invalid:
        break;
    }
    return 0;
}

uint32_t LargestSample(Layout layout)
{
    switch (layout) {
    case Layout::Mono8:
    case Layout::Rgb8:
        return 0xFF;
    case Layout::Mono16:
        // The word is read whole, so 0xFFFF holds even for 10- or 12-bit depths.
        return 0xFFFF;
    case Layout::Rgb10:
        return 0x3FF;
    case Layout::Rgb12:
        return 0xFFF;
    case Layout::None:
    case Layout::Invalid:
        break;
    }
    return 0;
}

namespace {

// The layout's loop for one kind of sum.
template<typename Sum> using AddImage = void (*)(const uint8_t *, uint32_t, Sum *);

template<typename Sum> AddImage<Sum> AddFor(Layout layout)
{
    switch (layout) {
    case Layout::Mono8:
        return kernels::AddMono8;
    case Layout::Mono16:
        return kernels::AddMono16;
    case Layout::Rgb8:
        return kernels::AddRgb8;
    case Layout::Rgb10:
        return kernels::AddRgb10;
    case Layout::Rgb12:
        return kernels::AddRgb12;
    case Layout::None:
    case Layout::Invalid:
        break;
    }
    return nullptr;
}

template<typename Sum>
void AddEach(Layout layout, const uint8_t *data, uint64_t imageBytes, uint32_t images,
    uint32_t width, Sum *sums)
{
    const AddImage<Sum> add = AddFor<Sum>(layout);
    // None and Invalid have no kernel, so the sums are left untouched.
    if (add == nullptr)
        return;
    for (uint32_t j = 0; j < images; ++j)
        add(data + j * imageBytes, width, sums);
}

} // namespace

void AccumulateImages(Layout layout, const uint8_t *data, uint64_t imageBytes, uint32_t images,
    uint32_t width, Sums sums)
{
    if (sums.narrow != nullptr)
        AddEach(layout, data, imageBytes, images, width, sums.narrow);
    else if (sums.wide != nullptr)
        AddEach(layout, data, imageBytes, images, width, sums.wide);
}

} // namespace flatfix
