// Camera family codes: the family sits in the top byte, the lower 24 bits are 0. A
// description file names its family in the "Name" attribute of its root element.
#pragma once

#include <cstdint>
#include <string_view>

namespace camvoy::families {

enum class CameraFamily : uint32_t {
    None = 0x00000000,
    KR36 = 0x01000000,
    SELKANA = 0x02000000,
    OVRINA_X2 = 0x03000000,
    OVRINA_X4 = 0x04000000,
    OVRINA_SX2 = 0x05000000,
    DORVIK = 0x10000000,
    PYRAL = 0xA0000000,
};

// Exact, case-sensitive comparison with the family texts; None for any other text.
CameraFamily FamilyFromText(std::string_view text);

// The family's top byte, which is what decides the driver.
inline uint8_t FamilyTopByte(CameraFamily family)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(family) >> 24);
}

} // namespace camvoy::families
