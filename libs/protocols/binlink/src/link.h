// One open binary-protocol link: the port it owns and the register exchange over it.
#pragma once

#include "camvoy/port_calls.h"

#include <cstdint>

namespace binlink {

struct Link {
    const camvoy::PortCalls *calls = nullptr;
    int32_t port = -1;
    uint32_t lastError = 0;
    uint32_t waitBetweenChars = 0;
};

// One register command whose arguments have been checked: command 1 or 2, count 1 to 61,
// budget above 0, buffer and count present.
struct Command {
    uint8_t id;
    uint32_t address;
    uint32_t *count;
    uint8_t *buffer;
    uint32_t budgetMs;
};

// Up to three attempts of the command: 0, or the error code of the last one.
uint32_t Exchange(const Link &link, const Command &command);

// Up to five rounds of a one-byte read at address 0 until one is answered correctly: 0, or
// the error of the last round.
uint32_t Synchronize(const Link &link);

} // namespace binlink
