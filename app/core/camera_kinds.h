// The two codes every part of the program uses to speak of a camera: its family and the kind
// of link the session holds to it.
#pragma once

#include <cstdint>

namespace camvoy::core {

// The family sits in the top byte, the lower 24 bits are 0. A description file names its
// family in the "Name" attribute of its root element.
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

// The family's top byte, which is what decides the driver.
inline uint8_t FamilyTopByte(CameraFamily family)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(family) >> 24);
}

// The kind of link the session holds.
enum class ProtocolKind : uint32_t {
    None = 0,
    AsciiFamily = 1, // ASCII protocol, family identified
    AsciiDefault = 2, // ASCII protocol, the default camera
    Dorvik = 3,
    Binary = 4,
};

// Which probes Connect runs ("CameraDetection" bits of the settings); a family is found only
// through the probe of its bit.
inline constexpr uint32_t kDetectAscii = 1;
inline constexpr uint32_t kDetectDorvik = 2;
inline constexpr uint32_t kDetectPyral = 4;

} // namespace camvoy::core
