// The checked blocks in which the OVRINA X4 cameras exchange correction coefficients: a
// command names the 1-based position of the first pixel and the count (at most ten), and
// the values travel with their 16-bit exclusive-or as a check number.
#pragma once

#include "core/error_numbers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::families::ovrina_x4 {

inline constexpr size_t kBlockLength = 10;
// A block answer whose numbers or check number are wrong.
inline constexpr uint32_t kBlockDataError = core::kErrorCrc;

// The exclusive-or of the values' low 16 bits.
uint16_t BlockCheck(const uint32_t *values, size_t count);

// "wpr=1 3 100 200 300 384": code, position, count, each value's low 16 bits, check.
std::string BlockWriteCommand(
    std::string_view code, size_t position, const uint32_t *values, size_t count);
// "rpr=11 10 1": the block at `position`, answered with its check number.
std::string BlockReadCommand(std::string_view code, size_t position, size_t count);

// Reads the answer to a block read into `values`: `count` unsigned decimal numbers and the
// check number, separated by blanks. 0, or kBlockDataError when a number is missing, too
// large or followed by anything but blanks, or when the check number does not match.
uint32_t ParseBlockAnswer(std::string_view answer, size_t count, uint32_t *values);

} // namespace camvoy::families::ovrina_x4
