// A long terminal session for the console benchmarks: the mix of classes a register dump
// prints, each command followed by its values, fields and "OK".
#pragma once

#include "terminal/console/terminal_console.h"
#include "terminal/terminal_sink.h"

#include <string>

namespace camvoy::bench {

inline void FillConsole(terminal::CTerminalConsole &console, int entries)
{
    using namespace camvoy::terminal;
    static const uint32_t kClasses[]
        = {MSGCLASS_INPUT, MSGCLASS_VALUE, MSGCLASS_FIELD, MSGCLASS_FIELD, MSGCLASS_REPLY};
    for (int i = 0; i < entries; ++i) {
        const uint32_t messageClass = kClasses[i % 5];
        console.Append(messageClass,
            messageClass == MSGCLASS_VALUE
                ? "Register : MODE (Mode)\n@ " + std::to_string(i) + " h = 3Ch"
                : "\tbit 4:7 SPEED\t = 3d");
    }
}

} // namespace camvoy::bench
