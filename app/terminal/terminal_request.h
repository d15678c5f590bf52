// What the terminal asks of the camera: a typed raw line, a line of the register language or
// one register access. The request travels to the main window as one tagged value in the
// terminal-request message, so the receiver decodes it by its tag and never by its own state.
#pragma once

#include "camvoy/ui/host.h"

#include <cstdint>
#include <string>
#include <variant>

namespace camvoy::terminal {

inline constexpr uint8_t kRegAccessWrite = 1;
inline constexpr uint8_t kRegAccessRead = 2;
// The binary protocol carries at most this many data bytes per transfer.
inline constexpr uint32_t kRegAccessMaxBytes = 61;
inline constexpr uint32_t kRegAccessTimeLimitMs = 2000;

// One register transfer of the register command language, carried to the driver.
struct tRegAccessRequest {
    uint8_t operation = kRegAccessRead;
    uint32_t address = 0;
    uint32_t byteCount = 0; // at most kRegAccessMaxBytes
    uint8_t data[64] = {}; // the bytes to write; unused for a read
    uint32_t timeLimit = kRegAccessTimeLimitMs;
};

// What the driver hands back through the sink before the request returns.
struct tRegAccessResult {
    uint32_t status = 0; // 0, or an error number
    uint8_t data[62] = {}; // the bytes read
};

// A line typed in raw mode, in UTF-8; the driver sends it as camera text.
struct RawLine {
    std::string text;
};

// A line typed in register mode, in UTF-8, for the register command language.
struct RegisterLine {
    std::string text;
};

// One register access; `notifyPages` asks the driver to update the pages that show it.
struct RegisterAccess {
    tRegAccessRequest *request = nullptr;
    bool notifyPages = false;
};

using TerminalRequest = std::variant<RawLine, RegisterLine, RegisterAccess>;

// Hands the request to the main window synchronously; the answer comes back through the sink.
intptr_t SendTerminalRequest(ui::Host &host, const TerminalRequest &request);

// The request a window message carries; nullptr when the message is not a terminal request.
const TerminalRequest *TerminalRequestOf(uint32_t message, uintptr_t wParam, intptr_t lParam);

} // namespace camvoy::terminal
