#include "port_calls.h"

#include "backend.h"
#include "com_enum.h"
#include "library_state.h"
#include "port.h"
#include "portway.h"

#include "camvoy/errors.h"
#include "camvoy/handle_table.h"

#include <mutex>

namespace camvoy::portway {

using namespace support;

LibraryState &Library()
{
    static LibraryState state;
    return state;
}

namespace {

HandleTable<Port> &Ports()
{
    static HandleTable<Port> table;
    return table;
}

// Both the port and the library remember the outcome of every call made on a valid port.
bool Finish(Port &port, uint32_t error)
{
    port.lastError.store(error);
    Library().SetLastError(error);
    return error == kErrorSuccess;
}

// Runs `call` on the port's line unless the port is being closed. The outcome is recorded
// before the shared hold ends, so a close that follows always has the last word.
template<typename Call> int32_t OnLine(Port &port, Call call)
{
    std::shared_lock hold(port.use);
    if (port.closing.load())
        return Finish(port, kErrorInvalidHandle) ? 1 : 0;
    return Finish(port, call(*port.line)) ? 1 : 0;
}

} // namespace

void FailLibrary(uint32_t error)
{
    Library().SetLastError(error);
}

int32_t EnumeratePorts(
    size_t capacity, uint32_t flags, const std::string &clPaths, std::vector<PortSpec> &ports)
{
    ports.clear();
    if (flags & SC_ENUM_COM) {
        const uint32_t error = ListComPorts(ComRoots {}, capacity, ports);
        if (error != kErrorSuccess) {
            FailLibrary(error);
            return -1;
        }
    }
    if ((flags & SC_ENUM_CAMERALINK) && ports.size() < capacity)
        ListCameraLinkPorts(clPaths, capacity - ports.size(), ports);
    FailLibrary(kErrorSuccess);
    return static_cast<int32_t>(ports.size());
}

int32_t OpenPort(const PortSpec &spec)
{
    const Backend *backend = BackendFor(spec.type);
    if (backend == nullptr) {
        FailLibrary(kErrorInvalidParameter);
        return -1;
    }
    auto port = std::make_shared<Port>();
    port->spec = spec;
    port->backend = backend;
    const uint32_t error = backend->open(spec, port->line);
    if (error != kErrorSuccess) {
        FailLibrary(error);
        return -1;
    }
    // A full table destroys the port again, which releases its line.
    const int32_t handle = Ports().Insert(std::move(port));
    FailLibrary(handle == -1 ? kErrorNotEnoughMemory : kErrorSuccess);
    return handle;
}

int32_t ClosePort(int32_t handle)
{
    const auto port = Ports().Find(handle);
    // A second close while the first is still waiting finds the port already closed.
    if (port == nullptr || port->closing.exchange(true)) {
        FailLibrary(kErrorInvalidHandle);
        return 0;
    }
    port->backend->interrupt(*port->line, true);
    std::unique_lock sole(port->use); // the calls in flight have left
    const uint32_t error = port->backend->close(*port->line);
    if (error != kErrorSuccess) {
        port->backend->interrupt(*port->line, false);
        port->closing.store(false);
        Finish(*port, error);
        return 0;
    }
    Finish(*port, kErrorSuccess);
    Ports().Remove(handle);
    return 1;
}

int32_t ReadPort(
    int32_t handle, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    if (transferred != nullptr)
        *transferred = 0;
    if (buffer == nullptr) {
        FailLibrary(kErrorInvalidParameter);
        return 0;
    }
    const auto port = Ports().Find(handle);
    if (port == nullptr) {
        FailLibrary(kErrorInvalidHandle);
        return 0;
    }
    return OnLine(*port, [&](LineState &line) {
        uint32_t got = 0;
        uint32_t error
            = port->backend->read(line, static_cast<uint8_t *>(buffer), count, got, timeoutMs);
        if (error == kErrorSuccess && got != count)
            error = kErrorTimeout;
        if (transferred != nullptr)
            *transferred = got;
        return error;
    });
}

int32_t WritePort(
    int32_t handle, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    if (transferred != nullptr)
        *transferred = 0;
    const auto port = Ports().Find(handle);
    if (port == nullptr) {
        FailLibrary(kErrorInvalidHandle);
        return 0;
    }
    // Writing from no buffer would hand the device call a null pointer.
    if (buffer == nullptr && count > 0)
        return Finish(*port, kErrorInvalidParameter) ? 1 : 0;
    return OnLine(*port, [&](LineState &line) {
        uint32_t sent = 0;
        const uint32_t error = port->backend->write(
            line, static_cast<const uint8_t *>(buffer), count, sent, timeoutMs);
        if (transferred != nullptr)
            *transferred = sent;
        return error;
    });
}

int32_t FlushPort(int32_t handle)
{
    const auto port = Ports().Find(handle);
    if (port == nullptr) {
        FailLibrary(kErrorInvalidHandle);
        return 0;
    }
    return OnLine(*port, [&](LineState &line) { return port->backend->flush(line); });
}

uint32_t PortLastError(int32_t handle)
{
    // Any handle that names no open port, not only 0 and -1, reads the library's error:
    // that is where a call on such a handle left its error.
    const auto port = Ports().Find(handle);
    return port != nullptr ? port->lastError.load() : Library().LastError();
}

int32_t PortType(int32_t handle)
{
    const auto port = Ports().Find(handle);
    if (port == nullptr) {
        FailLibrary(kErrorInvalidHandle);
        return 0;
    }
    return static_cast<int32_t>(port->spec.type);
}

const Backend *BackendFor(uint32_t type)
{
    switch (type) {
    case SC_TYPE_COM:
        return &ComBackend();
    case SC_TYPE_CAMERALINK:
        return &CameraLinkBackend();
    default:
        return nullptr;
    }
}

} // namespace camvoy::portway
