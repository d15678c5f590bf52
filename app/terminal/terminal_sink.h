// The message sink through which the session and the family drivers print to the terminal,
// with the message classes and the look of each class.
#pragma once

#include "camvoy/ui/control.h"

#include <cstdint>
#include <string>

namespace camvoy::terminal {

// One bit per class; the terminal's display mask selects the classes shown.
inline constexpr uint32_t MSGCLASS_PROMPT = 1;
inline constexpr uint32_t MSGCLASS_INPUT = 2;
inline constexpr uint32_t MSGCLASS_SENT = 4;
inline constexpr uint32_t MSGCLASS_ERROR = 8;
inline constexpr uint32_t MSGCLASS_VALUE = 16;
inline constexpr uint32_t MSGCLASS_FIELD = 32;
inline constexpr uint32_t MSGCLASS_INFO = 64;
inline constexpr uint32_t MSGCLASS_REPLY = 128;

struct MessageStyle {
    int points = 10;
    bool bold = false;
    ui::Rgb colour;
};

// The console font; the renderer falls back to a monospace font when it is missing.
inline constexpr const char *kConsoleFont = "Lucida Console";

// The look of a class; an unknown class looks like typed input.
MessageStyle StyleOfClass(uint32_t messageClass);

class CTerminalSink {
public:
    virtual ~CTerminalSink() = default;
    // Appends the text to the console log in that class.
    virtual void Print(uint32_t messageClass, const std::string &text) = 0;
};

} // namespace camvoy::terminal
