// Camera state answers are untrusted: any "!=3" answer, line by line as the drivers read it,
// through the SELKANA, OVRINA X2, OVRINA X4 and OVRINA SX2 status-line parsers, on pages
// built from the shipped description files (strip counts and texts, hexadecimal gains, clocks
// from two rate lists, common sliders over four channels, the sensor width, the colour
// matrix).
// The drivers open once on simulated cameras (the protocol library asks for the camera's
// identity before it gives a handle); each input then goes straight to the parsers.
#include "families/common/ascii_family_driver.h"
#include "families/common/camera_texts.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"
#include "families/ovrina_x2/ovrina_x2_driver.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"
#include "families/selkana/selkana_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"

#include <asclink.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace camvoy;

namespace {

struct Family {
    explicit Family(const char *profile)
        : camera(profile)
    {
    }
    camsim::SimulatedCamera camera;
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    std::unique_ptr<families::CAsciiFamilyDriver> driver;
};

template<typename Driver> std::unique_ptr<Family> Open(const char *profile, const char *description)
{
    auto family = std::make_unique<Family>(profile);
    const SC_PORTINFOW port = family->camera.PortInfo();
    const int32_t handle = CPA_InitW(&port);
    if (handle == -1)
        std::abort();
    family->driver = std::make_unique<Driver>(family->host, family->sheet);
    if (family->driver->Open(handle, std::string(CAMVOY_SOURCE_DIR) + "/config/" + description)
        != 0)
        std::abort();
    return family;
}

const std::vector<std::unique_ptr<Family>> &Families()
{
    static const std::vector<std::unique_ptr<Family>> families = [] {
        std::vector<std::unique_ptr<Family>> made;
        made.push_back(
            Open<families::selkana::CSelkanaDriver>("selkana-color", "selkana_color.xml"));
        made.push_back(Open<families::selkana::CSelkanaDriver>("selkana", "selkana_bw.xml"));
        made.push_back(Open<families::ovrina_x2::COvrinaX2Driver>("ovrina-x2", "ovrina_x2.xml"));
        made.push_back(Open<families::ovrina_x4::COvrinaX4Driver>("ovrina-x4", "ovrina_x4.xml"));
        made.push_back(Open<families::ovrina_sx2::COvrinaSx2Driver>(
            "ovrina-sx2", "ovrina_sx2_interpolated.xml"));
        return made;
    }();
    return families;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The answer as the state read holds it: text up to its first NUL.
    std::string_view answer(reinterpret_cast<const char *>(data), size);
    answer = answer.substr(0, answer.find('\0'));
    for (const auto &family : Families()) {
        for (std::string_view view : families::SplitAnswerLines(answer)) {
            const std::string line(view);
            family->driver->ParseStatusLine(line.c_str());
        }
    }
    return 0;
}
