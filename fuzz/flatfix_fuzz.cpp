// CP_FFC over records and image bytes from the fuzzer. The first bytes choose the record's
// fields (mostly among meaningful values, sometimes raw), the rest are the images. Sizes
// handed to the library never exceed what is really there, and coefficient buffers are
// allocated at exactly the size declared, so any read or write past a checked size shows.
#include "flatfix.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Bytes {
public:
    Bytes(const uint8_t *data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    uint8_t Byte() { return size_ > 0 ? (--size_, *data_++) : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    uint32_t Long() { return uint32_t {Word()} | uint32_t {Word()} << 16; }

    template<typename T, size_t N> T Pick(const T (&choices)[N])
    {
        const uint8_t b = Byte();
        return b < N ? choices[b] : static_cast<T>(Word());
    }

    const uint8_t *Rest() const { return data_; }
    size_t RestSize() const { return size_; }

private:
    const uint8_t *data_;
    size_t size_;
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t BytesPerPixel(uint16_t components, uint16_t bits)
{
    if (components == 3)
        return bits == 12 ? 6 : 4;
    return bits == 8 ? 1 : 2;
}

// A size to declare for a buffer of `available` bytes holding images of `image` bytes.
uint32_t DeclaredSize(Bytes &in, size_t available, uint64_t image)
{
    uint64_t size = 0;
    switch (in.Byte() % 5) {
    case 0:
        size = available;
        break;
    case 1:
        size = image;
        break;
    case 2:
        size = image > 0 ? image - 1 : 0;
        break;
    case 3:
        size = image * 2;
        break;
    default:
        size = in.Long();
        break;
    }
    return static_cast<uint32_t>(size < available ? size : available);
}

void OneCall(Bytes &in, const uint8_t *images, size_t imageBytes)
{
    static const uint16_t kBits[] = {0, 8, 10, 12, 16, 12, 12};
    static const uint16_t kComponents[] = {1, 3, 1, 3, 0, 2};
    static const uint16_t kGain[] = {0, CP_FFC_GAIN_14_12, CP_FFC_GAIN_15_14, CP_FFC_GAIN_14_12};
    static const uint16_t kOffset[] = {0, CP_FFC_OFFSET_8, CP_FFC_OFFSET_9, CP_FFC_OFFSET_9};

    tFFCIn rec {};
    const uint8_t widthChoice = in.Byte();
    rec.width = widthChoice < 250 ? in.Word() % 600 : in.Long();
    rec.lines = in.Byte() < 250 ? 1 : in.Byte();
    rec.processingBits = in.Byte() < 250 ? 12 : in.Word();
    rec.darkBits = in.Pick(kBits);
    rec.lightBits = in.Pick(kBits);
    rec.components = in.Pick(kComponents);
    rec.reset = static_cast<uint8_t>(in.Byte() % 3);
    rec.gainFormat = in.Pick(kGain);
    rec.offsetFormat = in.Pick(kOffset);

    // The dark image takes the first part of the image bytes, the light one the rest.
    const size_t split = imageBytes / 2;
    const uint64_t darkImage = uint64_t {rec.width} * BytesPerPixel(rec.components, rec.darkBits);
    const uint64_t lightImage = uint64_t {rec.width} * BytesPerPixel(rec.components, rec.lightBits);
    const uint8_t presence = in.Byte();
    if (presence & 1) {
        rec.darkData = images;
        rec.darkSize = DeclaredSize(in, split, darkImage);
    }
    if (presence & 2) {
        rec.lightData = images + split;
        rec.lightSize = DeclaredSize(in, imageBytes - split, lightImage);
    }
    if (presence & 4) // a size without its pointer, or the reverse
        rec.darkSize = rec.darkSize == 0 ? 1 : rec.darkSize;

    const uint64_t count = uint64_t {rec.components} * rec.width;
    const uint32_t want[] = {0, static_cast<uint32_t>(count * 2),
        static_cast<uint32_t>(count * 2 - 1), static_cast<uint32_t>(count)};
    uint32_t gainSize = want[in.Byte() % 4];
    uint32_t offsetSize = want[in.Byte() % 4];
    constexpr uint32_t kLargest = 1 << 16; // keep allocations small
    gainSize = gainSize > kLargest ? kLargest : gainSize;
    offsetSize = offsetSize > kLargest ? kLargest : offsetSize;
    std::vector<uint8_t> gain(gainSize), offset(offsetSize);
    tFFCOut out {};
    out.gainSize = gainSize;
    out.gain = gainSize ? gain.data() : nullptr;
    out.offsetSize = offsetSize;
    out.offset = offsetSize ? offset.data() : nullptr;

    const int32_t result = CP_FFC(&rec, &out);
    Check(result >= CP_FFC_LIGHT_TOO_SMALL && result <= 31);
    if (result < 0)
        return;
    Check(out.lightMin <= out.lightMean && out.lightMean <= out.lightMax);
    Check(out.darkMin <= out.darkMean && out.darkMean <= out.darkMax);
    Check(out.responseMin <= out.responseMean && out.responseMean <= out.responseMax);
    Check(out.responseMax <= 4095 && out.validDarkMax <= 4095);
    Check(out.validDarkMin <= out.validDarkMean && out.validDarkMean <= out.validDarkMax);
    if (rec.gainFormat != 0) {
        const uint32_t gainMax = (1u << (rec.gainFormat >> 8)) - 1;
        for (size_t i = 0; i + 1 < count * 2 && i + 1 < gain.size(); i += 2)
            Check((gain[i] | gain[i + 1] << 8) <= static_cast<int>(gainMax));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in(data, size);
    const int calls = 1 + in.Byte() % 3;
    // The header for all calls comes first; whatever follows is image data.
    constexpr size_t kHeader = 48;
    if (in.RestSize() < kHeader * calls)
        return 0;
    Bytes header(in.Rest(), kHeader * calls);
    const uint8_t *images = in.Rest() + kHeader * calls;
    const size_t imageBytes = in.RestSize() - kHeader * calls;
    // A private copy, so that reads past the end of the images are caught exactly.
    std::vector<uint8_t> copy(images, images + imageBytes);
    for (int i = 0; i < calls; ++i)
        OneCall(header, copy.data(), copy.size());
    return 0;
}
