// The error numbers of the whole program in one place: the system's codes (from the support
// library, shared with the libraries), where camera statuses start, and the string-table
// ranges the families map their camera statuses into. Nobody declares a copy of these.
#pragma once

#include "camvoy/errors.h"

#include <cstdint>

namespace camvoy::core {

using namespace support; // the kError* system codes

// A camera's own status n arrives from a protocol library as kCameraStatusBase + n.
inline constexpr uint32_t kCameraStatusBase = 10000;
// Codes from here on are string-table entries, not system codes.
inline constexpr uint32_t kFirstStringCode = 10000;

// Where each family's camera statuses land in the string table (status n gives base + n).
namespace error_base {
inline constexpr uint32_t kAsciiDefault = 40000;
inline constexpr uint32_t kOvrinaX2 = 41000;
inline constexpr uint32_t kOvrinaSx2 = 42000;
inline constexpr uint32_t kOvrinaX4 = 43000;
inline constexpr uint32_t kSelkana = 44000;
inline constexpr uint32_t kDorvik = 45000;
inline constexpr uint32_t kBinary = 46000;
} // namespace error_base

// A protocol library's code in a family's numbering: system codes stay, a camera status
// moves into the family's range.
constexpr uint32_t CameraCode(uint32_t code, uint32_t base)
{
    return code > kCameraStatusBase ? code - kCameraStatusBase + base : code;
}

} // namespace camvoy::core
