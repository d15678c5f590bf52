// An open port: a copy of the descriptor it was opened with, its last error and the backend
// that drives it. Owned by the library's handle table; callers hold only the handle.
#pragma once

#include "backend.h"
#include "port_spec.h"

#include <atomic>
#include <memory>

namespace camvoy::portway {

struct Port {
    PortSpec spec;
    std::atomic<uint32_t> lastError {0};
    const Backend *backend = nullptr;
    std::unique_ptr<LineState> line;
};

} // namespace camvoy::portway
