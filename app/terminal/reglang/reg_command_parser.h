// Turns a line of the register command language into a tParsedCommand against a register
// map. The parser only reads the map (pointers into it are kept in the command); it sends
// nothing and prints nothing.
#pragma once

#include "terminal/reglang/reg_command.h"

#include <cstdint>
#include <string_view>

namespace camvoy::terminal {

// A value word ("255", "-1", "3Ch", "101b", "12d") against a register of `width` bits:
// 0 with the value, or 30000, 30016, 30017 or 30018.
uint32_t ParseRegNumber(std::string_view word, uint32_t width, uint32_t &value);

// The command code of a command name in any case, or -1 when it names no command.
int FindCommandCode(std::string_view name);

class CRegCommandParser {
public:
    // 0 or the first error met. `map` may be null (no map loaded: 30000). Not strict, a dump
    // that names no zone covers every zone; strict callers must name one.
    uint32_t ParseCommand(
        std::string_view line, CRegisterMap *map, tParsedCommand &command, bool strict);
};

// The same without an object, for callers that hold no parser.
uint32_t ParseCommand(
    std::string_view line, CRegisterMap *map, tParsedCommand &command, bool strict);

} // namespace camvoy::terminal
