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

void AccumulateImages(Layout layout, const uint8_t *data, uint64_t imageBytes, uint32_t images,
    uint32_t width, uint64_t *sums)
{
    void (*add)(const uint8_t *, uint32_t, uint64_t *) = nullptr;
    switch (layout) {
    case Layout::Mono8:
        add = kernels::AddMono8;
        break;
    case Layout::Mono16:
        add = kernels::AddMono16;
        break;
    case Layout::Rgb8:
        add = kernels::AddRgb8;
        break;
    case Layout::Rgb10:
        add = kernels::AddRgb10;
        break;
    case Layout::Rgb12:
        add = kernels::AddRgb12;
        break;
    case Layout::None:
    case Layout::Invalid:
        return;
    }
    for (uint32_t j = 0; j < images; ++j)
        add(data + j * imageBytes, width, sums);
}

} // namespace flatfix
