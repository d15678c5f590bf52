/*
 * Turns a build request into flat-field coefficients. It opens the dark and/or light raw file and
 * checks that each holds at least one whole image after its header. It then sizes the library's
 * output buffers from the coefficient format word and feeds image pairs from a RawImageStream to
 * CP_FFC, one call per image. The first call carries reset = 1 and the later ones 0, so the
 * library accumulates over every image, and warning flags are OR-ed across calls. The byte buffers
 * are widened to 32-bit values only after the loop, so a failure returns before the result gets
 * statistics or coefficients.
 */
#include "calibration/raw_build.h"

#include "calibration/raw_image_stream.h"

#include "camvoy/ui/job.h"

#include <algorithm>
#include <string>
#include <vector>

namespace camvoy::calibration {

namespace {

constexpr uint32_t kDarkTooSmall = 13007; // fewer than one image
constexpr uint32_t kLightTooSmall = 13008;
constexpr uint32_t kDarkHeaderTooLarge = 13009; // no larger than its header
constexpr uint32_t kLightHeaderTooLarge = 13010;
constexpr uint32_t kCancelled = 1223;
constexpr uint32_t kOutOfMemory = 8;
constexpr uint32_t kInvalidParameter = 87;

uint32_t Field(uint32_t formatWord, unsigned shift, uint32_t mask)
{
    return (formatWord >> shift) & mask;
}

// Bytes one coefficient of `width` bits takes in the library's buffers: 8 gives 1, 9 or 14 give 2,
// above 16 gives 4. A width of 0 (the format has no such coefficient) gives 0, which later leaves
// that buffer empty.
uint32_t StorageBytes(uint32_t width)
{
    return width == 0 ? 0 : width <= 8 ? 1 : width <= 16 ? 2 : 4;
}

// Maps the library's negative result codes to the page's errors; any code not listed is reported
// as an invalid parameter.
uint32_t LibraryError(int32_t result)
{
    switch (result) {
    case CP_FFC_LIGHT_TOO_SMALL:
        return kLightTooSmall;
    case CP_FFC_DARK_TOO_SMALL:
        return kDarkTooSmall;
    case CP_FFC_OUT_OF_MEMORY:
        return kOutOfMemory;
    default:
        return kInvalidParameter;
    }
}

// Library coefficients (1, 2 or 4 bytes each, little-endian) as 32-bit values.
std::vector<uint32_t> Widen(const std::vector<uint8_t> &bytes, uint32_t storage)
{
    // A storage of 0 gives an empty vector, and trailing bytes short of a whole value are dropped
    // by the division.
    std::vector<uint32_t> values(storage == 0 ? 0 : bytes.size() / storage);
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t value = 0;
        for (uint32_t b = 0; b < storage; ++b)
            value |= static_cast<uint32_t>(bytes[i * storage + b]) << (8 * b);
        values[i] = value;
    }
    return values;
}

} // namespace

// Mono files take the bit depth rounded up to whole bytes per pixel: 12 bits give (11 / 8) + 1 = 2
// bytes, so 2048 pixels make 4096 bytes. Three-component files take 6 bytes a pixel at 12 bits and
// 4 at any other depth. Any other component count, or 0 bits, yields 0, which ImageCount turns
// into no images.
uint64_t ImageBytes(uint16_t components, uint16_t bits, uint32_t width, uint32_t lines)
{
    const uint64_t pixels = uint64_t {width} * lines;
    if (components == 1)
        return bits == 0 ? 0 : uint64_t {(bits - 1u) / 8u + 1u} * pixels;
    if (components == 3)
        return (bits == 12 ? 6 : 4) * pixels;
    return 0;
}

// For example, a 10000-byte file with a 512-byte header and 4096-byte images holds (10000 - 512) /
// 4096 = 2 images.
uint64_t ImageCount(uint64_t fileSize, uint32_t headerSize, uint64_t imageBytes)
{
    if (imageBytes == 0 || fileSize <= headerSize)
        return 0;
    return (fileSize - headerSize) / imageBytes;
}

uint16_t GainFormatCode(uint32_t formatWord)
{
    const uint32_t width = Field(formatWord, CP_FFC_FMT_GAIN_WIDTH_SHIFT, CP_FFC_FMT_FIELD_MASK);
    const uint32_t fraction
        = Field(formatWord, CP_FFC_FMT_GAIN_FRACTION_SHIFT, CP_FFC_FMT_FIELD_MASK);
    if (width == 14 && fraction == 12)
        return CP_FFC_GAIN_14_12;
    if (width == 15 && fraction == 14)
        return CP_FFC_GAIN_15_14;
    return CP_FFC_FORMAT_NONE;
}

uint16_t OffsetFormatCode(uint32_t formatWord)
{
    const uint32_t width = Field(formatWord, CP_FFC_FMT_OFFSET_WIDTH_SHIFT, CP_FFC_FMT_FIELD_MASK);
    const uint32_t fraction
        = Field(formatWord, CP_FFC_FMT_OFFSET_FRACTION_SHIFT, CP_FFC_FMT_FIELD_MASK);
    if (width == 8 && fraction == 0)
        return CP_FFC_OFFSET_8;
    if (width == 9 && fraction == 0)
        return CP_FFC_OFFSET_9;
    return CP_FFC_FORMAT_NONE;
}

uint32_t BuildCoefficients(const BuildRequest &request, BuildResult &result, ui::JobControl *job)
{
    // Cleared first, so that a failed build leaves nothing from an earlier one in the caller's
    // result.
    result = BuildResult {};
    const auto components = static_cast<uint16_t>(
        Field(request.formatWord, CP_FFC_FMT_COMPONENTS_SHIFT, CP_FFC_FMT_COMPONENTS_MASK));
    // Values per coefficient kind. This is computed in 64 bits, so width x lines x components
    // cannot wrap before the 4 GiB check below.
    const uint64_t count = uint64_t {request.width} * request.lines * components;

    RawImageFile dark, light;
    uint64_t darkImageBytes = 0, lightImageBytes = 0;
    // Each file is opened only when selected, and it is given its own kind's codes, so the
    // operator learns which file was at fault.
    if (request.dark) {
        darkImageBytes = ImageBytes(
            request.dark->components, request.dark->bits, request.width, request.lines);
        if (const uint32_t error
            = dark.Open(*request.dark, darkImageBytes, kDarkHeaderTooLarge, kDarkTooSmall))
            return error;
    }
    if (request.light) {
        lightImageBytes = ImageBytes(
            request.light->components, request.light->bits, request.width, request.lines);
        if (const uint32_t error
            = light.Open(*request.light, lightImageBytes, kLightHeaderTooLarge, kLightTooSmall))
            return error;
    }

    tFFCIn in {};
    in.width = request.width;
    in.lines = request.lines;
    in.processingBits = request.processingBits;
    in.darkBits = request.dark ? request.dark->bits : 0;
    in.lightBits = request.light ? request.light->bits : 0;
    in.components = components;
    // One image each; an image beyond 4 GiB cannot be described to the library.
    in.darkSize = static_cast<uint32_t>(std::min<uint64_t>(darkImageBytes, UINT32_MAX));
    in.lightSize = static_cast<uint32_t>(std::min<uint64_t>(lightImageBytes, UINT32_MAX));
    // Starts the library's accumulation afresh; the value is dropped to 0 after the first
    // successful call.
    in.reset = 1;
    in.gainFormat = GainFormatCode(request.formatWord);
    in.offsetFormat = OffsetFormatCode(request.formatWord);

    const uint32_t gainStorage = StorageBytes(
        Field(request.formatWord, CP_FFC_FMT_GAIN_WIDTH_SHIFT, CP_FFC_FMT_FIELD_MASK));
    const uint32_t offsetStorage = StorageBytes(
        Field(request.formatWord, CP_FFC_FMT_OFFSET_WIDTH_SHIFT, CP_FFC_FMT_FIELD_MASK));
    std::vector<uint8_t> gainBytes, offsetBytes;
    // The library is told buffer sizes in 32 bits, so a buffer beyond 4 GiB is refused as a bad
    // parameter.
    if (count * gainStorage > UINT32_MAX || count * offsetStorage > UINT32_MAX)
        return kInvalidParameter;
    gainBytes.resize(count * gainStorage);
    offsetBytes.resize(count * offsetStorage);
    tFFCOut out {};
    out.gainSize = static_cast<uint32_t>(gainBytes.size());
    out.offsetSize = static_cast<uint32_t>(offsetBytes.size());
    // A kind with storage 0 has an empty buffer and is passed as null.
    out.gain = gainBytes.empty() ? nullptr : gainBytes.data();
    out.offset = offsetBytes.empty() ? nullptr : offsetBytes.data();

    uint64_t images = 0;
    // With both files, only the pairs that both hold are used: 5 dark and 3 light images give 3
    // calls.
    if (request.dark && request.light)
        images = std::min(dark.Images(), light.Images());
    else
        images = request.dark ? dark.Images() : light.Images();

    int32_t warnings = 0;
    // Constructing the stream starts its reader thread, and its destructor stops and joins it, so
    // the early returns below need no cleanup.
    RawImageStream stream(dark, light, images);
    for (uint64_t k = 0; k < images; ++k) {
        // Cancellation is checked before each image. Anything accumulated so far is discarded,
        // because the result's arrays are filled only after the loop.
        if (job != nullptr && job->Cancelled())
            return kCancelled;
        uint32_t error = 0;
        const uint8_t *darkImage = nullptr, *lightImage = nullptr;
        if (!stream.Next(darkImage, lightImage, error))
            return error;
        in.darkData = darkImage;
        in.lightData = lightImage;
        const int32_t code = CP_FFC(&in, &out);
        // Negative results are failures; non-negative ones are warning flags, OR-ed over all
        // images.
        if (code < 0)
            return LibraryError(code);
        warnings |= code;
        in.reset = 0;
        result.calls++;
        if (job != nullptr)
            job->Progress(static_cast<double>(k + 1) / static_cast<double>(images),
                "Image " + std::to_string(k + 1) + " of " + std::to_string(images));
    }

    result.warnings = warnings;
    result.statistics = out;
    // These pointed into the local byte vectors about to be destroyed, so they are cleared before
    // the statistics are kept.
    result.statistics.gain = nullptr;
    result.statistics.offset = nullptr;
    result.gains = Widen(gainBytes, gainStorage);
    result.offsets = Widen(offsetBytes, offsetStorage);
    return 0;
}

} // namespace camvoy::calibration
