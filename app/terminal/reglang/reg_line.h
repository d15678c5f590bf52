// One line typed in the terminal in register mode, handled as the terminal does: the
// comment is cut, the rest parsed and run, and the outcome printed ("OK", or the echo of
// the line with the error and, for an address in no zone, the next valid address).
#pragma once

#include "terminal/reglang/reg_command_processor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::terminal {

// Blanks trimmed at both ends and each tab made three spaces: the form kept for the
// history and the error echo.
std::string TrimRegLine(std::string_view line);

// 0 when the line parsed and ran without error, otherwise the error number. Without a map
// (none loaded) every line is refused with 30000 and its echo.
uint32_t RunRegLine(std::string_view line, CRegisterMap *map, CRegCommandProcessor &processor,
    CTerminalSink &sink, bool notifyPages);
inline uint32_t RunRegLine(std::string_view line, CRegisterMap &map,
    CRegCommandProcessor &processor, CTerminalSink &sink, bool notifyPages)
{
    return RunRegLine(line, &map, processor, sink, notifyPages);
}

} // namespace camvoy::terminal
