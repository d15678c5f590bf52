// Listing of the machine's COM ports from sysfs.
#pragma once

#include "port_spec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace camvoy::portway {

// Where the port list and the device nodes live. The exported calls always use the machine's
// own; tests hand in a made-up machine.
struct ComRoots {
    std::string sysfs = "/sys";
    std::string dev = "/dev";
};

// Appends at most `room` COM ports, in name order. Returns the error that made listing
// impossible (the port list itself cannot be read), 0 otherwise.
uint32_t ListComPorts(const ComRoots &roots, size_t room, std::vector<PortSpec> &ports);

} // namespace camvoy::portway
