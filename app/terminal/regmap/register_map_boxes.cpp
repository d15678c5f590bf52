/*
 * Turns register map load faults into modal boxes: each box shows the fault's message, or nothing
 * when the code has none, followed by its suffix; all faults are shown before the load's verdict
 * is returned.
 */
#include "terminal/regmap/register_map_boxes.h"

#include "terminal/regmap/regmap_messages.h"

namespace camvoy::terminal {

std::string RegisterMapFaultText(const RegisterMapFault &fault)
{
    return RegmapMessage(fault.code).value_or(std::string()) + fault.suffix;
}

bool ShowRegisterMapFaults(ui::Host &host, const RegisterMapLoad &load)
{
    for (const RegisterMapFault &fault : load.faults)
        ShowRegmapBox(host, RegisterMapFaultText(fault));
    return load.Accepted();
}

bool LoadRegisterMap(const std::string &path, CRegisterMap &map, ui::Host &host)
{
    return ShowRegisterMapFaults(host, LoadRegisterMap(path, map));
}

} // namespace camvoy::terminal
