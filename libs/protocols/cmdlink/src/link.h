// One open DORVIK protocol link: the port it owns and the exchanges over it.
#pragma once

#include "camvoy/port_calls.h"
#include "portway.h"

#include <cstdint>

namespace cmdlink {

using camvoy::PortCalls;

struct Link {
    const PortCalls *calls = nullptr;
    int32_t port = -1;
    bool cameraLink = false; // the port echoes: long replies and data blocks go byte by byte
    uint32_t lastError = 0;
};

// Each returns 0 on success or the error code.

// One command and its reply (see CPK_SendCommandW).
uint32_t SendCommand(Link &link, uint8_t command, uint8_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs);

// One block transfer (see CPK_SendCommandExW).
uint32_t SendBlock(Link &link, uint8_t command, uint8_t parameter, const uint8_t *data,
    uint32_t dataLength, uint8_t *reply, uint32_t replyLength, uint32_t timeoutMs);

// Realigns the camera's command parser; what comes back does not matter.
void Synchronize(Link &link);

// The opening check: synchronise, then 0xBC/0xC2 must be answered within 500 ms.
uint32_t Greet(Link &link);

} // namespace cmdlink
