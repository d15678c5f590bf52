// The OVRINA SX2 camera's answers are untrusted: any text, read as a calibration status
// answer ("!=4"), as the answer to a coefficient block read of every count from 0 to 10, and
// as the base pair that follows the last pixel.
#include "families/ovrina_sx2/calibration_wait.h"
#include "families/ovrina_sx2/coefficient_bases.h"
#include "families/ovrina_x4/coefficient_blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace camvoy::families;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The answer as the protocol library hands it over: text up to its first NUL.
    std::string_view answer(reinterpret_cast<const char *>(data), size);
    answer = answer.substr(0, answer.find('\0'));

    const std::optional<int> result = ovrina_sx2::StatusResult(ovrina_sx2::ReadStatusWord(answer));
    if (result && *result != ovrina_sx2::kCalibrationFailed && *result != 0 && *result != 2
        && *result != 3)
        std::abort();

    for (size_t count = 0; count <= ovrina_x4::kBlockLength; ++count) {
        std::array<uint32_t, ovrina_x4::kBlockLength> values {};
        if (ovrina_x4::ParseBlockAnswer(answer, count, values.data()) != 0)
            continue;
        for (size_t i = 0; i < count; ++i)
            if (values[i] > 0xFFFF)
                std::abort();
    }

    if (const std::optional<ovrina_sx2::BasePair> pair = ovrina_sx2::ParseBasePair(answer)) {
        // An accepted pair fits the 16-bit words the camera keeps.
        if (pair->even > 0xFFFF || pair->odd > 0xFFFF)
            std::abort();
    }
    return 0;
}
