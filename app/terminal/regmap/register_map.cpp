#include "terminal/regmap/register_map.h"

#include "terminal/regmap/regmap_types.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace camvoy::terminal {

CRegisterMap::ZoneList::const_iterator CRegisterMap::UpperBound(uint32_t address) const
{
    return std::upper_bound(m_zones.begin(), m_zones.end(), address,
        [](uint32_t value, const std::unique_ptr<CRegisterZone> &zone) {
            return value < zone->GetBeginAddress();
        });
}

// Equivalent to walking the sorted zones: their ranges are disjoint, so the first conflict
// the walk would meet is with the neighbour below or the neighbour above. A zone whose end
// lies below its begin would defeat that ordering and is refused as a bad argument.
uint32_t CRegisterMap::AddZone(std::unique_ptr<CRegisterZone> zone)
{
    if (!zone || zone->GetEndAddress() < zone->GetBeginAddress()) {
        return kRegmapNoObject;
    }
    if (m_zoneTable.find(zone->GetName()) != m_zoneTable.end()) {
        return kRegmapZoneExists;
    }
    auto above = UpperBound(zone->GetBeginAddress());
    if (above != m_zones.begin()) {
        const CRegisterZone &below = **std::prev(above);
        if (below.GetBeginAddress() == zone->GetBeginAddress()) {
            return kRegmapZoneExists;
        }
        if (zone->GetBeginAddress() <= below.GetEndAddress()) {
            return kRegmapZoneOverlap;
        }
    }
    if (above != m_zones.end() && zone->GetEndAddress() >= (*above)->GetBeginAddress()) {
        return kRegmapZoneOverlap;
    }
    CRegisterZone *added = zone.get();
    m_zones.insert(above, std::move(zone));
    m_zoneTable.emplace(added->GetName(), added);
    return kRegmapOk;
}

size_t CRegisterMap::GetZoneCount() const
{
    return m_zones.size();
}

CRegisterZone *CRegisterMap::GetZoneAt(size_t index) const
{
    return index < m_zones.size() ? m_zones[index].get() : nullptr;
}

CRegisterZone *CRegisterMap::FindZoneByName(std::string_view name) const
{
    auto found = m_zoneTable.find(name);
    return found == m_zoneTable.end() ? nullptr : found->second;
}

CRegisterZone *CRegisterMap::FindZoneByAddress(uint32_t address) const
{
    auto above = UpperBound(address);
    if (above == m_zones.begin()) {
        return nullptr;
    }
    CRegisterZone *candidate = std::prev(above)->get();
    return address <= candidate->GetEndAddress() ? candidate : nullptr;
}

CRegisterZone *CRegisterMap::FindZoneOfRegister(std::string_view name) const
{
    for (const auto &zone : m_zones) {
        if (zone->FindRegisterByName(name) != nullptr) {
            return zone.get();
        }
    }
    return nullptr;
}

AddressHint CRegisterMap::FindNextValidAddress(uint32_t address, uint32_t &suggestion) const
{
    if (m_zones.empty()) {
        return AddressHint::None;
    }
    if (address < m_zones.front()->GetBeginAddress()) {
        suggestion = m_zones.front()->GetBeginAddress();
        return AddressHint::FirstValid;
    }
    // The zone does not confine its registers to its range, so every zone is asked in turn
    // rather than only the one holding the address.
    const CRegister *last = nullptr;
    for (const auto &zone : m_zones) {
        if (const CRegister *next = zone->FindRegisterAbove(address)) {
            suggestion = next->GetAddress();
            return AddressHint::NextValid;
        }
        if (size_t count = zone->GetRegisterCount()) {
            last = zone->GetRegisterAt(count - 1);
        }
    }
    if (last == nullptr) {
        return AddressHint::None;
    }
    suggestion = last->GetAddress();
    return AddressHint::LastValid;
}

} // namespace camvoy::terminal
