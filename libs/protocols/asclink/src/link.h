// One open ASCII protocol link: the port it owns and the command exchange over it.
#pragma once

#include "camvoy/port_calls.h"

#include <cstdint>

namespace asclink {

using camvoy::PortCalls;

struct Link {
    const PortCalls *calls = nullptr;
    int32_t port = -1;
    uint32_t lastError = 0;
    uint32_t waitBetweenChars = 0;
};

// Status of an exchange: 0 success, otherwise the error code (10000 + n for camera status n).
uint32_t Exchange(
    Link &link, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs);

// The opening check that an ASCII camera answers on the port: 0, 22, 1167 or Portway's code.
uint32_t Greet(Link &link);

} // namespace asclink
