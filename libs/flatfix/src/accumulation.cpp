#include "accumulation.h"

#include "coefficients.h"

#include <algorithm>

namespace flatfix {
namespace {

// Pixels per run: the run's sums (up to 2 x 3 x 8 bytes a pixel) stay in the first-level cache.
constexpr uint32_t kRunPixels = 256;

// Asks for the caller's next run of pixels while this run's sums are averaged: the images
// usually come straight from another thread or from the page cache, not from this
// processor's caches, and a run is too short for the hardware to see the stream coming.
void PrefetchNextRun(const ImageInput &image, uint32_t first, uint32_t pixelBytes, uint32_t width)
{
    if (!image.Present() || image.images != 1 || first >= width)
        return;
    const uint32_t pixels = std::min(kRunPixels, width - first);
    const uint8_t *begin = image.data + uint64_t {first} * pixelBytes;
    const uint8_t *end = begin + uint64_t {pixels} * pixelBytes;
    for (const uint8_t *line = begin; line < end; line += 64)
        __builtin_prefetch(line);
}

} // namespace

bool Accumulation::Accepts(const Request &request) const
{
    if (request.reset || !active_)
        return true;
    // The component count is checked too: the sums are laid out by it.
    return request.width == width_ && request.components == components_
        && request.dark.bits == darkBits_ && request.light.bits == lightBits_
        && request.gain.code == gainFormat_ && request.offset.code == offsetFormat_;
}

bool Accumulation::StartOver(const Request &request)
{
    const uint64_t count = request.count;
    const bool dark = request.dark.Present();
    const bool light = request.light.Present();
    if (active_ && count == count_ && dark == darkSums_.Present()
        && light == lightSums_.Present()) {
        // Same shape: zero in place instead of giving the memory back and asking again.
        darkSums_.Zero();
        lightSums_.Zero();
    } else {
        // Only the sums this accumulation uses; everything is in hand before anything changes.
        SumArray darkSums, lightSums;
        Buffer<uint16_t> response(ZeroedArray<uint16_t>(count));
        if ((dark && !darkSums.Allocate(count)) || (light && !lightSums.Allocate(count))
            || !response)
            return false;
        darkSums_ = std::move(darkSums);
        lightSums_ = std::move(lightSums);
        response_ = std::move(response);
    }
    active_ = true;
    width_ = request.width;
    components_ = request.components;
    darkBits_ = request.dark.bits;
    lightBits_ = request.light.bits;
    gainFormat_ = request.gain.code;
    offsetFormat_ = request.offset.code;
    count_ = count;
    darkImages_ = 0;
    lightImages_ = 0;
    return true;
}

int32_t Accumulation::Add(const Request &request, tFFCOut &out)
{
    if ((request.reset || !active_) && !StartOver(request))
        return CP_FFC_OUT_OF_MEMORY;
    if (!darkSums_.MakeRoom(darkImages_, request.dark.images, LargestSample(request.dark.layout))
        || !lightSums_.MakeRoom(
            lightImages_, request.light.images, LargestSample(request.light.layout)))
        return CP_FFC_OUT_OF_MEMORY;

    const ImageInput &dark = request.dark;
    const ImageInput &light = request.light;
    darkImages_ += dark.images;
    lightImages_ += light.images;
    const AccumulatedKind darkKind {
        darkSums_.View(), darkImages_, darkBits_, LargestSample(dark.layout)};
    const AccumulatedKind lightKind {
        lightSums_.View(), lightImages_, lightBits_, LargestSample(light.layout)};
    CoefficientBuilder builder(request, darkKind, lightKind, response_.get());

    // A run of pixels is accumulated and then averaged while its sums are still in cache,
    // so one call makes a single pass over the caller's images and the accumulators.
    const uint32_t darkPixelBytes = BytesPerPixel(dark.layout);
    const uint32_t lightPixelBytes = BytesPerPixel(light.layout);
    const uint32_t components = request.components;
    for (uint32_t first = 0; first < request.width; first += kRunPixels) {
        const uint32_t pixels = std::min(kRunPixels, request.width - first);
        const uint64_t component = uint64_t {first} * components;
        if (dark.Present())
            AccumulateImages(dark.layout, dark.data + uint64_t {first} * darkPixelBytes,
                dark.imageBytes, dark.images, pixels, darkSums_.View().At(component));
        if (light.Present())
            AccumulateImages(light.layout, light.data + uint64_t {first} * lightPixelBytes,
                light.imageBytes, light.images, pixels, lightSums_.View().At(component));
        PrefetchNextRun(dark, first + pixels, darkPixelBytes, request.width);
        PrefetchNextRun(light, first + pixels, lightPixelBytes, request.width);
        builder.Sweep(component, component + uint64_t {pixels} * components);
    }
    return builder.Finish(out);
}

} // namespace flatfix
