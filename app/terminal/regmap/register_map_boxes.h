// How the program reports a register map file: one modal box per fault, the fault's
// message followed directly by its suffix, shown in file order.
#pragma once

#include "terminal/regmap/register_map_file.h"

#include <string>

namespace camvoy::ui {
class Host;
}

namespace camvoy::terminal {

// The text of a fault's box.
std::string RegisterMapFaultText(const RegisterMapFault &fault);

// Shows a box for each fault of the load; returns whether the map was accepted.
bool ShowRegisterMapFaults(ui::Host &host, const RegisterMapLoad &load);

// Loads the file and shows its faults: the terminal's way of reading a map. A file that
// cannot be read or parsed, or whose root is not CameraType, shows nothing and gives false.
bool LoadRegisterMap(const std::string &path, CRegisterMap &map, ui::Host &host);

} // namespace camvoy::terminal
