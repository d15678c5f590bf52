// An open port: a copy of the descriptor it was opened with, its last error and the backend
// that drives it. Owned by the library's handle table and the calls in flight on it; callers
// hold only the handle.
#pragma once

#include "backend.h"
#include "port_spec.h"

#include <atomic>
#include <memory>
#include <shared_mutex>

namespace camvoy::portway {

struct Port {
    PortSpec spec;
    std::atomic<uint32_t> lastError {0};
    const Backend *backend = nullptr;
    std::unique_ptr<LineState> line;
    // Calls on the line hold `use` shared; close holds it exclusively to release the line,
    // so a descriptor is never closed under a call that still reads it. A call that finds
    // `closing` set leaves without touching the line.
    std::shared_mutex use;
    std::atomic<bool> closing {false};
};

} // namespace camvoy::portway
