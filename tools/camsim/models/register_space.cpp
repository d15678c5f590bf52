/*
 * Models a camera's register space: one byte string per map register, zero-filled to the
 * register's size, indexed like registers_. The constructor relies on registers sorted by address
 * and not overlapping, which lets Find binary-search them. ForEachByte walks a run register by
 * register, and Check, Read and Write build on it. A run may therefore span adjacent registers but
 * stops at any gap between them.
 */
#include "models/register_space.h"

#include <algorithm>

namespace camsim {

RegisterSpace::RegisterSpace(std::vector<MapRegister> registers)
    : registers_(std::move(registers))
{
    for (const auto &reg : registers_) {
        bytes_.emplace_back(reg.Bytes(), '\0');
    }
}

// upper_bound finds the first register starting above `address`, so the one before it is the only
// candidate. Example: with registers at 0x10 (4 bytes) and 0x20, address 0x15 picks the register
// at 0x10, whose End is 0x14, so the result is -1.
int RegisterSpace::Find(uint32_t address) const
{
    const auto after = std::upper_bound(registers_.begin(), registers_.end(), address,
        [](uint32_t value, const MapRegister &reg) { return value < reg.address; });
    if (after == registers_.begin()) {
        return -1;
    }
    const auto index = after - registers_.begin() - 1;
    return address < registers_[static_cast<size_t>(index)].End() ? static_cast<int>(index) : -1;
}

template<typename Visit>
bool RegisterSpace::ForEachByte(uint32_t address, uint32_t count, Visit visit) const
{
    // The bounds are computed in 64 bits so address + count cannot wrap; a position past
    // UINT32_MAX counts as outside.
    for (uint64_t at = address; at < uint64_t {address} + count;) {
        const int index = at > UINT32_MAX ? -1 : Find(static_cast<uint32_t>(at));
        if (index < 0) {
            return false;
        }
        const MapRegister &reg = registers_[static_cast<size_t>(index)];
        // Visits the rest of the current register, or up to the end of the run, before searching
        // again.
        const uint64_t end = std::min<uint64_t>(reg.End(), uint64_t {address} + count);
        for (; at < end; ++at) {
            visit(static_cast<size_t>(index), static_cast<size_t>(at - reg.address));
        }
    }
    return true;
}

uint8_t RegisterSpace::Check(uint32_t address, uint32_t count, uint8_t right) const
{
    bool allowed = true;
    const bool inside = ForEachByte(address, count, [&](size_t index, size_t) {
        allowed = allowed && (registers_[index].access & right) != 0;
    });
    // Out of range wins over no access. Bytes before a gap were visited, but that has no effect
    // here.
    return !inside ? kOutOfRange : !allowed ? kNoAccess : 0;
}

std::string RegisterSpace::Read(uint32_t address, uint32_t count) const
{
    std::string bytes;
    // A run that crosses a gap yields only the bytes before the gap, so callers run Check first.
    ForEachByte(address, count,
        [&](size_t index, size_t offset) { bytes.push_back(bytes_[index][offset]); });
    return bytes;
}

void RegisterSpace::Write(uint32_t address, std::string_view bytes)
{
    size_t next = 0;
    // Copies the bytes in order and stops at a gap, leaving the remaining bytes unwritten.
    ForEachByte(address, static_cast<uint32_t>(bytes.size()),
        [&](size_t index, size_t offset) { bytes_[index][offset] = bytes[next++]; });
}

// Assembles wordBytes bytes little-endian: bytes 34 12 with wordBytes 2 give 0x1234.
uint32_t RegisterSpace::FirstWord(int index) const
{
    const auto &reg = registers_[static_cast<size_t>(index)];
    const std::string &bytes = bytes_[static_cast<size_t>(index)];
    uint32_t word = 0;
    for (uint32_t i = 0; i < reg.wordBytes; ++i) {
        word |= uint32_t {static_cast<uint8_t>(bytes[i])} << (8 * i);
    }
    return word;
}

} // namespace camsim
