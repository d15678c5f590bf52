// The library's own view of a port descriptor: one form for both the 8-bit and the UTF-16
// records, so every call has a single implementation and the twins convert at the edge.
#pragma once

#include <cstdint>
#include <string>

namespace camvoy::portway {

struct PortSpec {
    uint32_t type = 0;
    std::string name; // UTF-8
    std::string path; // UTF-8
    int32_t index = 0;
    uint32_t baud = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
    uint8_t flags = 0;
};

// Room in the records' fixed text fields, terminator included.
constexpr size_t kNameCapacity = 64;
constexpr size_t kPathCapacity = 260;

} // namespace camvoy::portway
