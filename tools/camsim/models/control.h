// The operator's control commands of camvoy-camsim, one per line on its standard input.
#pragma once

#include "camsim/fault.h"

#include <optional>
#include <string>
#include <string_view>

namespace camsim {

struct ControlCommand {
    enum class Kind {
        Nothing,
        PowerCycle,
        InjectFault,
        ClearFaults,
        ShowCommands,
        ClearCommands,
        Status,
        Help,
        Quit
    };
    Kind kind = Kind::Nothing;
    Fault fault;
};

// nullopt with `error` filled for a line that is no control command.
std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string *error);

// The list of control commands, as "help" prints it.
const char *ControlHelp();

// A command as the log shows it: printable bytes as they are, others as \r, \n or \xHH.
std::string Printable(std::string_view bytes);

} // namespace camsim
