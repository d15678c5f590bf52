// Line settings of a COM port in termios terms: raw bytes, the descriptor's rate and framing,
// hardware flow control and the modem lines the handshake flags ask for.
#pragma once

#include "port_spec.h"

#include <cstdint>
#include <optional>
#include <termios.h>

namespace camvoy::portway {

// Handshake flag bits of the descriptor.
constexpr uint8_t kFlagCtsFlow = 0x01;
constexpr uint8_t kFlagRtsHandshake = 0x02;
constexpr uint8_t kFlagDtrHandshake = 0x08;

// 87 for framing the line cannot take (data bits outside 5..8, unknown parity, one and a half
// or unknown stop bits, rate 0 which would hang the line up); 0 otherwise.
uint32_t CheckLineSettings(const PortSpec &spec);

// Turns `tio` into a raw line with the descriptor's framing and flow control (the rate
// is set apart, see line_rate.h).
void ComposeTermios(termios &tio, const PortSpec &spec);

// Hands settings to the driver; tcsetattr outside tests.
using SetTermios = int (*)(int fd, int action, const termios *tio);

// Applies checked settings. Framing the driver refuses is no error (the line keeps what the
// driver made of it, as on the systems the port descriptor comes from), but the line is made
// raw regardless. A line that cannot be configured at all (not a terminal, hung up) gives
// its system error.
uint32_t ApplyLineSettings(int fd, const PortSpec &spec, SetTermios set = tcsetattr);

struct LineSettings {
    uint32_t baud = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
};

// The framing of `tio` in descriptor terms; the rate is left at its default.
LineSettings DecodeTermios(const termios &tio);

// The line's current rate and framing; nullopt when they cannot be read.
std::optional<LineSettings> ReadLineSettings(int fd);

} // namespace camvoy::portway
