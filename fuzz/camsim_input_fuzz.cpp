// Bytes from the host and lines from the operator: the cameras' command parsers (text lines
// and register frames), the line's resampling at a wrong rate, the faults that reshape
// replies and the control commands.
#include "models/control.h"
#include "models/profiles.h"
#include "models/simulated_device.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The OVRINA X4 camera for its coefficient blocks, identity writes and lock.
    static const char *const kProfiles[]
        = {"default", "ovrina-sx2", "dorvik", "dorvik-echo", "pyral", "ovrina-x4"};
    camsim::SimulatedDevice device(
        camsim::LoadCamera(kProfiles[size % std::size(kProfiles)], nullptr), size % 3 == 0);
    const auto command = camsim::ParseControlCommand(bytes.substr(0, bytes.find('\n')), nullptr);
    if (command && command->kind == camsim::ControlCommand::Kind::InjectFault) {
        camsim::Fault fault = command->fault;
        fault.length %= 5000; // the padding is bounded by what a test would ask for
        fault.pieces %= 100;
        device.InjectFault(fault);
    }
    (void)device.Receive(bytes, camsim::LineSettings {});
    (void)device.Receive(bytes, camsim::LineSettings {19200, 8, camsim::Parity::None, 1});
    return 0;
}
