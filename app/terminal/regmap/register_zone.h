// A named address range of the register map and the registers that lie in it.
#pragma once

#include "terminal/regmap/register.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::terminal {

class CRegisterZone {
public:
    // endAddress is inclusive.
    CRegisterZone(
        std::string name, uint32_t beginAddress, uint32_t endAddress, std::string comment);
    virtual ~CRegisterZone() = default;
    CRegisterZone(const CRegisterZone &) = delete;
    CRegisterZone &operator=(const CRegisterZone &) = delete;

    virtual const std::string &GetName() const;
    virtual uint32_t GetBeginAddress() const;
    virtual uint32_t GetEndAddress() const;
    virtual const std::string &GetComment() const;
    virtual size_t GetRegisterCount() const;
    // Registers in ascending address order; nullptr when the index is out of range.
    virtual CRegister *GetRegisterAt(size_t index) const;
    virtual CRegister *FindRegisterByName(std::string_view name) const;
    // The register whose span holds the address (a block is found from any of its words).
    virtual CRegister *FindRegisterByAddress(uint32_t address) const;
    // 0, or a RegmapError; a refused register is destroyed and the zone left unchanged.
    // Only overlap with the zone's other registers is checked: whether the register lies
    // inside the zone is the loader's concern.
    virtual uint32_t AddRegister(std::unique_ptr<CRegister> reg);

    // The first register whose address is above the given one; nullptr when none is.
    CRegister *FindRegisterAbove(uint32_t address) const;

private:
    using RegisterList = std::vector<std::unique_ptr<CRegister>>;
    // First register whose address is above the given one.
    RegisterList::const_iterator UpperBound(uint32_t address) const;

    std::string m_name;
    uint32_t m_beginAddress;
    uint32_t m_endAddress;
    std::string m_comment;
    RegisterList m_registers;
    std::map<std::string, CRegister *, std::less<>> m_registerTable;
};

} // namespace camvoy::terminal
