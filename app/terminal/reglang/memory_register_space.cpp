/*
 * Answers register transfers from a sparse byte map. Perform checks every byte of a request before
 * it reads or writes any, so a refused transfer changes nothing.
 */
#include "terminal/reglang/memory_register_space.h"

#include "terminal/reglang/reg_command.h"
#include "terminal/regmap/regmap_types.h"

namespace camvoy::terminal {

tRegAccessResult CMemoryRegisterSpace::Perform(const tRegAccessRequest &request)
{
    tRegAccessResult result;
    // An oversized byte count or any other operation is refused before a single byte is looked at.
    if (request.byteCount > kRegAccessMaxBytes
        || (request.operation != kRegAccessRead && request.operation != kRegAccessWrite)) {
        result.status = kRegCmdInvalidParameter;
        return result;
    }
    uint16_t needed = request.operation == kRegAccessRead ? REG_ACCESS_READ : REG_ACCESS_WRITE;
    for (uint32_t i = 0; i < request.byteCount; ++i) {
        uint32_t address = request.address + i;
        const CRegisterZone *zone = m_map.FindZoneByAddress(address);
        const CRegister *reg = zone ? zone->FindRegisterByAddress(address) : nullptr;
        // Bytes outside every zone or register pass; only a register lacking the read or write
        // right refuses the whole transfer.
        if (reg != nullptr && !(reg->GetAccessRight() & needed)) {
            result.status = kRegCmdAccessRight;
            return result;
        }
    }
    // Bytes never written read as 0 through ByteAt.
    for (uint32_t i = 0; i < request.byteCount; ++i) {
        if (request.operation == kRegAccessWrite)
            m_bytes[request.address + i] = request.data[i];
        else
            result.data[i] = ByteAt(request.address + i);
    }
    return result;
}

uint8_t CMemoryRegisterSpace::ByteAt(uint32_t address) const
{
    auto found = m_bytes.find(address);
    return found == m_bytes.end() ? 0 : found->second;
}

} // namespace camvoy::terminal
