// Codes shared by the register map classes: access rights, display types and the error
// numbers the insertion operations return (string-table entries of the same number).
#pragma once

#include "core/error_numbers.h"

#include <cstdint>

namespace camvoy::terminal {

inline constexpr uint16_t REG_ACCESS_READ = 1;
inline constexpr uint16_t REG_ACCESS_WRITE = 2;

inline constexpr uint16_t REGTYPE_BIN = 0x100;
inline constexpr uint16_t REGTYPE_HEX = 0x200;
inline constexpr uint16_t REGTYPE_DEC = 0x300;
inline constexpr uint16_t REGTYPE_SIGNED = 0x400;
inline constexpr uint16_t REGTYPE_STR = 0x500;

enum RegmapError : uint32_t {
    kRegmapOk = 0,
    kRegmapNoObject = core::kErrorInvalidParameter,
    kRegmapZoneExists = 30028,
    kRegmapRegisterExists = 30029,
    kRegmapRegisterAddressExists = 30030,
    kRegmapRegisterOverlap = 30031,
    kRegmapFieldExists = 30032,
    kRegmapFieldOverlap = 30033,
    kRegmapZoneOverlap = 30046,
    kRegmapInvalidField = 30048,
};

} // namespace camvoy::terminal
