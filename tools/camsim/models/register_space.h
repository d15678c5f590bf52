// The register space of a simulated binary-register camera: the registers of its map, each a
// run of little-endian words, and the checks of an access against them. No protocol.
#pragma once

#include "models/register_map_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

class RegisterSpace {
public:
    // The camera's statuses for an access that does not fit the map.
    static constexpr uint8_t kNoAccess = 0x21;
    static constexpr uint8_t kOutOfRange = 0x22;

    // The bytes of every register, in the order of Registers().
    using Contents = std::vector<std::string>;

    // `registers` ordered by address and not overlapping; every register starts at zero.
    explicit RegisterSpace(std::vector<MapRegister> registers);

    const std::vector<MapRegister> &Registers() const { return registers_; }
    // The index of the register holding `address`, or -1.
    int Find(uint32_t address) const;

    // 0 when every byte of the run lies in a register that allows `right`; otherwise out of
    // range when a byte lies outside every register, else no access.
    uint8_t Check(uint32_t address, uint32_t count, uint8_t right) const;

    // The bytes of a run that lies inside registers, whatever their rights.
    std::string Read(uint32_t address, uint32_t count) const;
    void Write(uint32_t address, std::string_view bytes);

    // The first word of a register, little-endian.
    uint32_t FirstWord(int index) const;

    const Contents &Bytes() const { return bytes_; }
    void SetBytes(size_t index, std::string bytes) { bytes_[index] = std::move(bytes); }

private:
    // The register and offset of each byte of a run; false when a byte lies outside.
    template<typename Visit> bool ForEachByte(uint32_t address, uint32_t count, Visit visit) const;

    std::vector<MapRegister> registers_;
    Contents bytes_;
};

} // namespace camsim
