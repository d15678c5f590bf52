// The registers of a camera description file's register map, as the simulated register
// camera serves them (address, word size, number of words, access right). The program's own
// loader reads the map, so a map the program refuses is refused here too.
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
// root is not `CameraType`, the program's loader finds a fault (its message, suffix and
// line), or a register is longer than the simulator keeps. A file without `Registers` gives
// an empty map.
std::optional<std::vector<MapRegister>> ReadRegisterMap(std::string_view text, std::string *error);

} // namespace camsim
