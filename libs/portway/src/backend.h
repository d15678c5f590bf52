// A port backend is a table of functions, one table per port type; the calls dispatch through
// the table of the port they are given and never look at the type themselves.
#pragma once

#include "port_spec.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace camvoy::portway {

// What a backend keeps for one open line (a device descriptor, a loaded vendor library).
// Destroying it releases whatever is still held.
struct LineState {
    virtual ~LineState() = default;
};

// Every function returns the system error code of the operation, 0 on success.
struct Backend {
    uint32_t type;
    uint32_t (*open)(const PortSpec &spec, std::unique_ptr<LineState> &line);
    // A failed close leaves the port open and allocated.
    uint32_t (*close)(LineState &line);
    // Stores what arrived in `transferred` even on failure; fewer than `count` bytes give
    // a time-out error.
    uint32_t (*read)(LineState &line, uint8_t *buffer, uint32_t count, uint32_t &transferred,
        uint32_t timeoutMs);
    // A short write is not an error; the caller learns of it from `transferred`.
    uint32_t (*write)(LineState &line, const uint8_t *buffer, uint32_t count, uint32_t &transferred,
        uint32_t timeoutMs);
    uint32_t (*flush)(LineState &line);
    // Ends every wait on the line at once (`on`), so that close need not wait out the
    // time-outs of calls in flight; those calls then fail with 6. Off again when a close
    // failed and the port stays open. Safe to call while other threads use the line.
    void (*interrupt)(LineState &line, bool on);
};

const Backend &ComBackend();
const Backend &CameraLinkBackend();

// nullptr for a type no backend serves.
const Backend *BackendFor(uint32_t type);

// Appends at most `room` Camera Link ports found through the ";"-separated search paths.
void ListCameraLinkPorts(std::string_view searchPaths, size_t room, std::vector<PortSpec> &ports);

} // namespace camvoy::portway
