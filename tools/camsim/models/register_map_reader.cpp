#include "models/register_map_reader.h"

#include "core/string_table.h"
#include "terminal/regmap/register_map_file.h"
#include "terminal/regmap/register_zone.h"

#include <algorithm>

namespace camsim {

namespace {

using namespace camvoy::terminal;

// A register longer than this is no register a camera keeps in its memory.
constexpr uint32_t kLargestRegister = 1 << 20;

bool Fail(std::string *error, std::string message)
{
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

// The first fault as the program's box shows it, with its line.
std::string FaultText(const RegisterMapLoad &load)
{
    const RegisterMapFault &fault = load.faults.front();
    const std::string message(camvoy::core::LoadString(fault.code));
    return "line " + std::to_string(fault.line) + ": " + message + fault.suffix + " ("
        + std::to_string(fault.code) + ")";
}

bool Convert(const CRegister &reg, std::vector<MapRegister> &registers, std::string *error)
{
    MapRegister served;
    served.name = reg.GetName();
    served.address = reg.GetAddress();
    served.wordBytes = reg.GetDataSize() / 8;
    served.length = reg.GetLength();
    served.access = static_cast<uint8_t>(reg.GetAccessRight() & (kAccessRead | kAccessWrite));
    if (served.length == 0 || uint64_t {served.wordBytes} * served.length > kLargestRegister)
        return Fail(error, "register " + served.name + " has a Length the simulator cannot keep");
    registers.push_back(std::move(served));
    return true;
}

} // namespace

// The simulated camera serves the map the program reads: the program's own loader reads it,
// so a map is tested from both sides of the line.
std::optional<std::vector<MapRegister>> ReadRegisterMap(std::string_view text, std::string *error)
{
    CRegisterMap map;
    const RegisterMapLoad load = LoadRegisterMapText(text, map);
    switch (load.outcome) {
    case RegisterMapOutcome::Accepted:
        break;
    case RegisterMapOutcome::NotXml:
        Fail(error,
            "not well-formed XML at line " + std::to_string(load.xmlErrorLine) + ": "
                + load.xmlError);
        return std::nullopt;
    case RegisterMapOutcome::NotCameraType:
        Fail(error, "the root element is not CameraType");
        return std::nullopt;
    case RegisterMapOutcome::Rejected:
        Fail(error, load.faults.empty() ? "the register map is refused" : FaultText(load));
        return std::nullopt;
    case RegisterMapOutcome::Unreadable:
        Fail(error, "the register map cannot be read");
        return std::nullopt;
    }
    std::vector<MapRegister> registers;
    for (size_t z = 0; z < map.GetZoneCount(); ++z) {
        const CRegisterZone &zone = *map.GetZoneAt(z);
        for (size_t r = 0; r < zone.GetRegisterCount(); ++r) {
            if (!Convert(*zone.GetRegisterAt(r), registers, error))
                return std::nullopt;
        }
    }
    std::sort(registers.begin(), registers.end(),
        [](const MapRegister &a, const MapRegister &b) { return a.address < b.address; });
    return registers;
}

} // namespace camsim
