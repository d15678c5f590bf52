#include "terminal/terminal_sink.h"

namespace camvoy::terminal {

MessageStyle StyleOfClass(uint32_t messageClass)
{
    switch (messageClass) {
    case MSGCLASS_PROMPT:
        return {10, true, {0, 0, 0}};
    case MSGCLASS_SENT:
        return {10, false, {128, 128, 128}};
    case MSGCLASS_ERROR:
        return {10, false, {196, 0, 0}};
    case MSGCLASS_VALUE:
        return {10, false, {0, 128, 192}};
    case MSGCLASS_FIELD:
        return {8, false, {0, 128, 192}};
    case MSGCLASS_INFO:
        return {10, false, {32, 128, 64}};
    case MSGCLASS_REPLY:
        return {10, false, {128, 32, 192}};
    default:
        return {10, false, {0, 0, 0}};
    }
}

} // namespace camvoy::terminal
