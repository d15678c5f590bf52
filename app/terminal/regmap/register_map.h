// The register map of one description file: named zones of named registers. Look-up results
// are borrowed pointers, valid while the map lives.
#pragma once

#include "terminal/regmap/register_zone.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::terminal {

// What FindNextValidAddress suggests; the values are the numbers of the terminal's messages.
enum class AddressHint : uint32_t {
    None = 0,
    NextValid = 30500,
    FirstValid = 30501,
    LastValid = 30502,
};

class CRegisterMap {
public:
    CRegisterMap() = default;
    virtual ~CRegisterMap() = default;
    CRegisterMap(const CRegisterMap &) = delete;
    CRegisterMap &operator=(const CRegisterMap &) = delete;

    // 0, or a RegmapError; a refused zone is destroyed and the map left unchanged.
    virtual uint32_t AddZone(std::unique_ptr<CRegisterZone> zone);
    virtual size_t GetZoneCount() const;
    // Zones in ascending address order; nullptr when the index is out of range.
    virtual CRegisterZone *GetZoneAt(size_t index) const;
    virtual CRegisterZone *FindZoneByName(std::string_view name) const;
    virtual CRegisterZone *FindZoneByAddress(uint32_t address) const;
    // The lowest zone holding a register of exactly that name.
    virtual CRegisterZone *FindZoneOfRegister(std::string_view name) const;
    // The address the terminal suggests when the given one names no register.
    virtual AddressHint FindNextValidAddress(uint32_t address, uint32_t &suggestion) const;

private:
    using ZoneList = std::vector<std::unique_ptr<CRegisterZone>>;
    // First zone whose begin address is above the given one.
    ZoneList::const_iterator UpperBound(uint32_t address) const;

    ZoneList m_zones;
    std::map<std::string, CRegisterZone *, std::less<>> m_zoneTable;
};

} // namespace camvoy::terminal
