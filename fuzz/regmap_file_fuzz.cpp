// The register map reader keeps the model's invariants whatever the file says, and the map
// it builds can always be listed. Any fault line lies inside the text.
#include "terminal/regmap/map_listing.h"
#include "terminal/regmap/register_map_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace camvoy::terminal;

namespace {

void CheckZone(const CRegisterZone &zone)
{
    uint64_t end = 0;
    for (size_t r = 0; r < zone.GetRegisterCount(); ++r) {
        const CRegister &reg = *zone.GetRegisterAt(r);
        if (reg.GetAddress() < zone.GetBeginAddress() || reg.GetAddress() > zone.GetEndAddress()
            || reg.GetAddress() < end || reg.GetLength() == 0)
            std::abort();
        end = reg.EndAddress();
        if (reg.GetLength() != 1 && reg.GetFieldCount() != 0)
            std::abort();
        for (size_t f = 0; f < reg.GetFieldCount(); ++f) {
            if (reg.GetFieldAt(f)->EndBit() > reg.GetDataSize())
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    CRegisterMap map;
    RegisterMapLoad load = LoadRegisterMapText(text, map);
    size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const RegisterMapFault &fault : load.faults) {
        if (fault.line == 0 || fault.line > lines)
            std::abort();
    }
    for (size_t z = 0; z < map.GetZoneCount(); ++z)
        CheckZone(*map.GetZoneAt(z));
    FormatMapListing(map);
    return 0;
}
