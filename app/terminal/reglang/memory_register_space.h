// Registers kept in memory instead of on a camera, for map authors' tools and for tests:
// every byte starts at 0, writes are stored, reads return what was stored, and a transfer
// touching a register without the right it needs is refused as the camera would.
#pragma once

#include "terminal/regmap/register_map.h"
#include "terminal/terminal_request.h"

#include <cstdint>
#include <unordered_map>

namespace camvoy::terminal {

class CMemoryRegisterSpace {
public:
    explicit CMemoryRegisterSpace(const CRegisterMap &map)
        : m_map(map)
    {
    }

    tRegAccessResult Perform(const tRegAccessRequest &request);

    uint8_t ByteAt(uint32_t address) const;
    void SetByte(uint32_t address, uint8_t value) { m_bytes[address] = value; }
    // Every byte back to 0.
    void Clear() { m_bytes.clear(); }

private:
    const CRegisterMap &m_map;
    std::unordered_map<uint32_t, uint8_t> m_bytes;
};

} // namespace camvoy::terminal
