// Profile text of any shape: parsed, and when it parses, the camera it describes is asked
// for its state and given every code it knows.
#include "models/ascii_camera.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    auto profile = camsim::ParseAsciiProfile(text, nullptr);
    if (!profile) {
        return 0;
    }
    camsim::AsciiCamera camera(*profile);
    std::string commands = "!=0\r!=3\r!=8\r";
    for (const auto &setting : profile->settings) {
        commands += setting.code + "=1\r" + setting.code + "=" + setting.value + "\r";
    }
    for (const auto &bank : profile->banks) {
        commands += bank.code + "=" + std::to_string(bank.first) + "\r";
    }
    for (const auto &query : profile->queries) {
        commands += "!=" + query.number + "\r";
    }
    (void)camera.Receive(commands);
    camera.PowerCycle();
    (void)camera.Receive("!=3\r");
    return 0;
}
