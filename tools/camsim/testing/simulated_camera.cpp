/*
 * Wraps a simulated camera for tests. The constructor loads a camera model from a profile, hands
 * it to a SimulatedDevice and starts a PtyServer on that device, recording any failure in error_
 * and the server's device path in path_. The other methods pass fault injection, power cycling and
 * the logged commands on to the device, and do nothing or return empty or zero when the model
 * failed to load. PortInfo describes the pty as a COM-type port record.
 */
#include "camsim/simulated_camera.h"

#include "models/profiles.h"
#include "models/simulated_device.h"
#include "pty/pty_server.h"

#include <algorithm>

namespace camsim {
namespace {

// Widens each byte of text to one char16_t and keeps at most N - 1 of them, so a terminating zero
// always remains; for example N = 8 and "/dev/pts/3" give min(10, 7) = 7 characters, "/dev/pt".
template<size_t N> void CopyAscii(char16_t (&target)[N], std::string_view text)
{
    const size_t count = std::min(text.size(), N - 1);
    std::fill(std::begin(target), std::end(target), u'\0');
    std::copy_n(text.begin(), count, target);
}

} // namespace

SimulatedCamera::SimulatedCamera(std::string_view profile, bool realisticTiming)
{
    // A failed load leaves device_ and server_ null, so Running reports false, the forwarding
    // methods do nothing, Commands is empty and CameraBaud is 0.
    auto model = LoadCamera(profile, &error_);
    if (model == nullptr) {
        return;
    }
    device_ = std::make_unique<SimulatedDevice>(std::move(model), realisticTiming);
    // If the server fails to start, device_ stays set, so faults and commands still reach the
    // model while path_ stays empty.
    server_ = PtyServer::Start(*device_, &error_);
    if (server_ != nullptr) {
        path_ = server_->DevicePath();
    }
}

SimulatedCamera::~SimulatedCamera()
{
    server_.reset(); // the thread stops before the device it serves goes away
}

bool SimulatedCamera::Running() const
{
    return server_ != nullptr;
}

SC_PORTINFOW SimulatedCamera::PortInfo() const
{
    SC_PORTINFOW port {};
    port.size = sizeof port;
    port.type = SC_TYPE_COM;
    const std::string_view path = path_;
    // The name drops a leading "/dev/", so "/dev/pts/3" gives the name "pts/3" while the path
    // keeps the full text.
    CopyAscii(port.name, path.starts_with("/dev/") ? path.substr(5) : path);
    CopyAscii(port.path, path);
    port.index = 0;
    port.baud = 9600;
    port.dataBits = 8;
    port.parity = 0;
    port.stopBits = 0;
    port.flags = 0;
    return port;
}

void SimulatedCamera::InjectFault(const Fault &fault)
{
    if (device_) {
        device_->InjectFault(fault);
    }
}

void SimulatedCamera::ClearFaults()
{
    if (device_) {
        device_->ClearFaults();
    }
}

void SimulatedCamera::PowerCycle()
{
    if (device_) {
        device_->PowerCycle();
    }
}

std::vector<std::string> SimulatedCamera::Commands() const
{
    return device_ ? device_->Commands() : std::vector<std::string> {};
}

void SimulatedCamera::ClearCommands()
{
    if (device_) {
        device_->ClearCommands();
    }
}

uint32_t SimulatedCamera::CameraBaud() const
{
    return device_ ? device_->CameraLine().baud : 0;
}

} // namespace camsim
