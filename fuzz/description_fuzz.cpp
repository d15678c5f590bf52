// The description loader and its attribute readers never read outside the text they are
// given: libFuzzer's input buffer has exactly `size` bytes, so any overread is caught.
#include "description/camera_description.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace camvoy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    description::CCameraDescription description;
    description.LoadText(text, description::DESC_LOAD_FILTERS);
    if (description.ErrorOffset() > size)
        std::abort();
    description.LoadText(text, description::DESC_LOAD_ALL);
    if (description.ErrorOffset() > size)
        std::abort();
    for (const description::CControlDescription &control : description.Controls()) {
        int32_t number = 0;
        std::string value;
        control.GetIntAttribute("Num", number);
        control.GetTextAttribute("Mode", value);
    }
    for (const std::string &pattern : description.CameraPatterns())
        description::CameraFilterMatch(pattern, "OX2-12A");
    return 0;
}
