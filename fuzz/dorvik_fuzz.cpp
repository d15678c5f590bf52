// What a DORVIK camera or an operator hands the DORVIK driver is untrusted: any input as a
// typed terminal line (both number modes), as identity bytes (model, sensor, serial and
// version bytes), and as a state reply whose pairs reach every page the way a state read
// hands them on. The driver attaches once to the simulated camera; each input then goes
// straight to the parsers and pages, so no command is sent.
#include "families/common/family_page.h"
#include "families/dorvik/dorvik_codec.h"
#include "families/dorvik/dorvik_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"

#include <cmdlink.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace camvoy;
using namespace camvoy::families::dorvik;

namespace {

struct Attached {
    camsim::SimulatedCamera camera {"dorvik"};
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    std::unique_ptr<CDorvikDriver> driver;
};

Attached &Driver()
{
    static Attached *attached = [] {
        auto *made = new Attached;
        const SC_PORTINFOW port = made->camera.PortInfo();
        const int32_t handle = CPK_InitW(&port);
        if (handle == -1)
            std::abort();
        made->driver = std::make_unique<CDorvikDriver>(made->host, made->sheet);
        if (made->driver->Attach(handle) != 0)
            std::abort();
        return made;
    }();
    return *attached;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const bool hexadecimal : {false, true})
        (void)ParseTerminalLine(text, hexadecimal);
    if (size >= 5) {
        (void)PartNumber(data[0], data[1], text.substr(5));
        (void)VersionsText(data[2], data[3], data[4]);
    }
    for (const StatePair &pair : StatePairs({data, size}))
        for (const auto &page : Driver().driver->Pages())
            page->ShowControlValue(pair.command, pair.value);
    return 0;
}
