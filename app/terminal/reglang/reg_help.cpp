/*
 * Holds the help text of each command as fixed lines keyed by command code, and joins the lines of
 * one topic into a printable block. RegHelpText looks the topic up in kHelpTopics in a single
 * pass, and the help topic serves as the fallback for codes that have no entry.
 */
#include "terminal/reglang/reg_help.h"

#include "terminal/reglang/reg_command.h"

#include <array>
#include <string_view>
#include <vector>

namespace camvoy::terminal {
namespace {

// One help page: the command code it answers to and its lines without line ends.
struct HelpTopic {
    uint32_t code;
    std::vector<std::string_view> lines;
};

// Looked up in order, with the first matching code winning. The kCmdHelp entry must stay in the
// table, because the lookup falls back to it and dereferences the result without a null check.
const std::array kHelpTopics {
    HelpTopic {kCmdRead,
        {"Action 1:", "  Read the value of several registers.",
            "Syntax:", "  read <Register> <Number of Register>*",
            "Parameters:", "  <Register>: an hexadecimal address or name of the register.",
            "  <Number of Register>: an optionnal decimal number of register.", "", "Action 2:",
            "  Get the bitfield value of a register.", "Syntax:", "  Read <Register>.<Field name>",
            "Parameters:", "  <Register>: an hexadecimal address or name of the register.",
            "  <Field>: Name or first bit in decimal of the bitfield.", "", "Alias: r"}},
    HelpTopic {kCmdWrite,
        {"Action 1:", "  Write the value of one or several registers.",
            "Syntax:", "  write <Register> <Register Value_1> <Register Value_2> ...",
            "Parameters:", "  <Register>: an hexadecimal address or name of the register.",
            "  <Register Value_x>: a decimal or an hexadecimal or a binary value for the "
            "register.",
            "", "Action 2:", "  Set a value for the bitfield of a register.",
            "Syntax:", "  set <Register>.<Field> <Field value>",
            "Parameters:", "  <Register>: an hexadecimal address or name of the register.",
            "  <Field>: Name or first bit of the bitfield.",
            "  <Field value>: a decimal or an hexadecimal or a binary value for the bitfield.", "",
            "Alias: w", "",
            "Note for the values syntaxes => Append the following symbol at the end of the "
            "value :",
            "for Binary: b", "for Decimal: d", "for Hexadecimal: h",
            "By default, values without symbol are considered as decimal."}},
    HelpTopic {kCmdDump,
        {"Action:", "  Read all registers of a specified zone.",
            "Syntax:", "  dump <Zone Name>* <Number of registers>*",
            "Parameters:", "  <Zone Name>: An optionnal zone name.",
            "  <Number of registers>: An optionnal decimal number of registers to read.",
            "Alias: d"}},
    HelpTopic {kCmdDumpWrite,
        {"Action:",
            "  Read all registers of a specified zone and display the result in a write "
            "format.",
            "Syntax:", "  dumpw <Zone Name>* <Number of registers>*",
            "Parameters:", "  <Zone Name>: An optionnal zone name.",
            "  <Number of registers>: An optionnal decimal number of registers to read.",
            "Alias: dw"}},
    HelpTopic {kCmdHelp,
        {"Syntax:", "  help <Command>",
            "List of <Command>:", "binary  character  dump  dumpw  decimal",
            "help  hexa  map  signed  read  write", "Alias: h"}},
    HelpTopic {kCmdCharacter,
        {"Action:", "  Select a character output format for a register.",
            "Syntax:", "  character <Register>", "Parameters:",
            "  <Register>: an hexadecimal address or name of a register.", "Alias: char"}},
    HelpTopic {kCmdBinary,
        {"Action:", "  Select a binary output format for a register.",
            "Syntax:", "  binary <Register>", "Parameters:",
            "  <Register>: an hexadecimal address or name of a register.", "Alias: bin"}},
    HelpTopic {kCmdHexa,
        {"Action:", "  Select an hexadecimal output format for a register.",
            "Syntax:", "  hexa <Register>", "Parameters:",
            "  <Register>: an hexadecimal address or name of a register.", "Alias: hex"}},
    HelpTopic {kCmdDecimal,
        {"Action:", "  Select a decimal output format for a register.",
            "Syntax:", "  decimal <Register>", "Parameters:",
            "  <Register>: an hexadecimal address or name of a register.", "Alias: dec"}},
    HelpTopic {kCmdSigned,
        {"Action:", "  Select a signed decimal output format for a register.",
            "Syntax:", "  signed <Register>",
            "Parameters:", "  <Register>: an hexadecimal address or name of a register."}},
    HelpTopic {
        kCmdMap, {"Action:", "  List all the register values without ship access.", "Alias: m"}},
};

} // namespace

std::string RegHelpText(uint32_t topic)
{
    const HelpTopic *chosen = nullptr;
    for (const HelpTopic &entry : kHelpTopics) {
        // Takes the first entry whose code matches. Until one matches, the kCmdHelp entry is kept
        // once it is passed. An unknown code therefore yields the help page, and a code listed
        // after kCmdHelp replaces the fallback when reached.
        if (entry.code == topic || (entry.code == kCmdHelp && chosen == nullptr))
            chosen = &entry;
        if (entry.code == topic)
            break;
    }
    // Starts with a blank line so the page stands apart from earlier output. Each line then gets
    // its own "\n", so an empty string in the table prints as a blank separator line.
    std::string text = "\n";
    for (std::string_view line : chosen->lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace camvoy::terminal
