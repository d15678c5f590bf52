// The OVRINA SX2 cameras take offsets as one byte above a base offset per pixel parity: the
// smallest offset at even positions (b0) and at odd positions (b1). The base pair travels
// after the last block of offsets, at the position past the last pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace camvoy::families::ovrina_sx2 {

struct BasePair {
    uint32_t even = 0; // b0
    uint32_t odd = 0; // b1
};

inline constexpr uint32_t kBaseCap = 255;

// The smallest value at even and at odd positions of the `count` values, each capped at 255
// (255 too when a parity has no value).
BasePair FindBases(const uint32_t *offsets, size_t count);
// The offset at `position` (counted from 0) as sent: its distance above its parity's base,
// 0 below it, at most 255.
uint32_t OffsetAboveBase(uint32_t offset, size_t position, const BasePair &bases);
// "WFP=2049 2 10 20 30": the base pair after `count` pixels, with its check.
std::string BasePairCommand(size_t count, const BasePair &bases);
// "RFP=2049 2 ": asks for the base pair after `count` pixels.
std::string BasePairQuery(size_t count);
// The answer to BasePairQuery: "b0 b1", optionally followed by the check b0 ^ b1; nullopt
// when a number is missing, out of 0..65535, followed by anything else, or the check does not
// match.
std::optional<BasePair> ParseBasePair(std::string_view answer);

} // namespace camvoy::families::ovrina_sx2
