// A simulated camera on a pseudo-terminal with an open Asclink handle to it.
#pragma once

#include "asclink.h"
#include "camsim/simulated_camera.h"

#include <algorithm>
#include <string>

namespace camvoy::families::testing {

class CameraLink {
public:
    explicit CameraLink(const std::string &profile, bool realisticTiming = false)
        : camera(profile, realisticTiming)
    {
        // If the simulated camera fails to start, no link is opened and the handle stays -1.
        if (!camera.Running())
            return;
        const SC_PORTINFOW port = camera.PortInfo();
        handle = CPA_InitW(&port);
        // Drops commands recorded while opening, so Received sees only later ones.
        camera.ClearCommands();
    }
    ~CameraLink()
    {
        // Closes only a handle the library reports as valid, so a failed start closes nothing.
        if (CPA_IsValidW(handle) != 0)
            CPA_CloseW(handle);
    }
    std::string Ask(const char *command)
    {
        // Zeroed first; the answer is returned up to its first NUL.
        char answer[512] = {};
        CPA_SendCommandW(handle, command, answer, sizeof answer, 2000);
        return answer;
    }
    bool Received(const std::string &command) const
    {
        const auto commands = camera.Commands();
        // Looks for an exact match among the commands the camera recorded.
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    camsim::SimulatedCamera camera;
    int32_t handle = -1;
};

} // namespace camvoy::families::testing
