/*
 * Turns operator control lines into ControlCommand values and renders bytes for display.
 * ParseControlCommand splits a line into words and matches the verb. Fault lines go through
 * ParseFault, which looks the name up in kFaults, checks the argument count and fills the Fault,
 * unescaping stale bytes with Unescape. ControlHelp returns the usage text, and Printable escapes
 * bytes in the notation Unescape reads.
 */
#include "models/control.h"

#include "models/ascii_profile.h"

#include <cstdio>
#include <vector>

namespace camsim {
namespace {

// Accepts decimal 0 to 1000000 for fault arguments such as counts, lengths and milliseconds.
std::optional<uint32_t> Count(std::string_view word)
{
    const auto value = ParseDecimal(word);
    if (!value || *value < 0 || *value > 1'000'000) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*value);
}

// \r, \n, \\ and \xHH in a control line stand for those bytes.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes.push_back(text[i]);
            continue;
        }
        // A trailing backslash reads as '\0' here, so it falls through to the failure branch.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == 'r' || next == 'n' || next == '\\') {
            bytes.push_back(next == 'r' ? '\r' : next == 'n' ? '\n' : '\\');
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && ParseHex(text.substr(i + 2, 2))) {
            bytes.push_back(static_cast<char>(*ParseHex(text.substr(i + 2, 2))));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

struct FaultSyntax {
    const char *name;
    FaultKind kind;
    // The number of required arguments; one optional extra number gives how many replies are
    // affected.
    size_t arguments;
};

constexpr FaultSyntax kFaults[] = {
    {"silence", FaultKind::Silence, 0},
    {"status", FaultKind::WrongStatus, 1},
    {"stale", FaultKind::StaleBytes, 1},
    {"split", FaultKind::SplitReply, 2},
    {"long", FaultKind::LongReply, 1},
    {"no-cr", FaultKind::MissingCarriageReturn, 0},
    {"delay", FaultKind::Delay, 1},
    {"bad-start", FaultKind::BadStartByte, 0},
    {"bad-checksum", FaultKind::BadChecksum, 0},
    {"bad-end", FaultKind::BadEndByte, 0},
};

bool Fail(std::string *error, std::string message)
{
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// words[0] is "fault" and words[1] the fault name. Example: "fault split 3 20 5" has three
// arguments, one more than required, so replies is 5, pieces 3 and pauseMs 20. Without the extra
// number, replies keeps whatever the Fault already holds.
bool ParseFault(const std::vector<std::string_view> &words, Fault *fault, std::string *error)
{
    const FaultSyntax *syntax = nullptr;
    for (const auto &candidate : kFaults) {
        // The size check keeps words[1] in range. A bare "fault" then fails as unknown before
        // given is computed.
        if (words.size() > 1 && words[1] == candidate.name) {
            syntax = &candidate;
        }
    }
    if (syntax == nullptr) {
        return Fail(error, "unknown fault; try \"help\"");
    }
    // words.size() is at least 2 here, so this subtraction cannot wrap.
    const size_t given = words.size() - 2;
    if (given != syntax->arguments && given != syntax->arguments + 1) {
        return Fail(error, "wrong number of arguments for fault " + std::string(syntax->name));
    }
    fault->kind = syntax->kind;
    std::vector<uint32_t> numbers;
    for (size_t i = 2; i < words.size(); ++i) {
        // The stale fault's first argument is bytes, not a number, so it never enters numbers.
        // "fault stale \r 2" leaves numbers as [2].
        if (syntax->kind == FaultKind::StaleBytes && i == 2) {
            const auto bytes = Unescape(words[i]);
            if (!bytes) {
                return Fail(error, "bad escape in the stale bytes");
            }
            fault->bytes = *bytes;
            continue;
        }
        const auto number = Count(words[i]);
        if (!number) {
            return Fail(error, "\"" + std::string(words[i]) + "\" is not a number");
        }
        numbers.push_back(*number);
    }
    // After this pop, the argument-count check guarantees that numbers holds exactly the required
    // values, so the indexes below stay in range.
    if (given == syntax->arguments + 1) {
        fault->replies = numbers.back();
        numbers.pop_back();
    }
    switch (syntax->kind) {
    case FaultKind::WrongStatus:
        fault->status = static_cast<int32_t>(numbers[0]);
        break;
    case FaultKind::SplitReply:
        fault->pieces = numbers[0];
        fault->pauseMs = numbers[1];
        break;
    case FaultKind::LongReply:
        fault->length = numbers[0];
        break;
    case FaultKind::Delay:
        fault->pauseMs = numbers[0];
        break;
    default:
        break;
    }
    return true;
}

} // namespace

std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string *error)
{
    const auto words = Words(line);
    ControlCommand command;
    using Kind = ControlCommand::Kind;
    // An empty or blank line gives a default ControlCommand, not an error.
    if (words.empty()) {
        return command;
    }
    const std::string_view verb = words[0];
    const bool alone = words.size() == 1;
    if (verb == "power-cycle" && alone) {
        command.kind = Kind::PowerCycle;
    } else if (verb == "fault" && words.size() == 2 && words[1] == "clear") {
        command.kind = Kind::ClearFaults;
    } else if (verb == "fault") {
        command.kind = Kind::InjectFault;
        if (!ParseFault(words, &command.fault, error)) {
            return std::nullopt;
        }
    } else if (verb == "commands" && alone) {
        command.kind = Kind::ShowCommands;
    } else if (verb == "commands" && words.size() == 2 && words[1] == "clear") {
        command.kind = Kind::ClearCommands;
    } else if (verb == "status" && alone) {
        command.kind = Kind::Status;
    } else if (verb == "help" && alone) {
        command.kind = Kind::Help;
    } else if ((verb == "quit" || verb == "exit") && alone) {
        command.kind = Kind::Quit;
    } else {
        // The message quotes the whole line. Known verbs with extra words, such as "status now",
        // also end up here.
        Fail(error, "unknown command \"" + std::string(line) + "\"; try \"help\"");
        return std::nullopt;
    }
    return command;
}

// The text is a string literal, so the pointer stays valid for the whole program.
const char *ControlHelp()
{
    return "power-cycle                 restart the camera: settings as saved, power-up rate\n"
           "fault silence [N]           carry out the next N commands without answering\n"
           "fault status CODE [N]       answer with status CODE instead of the true one\n"
           "fault stale BYTES [N]       send BYTES (\\r, \\n, \\xHH allowed) before the reply\n"
           "fault split PIECES MS [N]   send the reply in PIECES parts, MS apart\n"
           "fault long LENGTH [N]       pad the reply to LENGTH bytes (a frame announces them)\n"
           "fault no-cr [N]             leave out the carriage return closing the status\n"
           "fault delay MS [N]          start the reply MS later\n"
           "fault bad-start [N]         framed replies: 0x00 instead of the start byte\n"
           "fault bad-checksum [N]      framed replies: the check byte inverted; ASCII answers:\n"
           "                            the closing check number's low bit flipped\n"
           "fault bad-end [N]           framed replies: 0x00 instead of the end byte\n"
           "fault clear                 forget every fault\n"
           "                            (N: replies affected, default 1, 0 = until cleared)\n"
           "commands                    list the commands received\n"
           "commands clear              empty that list\n"
           "status                      the camera's and the host's line settings\n"
           "quit                        stop (end of input does the same)\n";
}

// Escapes CR, LF, backslash and every byte below 0x20 or from 0x7F up, so byte 0x07 shows as \x07.
// The result uses only escapes that Unescape accepts.
std::string Printable(std::string_view bytes)
{
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\\') {
            text += "\\\\";
        } else if (byte < ' ' || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text.push_back(c);
        }
    }
    return text;
}

} // namespace camsim
