// Profile text of any shape: parsed, and when it parses, the camera it describes is asked
// for its state and given every code it knows (a register camera: every register the
// profile names is written and read).
#include "models/ascii_camera.h"
#include "models/profiles.h"
#include "models/register_profile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string Frame(uint8_t command, uint32_t address, std::string_view data)
{
    std::string payload(1, static_cast<char>(command));
    for (int i = 0; i < 4; ++i) {
        payload.push_back(static_cast<char>(address >> (8 * i)));
    }
    payload.push_back(static_cast<char>(command == 1 ? data.size() : 1));
    payload.push_back('\0');
    payload += data;
    char sum = 0;
    for (char c : payload) {
        sum = static_cast<char>(sum ^ c);
    }
    std::string frame = "\x5A";
    frame.push_back(static_cast<char>(payload.size()));
    frame.push_back('\0');
    return frame + payload + sum + "\xA5";
}

// Register profiles name the built-in description file or none that can be found.
void RegisterCamera(std::string_view text)
{
    const auto profile = camsim::ParseRegisterProfile(text, nullptr);
    auto camera = profile ? camsim::CameraFromText(text, "fuzz", nullptr) : nullptr;
    if (camera == nullptr) {
        return;
    }
    std::vector<uint32_t> addresses;
    for (const auto &value : profile->values) {
        addresses.push_back(value.address);
    }
    for (const auto &bank : profile->banks) {
        addresses.push_back(bank.address);
    }
    if (profile->rate) {
        addresses.push_back(profile->rate->address);
    }
    std::string frames;
    for (uint32_t address : addresses) {
        using namespace std::string_view_literals;
        for (const auto data : {"\x01"sv, "\x02\x00"sv, "\x00"sv}) {
            frames += Frame(1, address, data) + Frame(2, address, {});
        }
    }
    (void)camera->Receive(frames);
    camera->PowerCycle();
    (void)camera->Receive(frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (camsim::ProfileProtocol(text) == "registers") {
        RegisterCamera(text);
        return 0;
    }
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
