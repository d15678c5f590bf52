/*
 * Handles one register-mode terminal line: it is parsed against the map and run by the processor,
 * printing "OK" on success. On a parse error the trimmed line is echoed with a caret, the error's
 * message follows, and an address outside every zone may add a suggested address.
 */
#include "terminal/reglang/reg_line.h"

#include "core/string_table.h"
#include "terminal/reglang/reg_command_parser.h"

#include <cstdio>

namespace camvoy::terminal {

std::string TrimRegLine(std::string_view line)
{
    // A line of only blanks gives an empty string; inner tabs widen, so "a\tb" becomes "a   b".
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    size_t end = line.find_last_not_of(" \t");
    std::string trimmed;
    for (char c : line.substr(begin, end - begin + 1)) {
        if (c == '\t')
            trimmed += "   ";
        else
            trimmed += c;
    }
    return trimmed;
}

uint32_t RunRegLine(std::string_view line, CRegisterMap *map, CRegCommandProcessor &processor,
    CTerminalSink &sink, bool notifyPages)
{
    std::string trimmed = TrimRegLine(line);
    // The comment is cut from the raw line rather than the trimmed one, so the parser sees the
    // original spacing; the trimmed form serves only the echo.
    std::string_view command = line.substr(0, line.find('#'));
    tParsedCommand parsed;
    uint32_t error = ParseCommand(command, map, parsed, false);
    if (error != 0) {
        sink.Print(MSGCLASS_ERROR, trimmed + "^");
        sink.Print(MSGCLASS_ERROR, core::LoadString(error) + "\n");
        uint32_t suggestion = 0;
        // The hint's number is also its message's string id; the suggestion prints as four hex
        // digits, e.g. 0x1A0 as "01A0 h".
        AddressHint hint = error == kRegCmdAddressInNoZone && map != nullptr
            ? map->FindNextValidAddress(parsed.badAddress, suggestion)
            : AddressHint::None;
        if (hint != AddressHint::None) {
            char address[16];
            std::snprintf(address, sizeof address, "%04X h", unsigned(suggestion));
            sink.Print(MSGCLASS_INFO, core::LoadString(uint32_t(hint)) + address);
        }
        return error;
    }
    error = processor.ExecuteCommand(parsed, notifyPages);
    if (error == 0)
        sink.Print(MSGCLASS_REPLY, "OK");
    return error;
}

} // namespace camvoy::terminal
