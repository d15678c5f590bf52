// The help text of each command of the register command language.
#pragma once

#include <cstdint>
#include <string>

namespace camvoy::terminal {

// The help of a command code, starting and ending with a line break; the HELP topic's own
// text for a code without help.
std::string RegHelpText(uint32_t topic);

} // namespace camvoy::terminal
