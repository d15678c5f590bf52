// Coefficient text files are untrusted: any text, read as the file of a few pixels with one
// and with three components, with and without gains. Values never exceed their maxima.
#include "calibration/coefficient_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    constexpr uint32_t kGainMax = 16383;
    constexpr uint32_t kOffsetMax = 255;
    for (const uint32_t components : {1u, 3u}) {
        for (const bool offsetOnly : {false, true}) {
            std::array<uint32_t, 24> gains {};
            std::array<uint32_t, 24> offsets {};
            const camvoy::calibration::CoefficientSet set {
                gains.data(), offsets.data(), gains.size() / components, components, offsetOnly};
            camvoy::calibration::ReadCoefficientText(text, set, kGainMax, kOffsetMax);
            for (size_t i = 0; i < gains.size(); ++i)
                if (gains[i] > kGainMax || offsets[i] > kOffsetMax)
                    std::abort();
        }
    }
    return 0;
}
