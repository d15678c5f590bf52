// Loads arbitrary bytes as an update package. Random bytes almost never pass the whole-file
// check, so the input's check value is set to make it pass: the layout checks behind it are
// what the fuzzer should reach. Everything the load accepted is then read back.
#include "kitstore.h"

#include <cstring>
#include <vector>

namespace {

class FuzzPackage : public CKitstoreMng {
public:
    using CKitstoreMng::LoadImage;
};

uint32_t XorOfWords(const uint8_t *data, size_t size)
{
    uint32_t result = 0;
    for (size_t i = 0; i < size; ++i)
        result ^= uint32_t {data[i]} << (8 * (i % 4));
    return result;
}

void ReadEverything(const CKitstoreMng &package)
{
    char camera[64];
    for (int i = 0; i < package.GetCameraCount(); ++i)
        package.GetCamera(i, camera, sizeof camera);
    for (int i = 0; i < package.GetComponentCount(); ++i) {
        CCompDesc desc;
        CCompInterf interfaces;
        const uint8_t *data = nullptr;
        uint32_t length = 0;
        package.GetComponentDesc(i, desc);
        package.GetComponentInterfaces(i, interfaces);
        package.GetComponentData(i, &data, &length);
        volatile uint32_t sink = 0;
        for (uint32_t k = 0; k < length; ++k)
            sink = sink + data[k];
        (void)std::strlen(reinterpret_cast<const char *>(camera));
        for (const char16_t *c = desc.name; *c != 0; ++c)
            sink = sink + *c;
        for (const char16_t *c = desc.description; *c != 0; ++c)
            sink = sink + *c;
    }
    char16_t comment[513];
    package.GetPackageComment(comment, 513);
    char failure[128];
    package.GetLoadFailure(failure, sizeof failure);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size heap copy, so that any read past the image is caught.
    std::vector<uint8_t> image(data, data + size);
    if (size >= 172) {
        std::memset(image.data() + 168, 0, 4);
        const uint32_t check = XorOfWords(image.data(), size) ^ 0xAABBABFFu;
        for (int i = 0; i < 4; ++i)
            image[168 + i] = static_cast<uint8_t>(check >> (8 * i));
    }
    FuzzPackage package;
    package.LoadImage(image.data(), image.size());
    ReadEverything(package);
    return 0;
}
