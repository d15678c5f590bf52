// The message sink through which the session and the family drivers print to the terminal,
// with the message classes and the look of each class.
#pragma once

#include "terminal/terminal_request.h"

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

class CRegister;

// Register questions and register commands need the terminal's register map; the defaults
// are those of a sink without one (false, nothing done; ExecuteText gives 30000).
class CTerminalSink {
public:
    virtual ~CTerminalSink() = default;
    // Appends the text to the console log in that class.
    virtual void Print(uint32_t messageClass, const std::string &text) = 0;
    // The readable register at or after `address` (which moves to it), its word size in
    // bytes, its length, the address a walk of the map goes to next (kNoNextAddress when
    // none), the register when it has fields and its field count.
    virtual bool GetRegisterLayout(uint32_t &address, uint32_t &wordBytes, uint32_t &length,
        uint32_t &nextAddress, const CRegister *&withFields, uint32_t &fieldCount);
    // Copies the value of field `fieldIndex` out of one little-endian register word.
    virtual bool ExtractField(const CRegister &reg, uint32_t fieldIndex, uint32_t &firstBit,
        const uint8_t *source, uint8_t *destination, uint32_t wordBytes);
    virtual bool GetFieldWidth(uint32_t address, uint32_t firstBit, uint32_t &bitSize);
    // The driver's answer to the register access in progress.
    virtual void SetResult(const tRegAccessResult &result);
    // Runs one register command; 0 or the error number.
    virtual uint32_t ExecuteText(const std::string &text);
    virtual bool GetRegisterSize(uint32_t address, uint32_t &wordBytes, uint32_t &length);
};

// The next address of GetRegisterLayout when the map holds nothing further.
inline constexpr uint32_t kNoNextAddress = 0xFFFFFFF0;

} // namespace camvoy::terminal
