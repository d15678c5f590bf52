/*
 * Gives each message class its font size, weight and colour, and supplies the default bodies of
 * CTerminalSink's register methods for a sink without a register map.
 */
#include "terminal/terminal_sink.h"

namespace camvoy::terminal {

MessageStyle StyleOfClass(uint32_t messageClass)
{
    switch (messageClass) {
    case MSGCLASS_PROMPT:
        // Prompts are the only bold class.
        return {10, true, {0, 0, 0}};
    case MSGCLASS_SENT:
        return {10, false, {128, 128, 128}};
    case MSGCLASS_ERROR:
        return {10, false, {196, 0, 0}};
    case MSGCLASS_VALUE:
        return {10, false, {0, 128, 192}};
    case MSGCLASS_FIELD:
        // Field lines use the value colour at 8 points instead of 10.
        return {8, false, {0, 128, 192}};
    case MSGCLASS_INFO:
        return {10, false, {32, 128, 64}};
    case MSGCLASS_REPLY:
        return {10, false, {128, 32, 192}};
    // MSGCLASS_INPUT has no case of its own and lands here, black at 10 points.
    default:
        return {10, false, {0, 0, 0}};
    }
}

bool CTerminalSink::GetRegisterLayout(
    uint32_t &, uint32_t &, uint32_t &, uint32_t &, const CRegister *&, uint32_t &)
{
    // Returns false and leaves every out parameter as the caller passed it.
    return false;
}

bool CTerminalSink::ExtractField(
    const CRegister &, uint32_t, uint32_t &, const uint8_t *, uint8_t *, uint32_t)
{
    return false;
}

bool CTerminalSink::GetFieldWidth(uint32_t, uint32_t, uint32_t &)
{
    return false;
}

// The default sink discards the driver's answer.
void CTerminalSink::SetResult(const tRegAccessResult &)
{
}

uint32_t CTerminalSink::ExecuteText(const std::string &)
{
    return 30000; // no register map: an invalid parameter
}

bool CTerminalSink::GetRegisterSize(uint32_t, uint32_t &, uint32_t &)
{
    return false;
}

} // namespace camvoy::terminal
