// The register map questions the terminal's sink answers for the register-camera driver,
// which walks the map to read every readable register and split its words into fields.
#pragma once

#include "terminal/regmap/register_map.h"

#include <cstdint>

namespace camvoy::terminal {

struct RegisterLayout {
    uint32_t address = 0; // the readable register found
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    uint32_t nextAddress = 0; // where the walk goes on; kNoNextAddress when nowhere
    const CRegister *reg = nullptr;
};

// The readable register at `address`, skipping write-only ones; false when the address names
// no register (inside one only from 0x280 to 0x286) or the walk runs out of registers.
bool FindRegisterLayout(const CRegisterMap &map, uint32_t address, RegisterLayout &layout);

// The field at `fieldIndex` of a little-endian word of 1, 2 or 4 bytes, stored in the same
// size at `destination`; false for a missing field or another word size.
bool ExtractRegisterField(const CRegister &reg, uint32_t fieldIndex, uint32_t &firstBit,
    const uint8_t *source, uint8_t *destination, uint32_t wordBytes);

// The register of the first zone holding the address that covers it; nullptr when none.
const CRegister *RegisterCovering(const CRegisterMap &map, uint32_t address);

} // namespace camvoy::terminal
