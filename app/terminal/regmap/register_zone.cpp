/*
 * Keeps a zone's registers twice: owned in a vector sorted by start address, and by name in a map
 * of non-owning pointers into that vector. Address lookups binary-search the vector through
 * UpperBound. AddRegister checks for name and span conflicts and inserts at the sorted position,
 * so the order stays sorted and the spans disjoint for every later lookup.
 */
#include "terminal/regmap/register_zone.h"

#include "terminal/regmap/regmap_types.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace camvoy::terminal {

CRegisterZone::CRegisterZone(
    std::string name, uint32_t beginAddress, uint32_t endAddress, std::string comment)
    : m_name(std::move(name))
    , m_beginAddress(beginAddress)
    , m_endAddress(endAddress)
    , m_comment(std::move(comment))
{
}

const std::string &CRegisterZone::GetName() const
{
    return m_name;
}

uint32_t CRegisterZone::GetBeginAddress() const
{
    return m_beginAddress;
}

uint32_t CRegisterZone::GetEndAddress() const
{
    return m_endAddress;
}

const std::string &CRegisterZone::GetComment() const
{
    return m_comment;
}

size_t CRegisterZone::GetRegisterCount() const
{
    return m_registers.size();
}

CRegister *CRegisterZone::GetRegisterAt(size_t index) const
{
    // Index order is address order, because AddRegister inserts at the sorted position.
    return index < m_registers.size() ? m_registers[index].get() : nullptr;
}

CRegister *CRegisterZone::FindRegisterByName(std::string_view name) const
{
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto found = m_registerTable.find(name);
    return found == m_registerTable.end() ? nullptr : found->second;
}

CRegisterZone::RegisterList::const_iterator CRegisterZone::UpperBound(uint32_t address) const
{
    return std::upper_bound(m_registers.begin(), m_registers.end(), address,
        [](uint32_t value, const std::unique_ptr<CRegister> &reg) {
            return value < reg->GetAddress();
        });
}

// Spans are disjoint and sorted, so only the last register starting at or below the address
// can hold it.
CRegister *CRegisterZone::FindRegisterByAddress(uint32_t address) const
{
    auto above = UpperBound(address);
    if (above == m_registers.begin()) {
        return nullptr;
    }
    // Example: with registers at 0x10 and 0x20, address 0x18 finds the one at 0x10, which holds it
    // only if 0x18 is below its EndAddress. Address 0x08 has no register below it and gives
    // nullptr.
    CRegister *candidate = std::prev(above)->get();
    return address < candidate->EndAddress() ? candidate : nullptr;
}

CRegister *CRegisterZone::FindRegisterAbove(uint32_t address) const
{
    auto above = UpperBound(address);
    return above == m_registers.end() ? nullptr : above->get();
}

// Equivalent to walking the sorted registers: since their spans are disjoint, the first
// conflict the walk would meet is with the neighbour below or the neighbour above.
uint32_t CRegisterZone::AddRegister(std::unique_ptr<CRegister> reg)
{
    if (!reg) {
        return kRegmapNoObject;
    }
    // Names are checked first, so a register with a name already taken is refused as a duplicate
    // even when its span would also conflict.
    if (m_registerTable.find(reg->GetName()) != m_registerTable.end()) {
        return kRegmapRegisterExists;
    }
    auto above = UpperBound(reg->GetAddress());
    if (above != m_registers.begin()) {
        const CRegister &below = **std::prev(above);
        // A register starting at the same address gets its own code instead of the general overlap
        // code.
        if (below.GetAddress() == reg->GetAddress()) {
            return kRegmapRegisterAddressExists;
        }
        if (reg->GetAddress() < below.EndAddress()) {
            return kRegmapRegisterOverlap;
        }
    }
    // EndAddress is exclusive here, so a register that ends exactly where the next one begins is
    // accepted.
    if (above != m_registers.end() && reg->EndAddress() > (*above)->GetAddress()) {
        return kRegmapRegisterOverlap;
    }
    CRegister *added = reg.get();
    m_registers.insert(above, std::move(reg));
    // The raw pointer is taken before the move, so the name map points at the object the vector
    // now owns.
    m_registerTable.emplace(added->GetName(), added);
    return kRegmapOk;
}

} // namespace camvoy::terminal
