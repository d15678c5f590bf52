// A minimal reader of the register map in a camera description file, for the simulated
// register camera: the registers of the first `Registers` element under the root
// `CameraType` element, with what the camera needs to serve them (address, word size, number
// of words, access right). It refuses only what the simulator cannot serve; checking a map
// for its authors is the program's loader's work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

constexpr uint8_t kAccessRead = 1;
constexpr uint8_t kAccessWrite = 2;

struct MapRegister {
    std::string name;
    uint32_t address = 0;
    uint32_t wordBytes = 1; // 1, 2 or 4
    uint32_t length = 1; // words
    uint8_t access = 0; // kAccessRead, kAccessWrite, both, or neither

    uint32_t Bytes() const { return wordBytes * length; }
    uint64_t End() const { return uint64_t {address} + Bytes(); }
};

// The registers ordered by address; nullopt with `error` filled when the text is no XML, the
// root is not `CameraType`, or a register lacks an attribute, has a word size other than 8,
// 16 or 32 bits, no words, more than the simulator keeps, or overlaps another register. A
// file without `Registers` gives an empty map.
std::optional<std::vector<MapRegister>> ReadRegisterMap(std::string_view text, std::string *error);

} // namespace camsim
