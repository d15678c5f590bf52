// The settings file is edited by hand: whatever it holds, reading it must not fail, and what
// was read must be written back in a form that reads the same.
#include "session/settings/app_settings.h"
#include "session/settings/settings_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace camvoy::session;
    std::string_view text(reinterpret_cast<const char *>(data), size);
    SettingsStore store = ParseSettings(text);
    std::string written = FormatSettings(store);
    SettingsStore again = ParseSettings(written);
    if (!(again == store) || FormatSettings(again) != written) {
        __builtin_trap();
    }

    AppSettings settings = DefaultSettings(0, 0);
    ReadSettings(store, settings);
    (void)ReadPrivateSwitch(store);
    WriteSettings(settings, store);
    AppSettings reread = DefaultSettings(0, 0);
    ReadSettings(ParseSettings(FormatSettings(store)), reread);
    if (reread.port.baud != settings.port.baud || reread.clPaths != settings.clPaths
        || !(reread.terminalRect == settings.terminalRect)) {
        __builtin_trap();
    }
    return 0;
}
