// The system's error numbers (operating-system style codes) and the translation of POSIX
// errno values into them, so every caller and message sees one numbering.
#pragma once

#include <cstdint>

namespace camvoy::support {

enum SystemError : uint32_t {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorInvalidData = 13,
    kErrorBadCommand = 22,
    kErrorCrc = 23,
    kErrorGenFailure = 31,
    kErrorNotSupported = 50,
    kErrorInvalidParameter = 87,
    kErrorBrokenPipe = 109,
    kErrorInsufficientBuffer = 122,
    kErrorProcNotFound = 127,
    kErrorIoDevice = 1117,
    kErrorDeviceNotConnected = 1167,
    kErrorCancelled = 1223,
    kErrorInternalError = 1359,
    kErrorFileCorrupt = 1392,
    kErrorInvalidIndex = 1413,
    kErrorTimeout = 1460,
    kErrorDeviceInUse = 2404,
};

// Translates an errno value from a device or file call. Unknown values give 31 (general
// failure) rather than leaking a POSIX number into the system's numbering.
uint32_t ErrorFromErrno(int errnoValue);

} // namespace camvoy::support
