// One open ASCII protocol link: the port it owns and the command exchange over it.
#pragma once

#include "camvoy/port_calls.h"

#include <atomic>
#include <cstdint>
#include <shared_mutex>

namespace asclink {

using camvoy::PortCalls;

// Shared by the handle table and the calls in flight. `calls` and `port` are fixed once the
// link has a handle; the rest may change while another thread exchanges on it.
struct Link {
    const PortCalls *calls = nullptr;
    int32_t port = -1;
    std::atomic<uint32_t> lastError {0};
    std::atomic<uint32_t> waitBetweenChars {0};
    // Calls hold `use` shared; close holds it exclusively before the handle goes, so it
    // returns only once no call is left on the link. Set `closing` turns new calls away.
    std::shared_mutex use;
    std::atomic<bool> closing {false};
};

// Status of an exchange: 0 success, otherwise the error code (10000 + n for camera status n).
uint32_t Exchange(
    Link &link, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs);

// The opening check that an ASCII camera answers on the port: 0, 22, 1167 or Portway's code.
uint32_t Greet(Link &link);

} // namespace asclink
