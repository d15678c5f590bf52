// A simulated camera on a pseudo-terminal, for tests that talk to a camera through a real
// serial device:
//
//   camsim::SimulatedCamera camera("selkana");
//   ASSERT_TRUE(camera.Running()) << camera.Error();
//   SC_PORTINFOW port = camera.PortInfo();    // open it like any COM port, 9600 8N1
//   camera.InjectFault(camsim::Fault::WrongStatus(34));
//   EXPECT_EQ(camera.Commands().back(), "!=0");
//
// The camera serves from a thread of its own until the object is destroyed.
#pragma once

#include "camsim/fault.h"

#include <portway.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

class SimulatedDevice;
class PtyServer;

class SimulatedCamera {
public:
    // `profile`: a built-in profile ("default", "selkana", "ovrina-x2", "ovrina-x4",
    // "ovrina-sx2", "dorvik", "dorvik-echo", the register camera "pyral") or the path of a
    // profile file. Realistic timing paces replies at the line's byte time.
    explicit SimulatedCamera(std::string_view profile = "default", bool realisticTiming = false);
    ~SimulatedCamera();
    SimulatedCamera(const SimulatedCamera &) = delete;
    SimulatedCamera &operator=(const SimulatedCamera &) = delete;

    // False when the profile or the pseudo-terminal could not be set up; Error() says why.
    bool Running() const;
    const std::string &Error() const { return error_; }

    // The slave device, such as "/dev/pts/3".
    const std::string &DevicePath() const { return path_; }

    // A COM port descriptor of the device: name "pts/3", path "/dev/pts/3", 9600 baud, 8 data
    // bits, no parity, one stop bit, no handshake.
    SC_PORTINFOW PortInfo() const;

    // Faults apply to the next replies in the order injected (see camsim/fault.h).
    void InjectFault(const Fault &fault);
    void ClearFaults();

    // Settings as saved, line at its power-up rate, half-received command forgotten.
    void PowerCycle();

    // The commands the camera received, oldest first: text commands without their carriage
    // returns, request frames byte for byte.
    std::vector<std::string> Commands() const;
    void ClearCommands();

    // The camera's own baud rate at this moment.
    uint32_t CameraBaud() const;

private:
    std::unique_ptr<SimulatedDevice> device_;
    std::unique_ptr<PtyServer> server_;
    std::string path_;
    std::string error_;
};

} // namespace camsim
