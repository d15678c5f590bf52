// The checked blocks in which an ASCII camera exchanges correction coefficients: a 1-based
// pixel position, a count of 1 to 10, the values (0 to 65535) and their 16-bit exclusive-or.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

inline constexpr int64_t kLongestBlock = 10;

struct BlockWrite {
    int64_t position = 0;
    std::vector<uint16_t> values;
    uint16_t check = 0; // as the host sent it
};

struct BlockRead {
    int64_t position = 0;
    int64_t count = 0;
    bool withCheck = true;
};

// "p n v1 .. vn check"; nullopt when a field is missing, extra or out of range.
std::optional<BlockWrite> ParseBlockWrite(std::string_view text);
// "p n 1" (or "p n 0" for the values alone); nullopt when malformed.
std::optional<BlockRead> ParseBlockRead(std::string_view text);

uint16_t BlockCheck(const std::vector<uint16_t> &values);
// "v1 .. vn check", or the values alone.
std::string FormatBlock(const std::vector<uint16_t> &values, bool withCheck);

} // namespace camsim
