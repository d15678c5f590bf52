/*
 * Checks one call's input and output records field by field and turns them into a Request, then
 * counts the whole images each given buffer holds. CountImages divides by the imageBytes that
 * ParseRequest sets, so it must run after a successful parse. ParseRequest writes the caller's
 * Request only after every check has passed, so a refused call leaves it as it was.
 */
#include "request.h"

namespace flatfix {
namespace {

bool IsDepth(uint16_t bits)
{
    return bits == 0 || bits == 8 || bits == 10 || bits == 12 || bits == 16;
}

uint32_t StorageBytes(uint32_t widthBits)
{
    if (widthBits == 0)
        return 0;
    // For example, 9 bits need 2 bytes and 17 bits need 4.
    return widthBits <= 8 ? 1 : widthBits <= 16 ? 2 : 4;
}

CoefficientFormat FormatFromCode(uint16_t code)
{
    CoefficientFormat format;
    format.code = code;
    // For example, code 0x0E0C gives width 14, fraction 12, 2 storage bytes and maximum 16383; a
    // none code gives width 0, 0 bytes and maximum 0.
    format.width = code >> 8;
    format.fraction = code & 0xFFu;
    format.storageBytes = StorageBytes(format.width);
    format.maximum = (uint32_t {1} << format.width) - 1;
    return format;
}

// A pointer and its size must be given together or left out together.
bool Paired(const void *data, uint32_t size)
{
    return (data != nullptr) == (size != 0);
}

// Images are optional, but an image given must have a depth with a layout and a depth
// without an image is a caller mistake.
bool ParseImage(const void *data, uint32_t size, uint16_t bits, uint16_t components, uint32_t width,
    ImageInput &image)
{
    if (!Paired(data, size))
        return false;
    image.bits = bits;
    image.layout = LayoutFor(components, bits);
    image.data = static_cast<const uint8_t *>(data);
    image.size = size;
    // An absent image is accepted only when its depth is 0.
    if (data == nullptr)
        return bits == 0;
    // A given image with depth 0 maps to None and is refused here.
    if (image.layout == Layout::None || image.layout == Layout::Invalid)
        return false;
    // Multiplied in 64 bits: width times 6 bytes can exceed 32 bits.
    image.imageBytes = uint64_t {width} * BytesPerPixel(image.layout);
    return true;
}

// Output buffer for one coefficient kind. A buffer next to a "none" format is left alone.
bool ParseOutput(
    void *buffer, uint32_t size, const CoefficientFormat &format, uint64_t count, uint8_t *&target)
{
    if (!Paired(buffer, size))
        return false;
    // With format none, any buffer passed is left alone and target stays null.
    if (format.code == CP_FFC_FORMAT_NONE)
        return true;
    if (buffer == nullptr)
        return false;
    // count times storageBytes is computed in 64 bits, so a 3 x (2^32 - 1) count cannot wrap
    // before the comparison.
    if (size < count * format.storageBytes)
        return false;
    target = static_cast<uint8_t *>(buffer);
    return true;
}

} // namespace

int32_t ParseRequest(const tFFCIn &in, const tFFCOut &out, Request &request)
{
    constexpr int32_t kInvalid = CP_FFC_INVALID_PARAMETER;
    // Only single-line requests are accepted.
    if (in.width == 0 || in.lines != 1 || in.processingBits != CP_FFC_PROCESSING_BITS)
        return kInvalid;
    if (!IsDepth(in.darkBits) || !IsDepth(in.lightBits) || (in.darkBits == 0 && in.lightBits == 0))
        return kInvalid;
    // Only one- and three-component layouts exist; any other count has no way to be read.
    if ((in.components != 1 && in.components != 3) || in.reset > 1)
        return kInvalid;
    const uint16_t gainCode = in.gainFormat;
    const uint16_t offsetCode = in.offsetFormat;
    if (gainCode != CP_FFC_FORMAT_NONE && gainCode != CP_FFC_GAIN_14_12
        && gainCode != CP_FFC_GAIN_15_14)
        return kInvalid;
    if (offsetCode != CP_FFC_FORMAT_NONE && offsetCode != CP_FFC_OFFSET_8
        && offsetCode != CP_FFC_OFFSET_9)
        return kInvalid;
    if (gainCode == CP_FFC_FORMAT_NONE && offsetCode == CP_FFC_FORMAT_NONE)
        return kInvalid;

    Request r;
    r.width = in.width;
    r.components = in.components;
    r.reset = in.reset == 1;
    if (!ParseImage(in.darkData, in.darkSize, in.darkBits, in.components, in.width, r.dark)
        || !ParseImage(in.lightData, in.lightSize, in.lightBits, in.components, in.width, r.light))
        return kInvalid;
    // Both images may be given, but not neither.
    if (!r.light.Present() && !r.dark.Present())
        return kInvalid;

    r.gain = FormatFromCode(gainCode);
    r.offset = FormatFromCode(offsetCode);
    // lines is 1 here, so this is components x width.
    r.count = uint64_t {in.components} * in.lines * in.width;
    if (!ParseOutput(out.gain, out.gainSize, r.gain, r.count, r.gainOut)
        || !ParseOutput(out.offset, out.offsetSize, r.offset, r.count, r.offsetOut))
        return kInvalid;
    if (r.gainOut == nullptr && r.offsetOut == nullptr)
        return kInvalid;

    request = r;
    return 0;
}

int32_t CountImages(Request &request)
{
    ImageInput &dark = request.dark;
    ImageInput &light = request.light;
    if (dark.Present()) {
        // Whole images only: a trailing partial image is ignored. For example, 2 Mono16 pixels
        // take 4 bytes, so 9 bytes give 2 images.
        dark.images = static_cast<uint32_t>(dark.size / dark.imageBytes);
        // The dark buffer is checked first, so it is the one reported when both are short.
        if (dark.images < 1)
            return CP_FFC_DARK_TOO_SMALL;
    }
    if (light.Present()) {
        light.images = static_cast<uint32_t>(light.size / light.imageBytes);
        if (light.images < 1)
            return CP_FFC_LIGHT_TOO_SMALL;
    }
    return 0;
}

} // namespace flatfix
