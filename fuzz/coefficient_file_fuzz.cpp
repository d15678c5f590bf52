// Any bytes as a coefficient text file: the loader must stay inside its arrays, clamp to
// the maxima, and either read the lines or refuse the file.
#include "calibration/coefficient_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/camvoy-coefficient-fuzz-" + std::to_string(::getpid());
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The first byte picks the shape: pixel count, components, offset-only mode.
    const size_t pixels = size > 0 ? data[0] % 8 : 1;
    const uint32_t components = size > 0 && (data[0] & 0x80) ? 3 : 1;
    const bool offsetOnly = size > 0 && (data[0] & 0x40);
    std::vector<uint32_t> gains(pixels * components, 1), offsets(pixels * components, 1);
    const camvoy::calibration::CoefficientArrays arrays {
        gains.data(), offsets.data(), pixels, components, offsetOnly};
    const auto outcome = camvoy::calibration::LoadCoefficientFile(path, arrays, 16383, 511);
    for (size_t i = 0; i < gains.size(); ++i) {
        if (gains[i] > 16383 || offsets[i] > 511)
            std::abort();
    }
    if (outcome.error != 0 && outcome.error != 1392)
        std::abort();
    return 0;
}
