#include "pixel_layout.h"

namespace flatfix {
namespace {

inline uint32_t Load16(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

inline uint32_t Load32(const uint8_t *p)
{
    return Load16(p) | Load16(p + 2) << 16;
}

inline uint64_t Load48(const uint8_t *p)
{
    return static_cast<uint64_t>(Load32(p)) | static_cast<uint64_t>(Load16(p + 4)) << 32;
}

void AddMono8(const uint8_t *p, uint32_t width, uint64_t *sums)
{
    for (uint32_t x = 0; x < width; ++x)
        sums[x] += p[x];
}

void AddMono16(const uint8_t *p, uint32_t width, uint64_t *sums)
{
    for (uint32_t x = 0; x < width; ++x)
        sums[x] += Load16(p + 2 * size_t {x});
}

void AddRgb8(const uint8_t *p, uint32_t width, uint64_t *sums)
{
    for (uint32_t x = 0; x < width; ++x, p += 4, sums += 3) {
        sums[0] += p[2];
        sums[1] += p[1];
        sums[2] += p[0];
    }
}

void AddRgb10(const uint8_t *p, uint32_t width, uint64_t *sums)
{
    for (uint32_t x = 0; x < width; ++x, p += 4, sums += 3) {
        const uint32_t word = Load32(p);
        sums[0] += (word >> 20) & 0x3FF;
        sums[1] += (word >> 10) & 0x3FF;
        sums[2] += word & 0x3FF;
    }
}

void AddRgb12(const uint8_t *p, uint32_t width, uint64_t *sums)
{
    for (uint32_t x = 0; x < width; ++x, p += 6, sums += 3) {
        const uint64_t value = Load48(p);
        sums[0] += (value >> 24) & 0xFFF;
        sums[1] += (value >> 12) & 0xFFF;
        sums[2] += value & 0xFFF;
    }
}

} // namespace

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
        add = AddMono8;
        break;
    case Layout::Mono16:
        add = AddMono16;
        break;
    case Layout::Rgb8:
        add = AddRgb8;
        break;
    case Layout::Rgb10:
        add = AddRgb10;
        break;
    case Layout::Rgb12:
        add = AddRgb12;
        break;
    case Layout::None:
    case Layout::Invalid:
        return;
    }
    for (uint32_t j = 0; j < images; ++j)
        add(data + j * imageBytes, width, sums);
}

} // namespace flatfix
