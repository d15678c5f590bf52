// Coefficient block answers are untrusted: any text, read as the answer to a block read of
// every count from 0 to 10. The values are only written when the whole answer parses.
#include "families/ovrina_x4/coefficient_blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The answer as the protocol library hands it over: text up to its first NUL.
    std::string_view answer(reinterpret_cast<const char *>(data), size);
    answer = answer.substr(0, answer.find('\0'));
    using camvoy::families::ovrina_x4::BlockCheck;
    using camvoy::families::ovrina_x4::kBlockLength;
    using camvoy::families::ovrina_x4::ParseBlockAnswer;
    for (size_t count = 0; count <= kBlockLength; ++count) {
        std::array<uint32_t, kBlockLength> values {};
        const uint32_t result = ParseBlockAnswer(answer, count, values.data());
        if (result != 0)
            continue;
        // An accepted block holds 16-bit values whose check the answer carried.
        for (size_t i = 0; i < count; ++i)
            if (values[i] > 0xFFFF)
                std::abort();
        (void)BlockCheck(values.data(), count);
    }
    return 0;
}
