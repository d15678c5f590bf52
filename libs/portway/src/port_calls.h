// The one implementation behind both the 8-bit and the UTF-16 exports. Every function sets
// the library's last error (and the port's, on a valid port) as the exports promise.
#pragma once

#include "port_spec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camvoy::portway {

// Fills `ports` with at most `capacity` descriptors: COM ports first, Camera Link ports in
// the room left. -1 when the COM port list could not be read.
int32_t EnumeratePorts(
    size_t capacity, uint32_t flags, const std::string &clPaths, std::vector<PortSpec> &ports);

int32_t OpenPort(const PortSpec &spec);
int32_t ClosePort(int32_t handle);
int32_t ReadPort(
    int32_t handle, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs);
int32_t WritePort(
    int32_t handle, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs);
int32_t FlushPort(int32_t handle);
uint32_t PortLastError(int32_t handle);
int32_t PortType(int32_t handle);

// For a call that failed before reaching a port (bad argument, exhausted memory).
void FailLibrary(uint32_t error);

} // namespace camvoy::portway
