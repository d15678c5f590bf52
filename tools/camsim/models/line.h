// The serial line between host and camera: character framing, byte time, and what a
// receiver makes of characters sent with other settings than its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace camsim {

enum class Parity : uint8_t { None, Odd, Even };

struct LineSettings {
    uint32_t baud = 9600;
    uint8_t dataBits = 8;
    Parity parity = Parity::None;
    uint8_t stopBits = 1;

    bool operator==(const LineSettings &) const = default;
};

// Start bit, data bits, parity bit and stop bits of one character.
uint32_t BitsPerCharacter(const LineSettings &line);

// How long `bytes` characters occupy the line.
std::chrono::microseconds WireTime(const LineSettings &line, size_t bytes);

// The characters a receiver set to `receiver` decodes from `bytes` sent with `sender`'s
// settings. Matching rates and frames give the bytes back unchanged; otherwise the receiver
// samples the sender's bit stream at its own rate, as a UART does, and keeps only characters
// whose stop bit (and parity) it finds right, so a mismatch gives garbage or nothing.
std::string Retime(
    std::string_view bytes, const LineSettings &sender, const LineSettings &receiver);

} // namespace camsim
