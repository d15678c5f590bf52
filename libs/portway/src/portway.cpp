// The exported call set. The 8-bit and UTF-16 twins only convert their records and texts;
// everything else happens once, in port_calls.cpp. No exception leaves this file.
#include "portway.h"

#include "descriptor.h"
#include "port_calls.h"
#include "trace.h"

#include "camvoy/errors.h"
#include "camvoy/text.h"

#include <new>

using namespace camvoy::portway;
using camvoy::support::kErrorInvalidParameter;
using camvoy::support::kErrorNotEnoughMemory;

namespace {

std::optional<std::string> SearchPaths(const char16_t *paths)
{
    // A null UTF-16 list is read as no search paths.
    if (paths == nullptr)
        return std::string();
    // When this conversion fails, EnumPorts reports an invalid parameter.
    return camvoy::support::Utf16ToUtf8(paths);
}

std::optional<std::string> SearchPaths(const char *paths)
{
    // 8-bit paths are taken as given, so this overload never gives nullopt.
    return std::string(paths == nullptr ? "" : paths);
}

template<typename Info, typename Char>
int32_t EnumPorts(Info *ports, int32_t capacity, uint32_t flags, const Char *clPaths)
{
    // A std::bad_alloc thrown by any step, such as the vector or a text conversion, becomes -1
    // with the not-enough-memory error instead of crossing the C boundary.
    try {
        // A capacity of zero or less is refused before the cast at the call below, so a negative
        // count never turns into a huge size_t.
        if (ports == nullptr || capacity <= 0) {
            FailLibrary(kErrorInvalidParameter);
            return -1;
        }
        // The search paths only matter when Camera Link ports are asked for.
        std::optional<std::string> paths = std::string();
        if (flags & SC_ENUM_CAMERALINK)
            paths = SearchPaths(clPaths);
        if (!paths) {
            FailLibrary(kErrorInvalidParameter);
            return -1;
        }
        std::vector<PortSpec> found;
        const int32_t result = EnumeratePorts(static_cast<size_t>(capacity), flags, *paths, found);
        // EnumeratePorts has already set the library error for -1.
        if (result < 0)
            return result;
        int32_t written = 0;
        // found holds at most capacity entries. A spec that fails to convert does not advance
        // written, so the next spec overwrites the partly written slot. For example, with three
        // specs where the second fails, slots 0 and 1 are filled and 2 is returned.
        for (const PortSpec &spec : found) {
            if (InfoFromSpec(spec, ports[written]))
                ++written;
        }
        // This count can be lower than the number EnumeratePorts found.
        return written;
    } catch (const std::bad_alloc &) {
        FailLibrary(kErrorNotEnoughMemory);
        return -1;
    }
}

template<typename Info> int32_t OpenPortFrom(const Info *info)
{
    try {
        if (info == nullptr) {
            FailLibrary(kErrorInvalidParameter);
            return -1;
        }
        const std::optional<PortSpec> spec = SpecFromInfo(*info);
        // A record whose name or path has no terminator, or is not valid text, is refused before
        // any backend sees it.
        if (!spec) {
            FailLibrary(kErrorInvalidParameter);
            return -1;
        }
        // OpenPort sets the library error itself, on success as well as on failure.
        return OpenPort(*spec);
    } catch (const std::bad_alloc &) {
        FailLibrary(kErrorNotEnoughMemory);
        return -1;
    }
}

// Reads and writes hand what crossed the line to the trace hook, whatever the call's result.
int32_t TracedRead(
    int32_t port, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    // ReadPort zeroes got before any check, so the trace always receives a defined count; for a
    // null buffer or an unknown handle that count is 0.
    uint32_t got = 0;
    const int32_t result = ReadPort(port, buffer, count, &got, timeoutMs);
    TraceTransfer(port, SC_TRACE_READ, buffer, got);
    if (transferred != nullptr)
        *transferred = got;
    return result;
}

int32_t TracedWrite(
    int32_t port, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    // WritePort zeroes sent first, so a refused write is traced with a count of 0.
    uint32_t sent = 0;
    const int32_t result = WritePort(port, buffer, count, &sent, timeoutMs);
    TraceTransfer(port, SC_TRACE_WRITE, buffer, sent);
    if (transferred != nullptr)
        *transferred = sent;
    return result;
}

} // namespace

extern "C" {

int32_t SC_EnumPortsW(
    SC_PORTINFOW *ports, int32_t capacity, uint32_t flags, const char16_t *clPaths)
{
    return EnumPorts(ports, capacity, flags, clPaths);
}

int32_t SC_EnumPortsA(SC_PORTINFOA *ports, int32_t capacity, uint32_t flags, const char *clPaths)
{
    return EnumPorts(ports, capacity, flags, clPaths);
}

int32_t SC_OpenPortW(const SC_PORTINFOW *port)
{
    return OpenPortFrom(port);
}
int32_t SC_OpenPortA(const SC_PORTINFOA *port)
{
    return OpenPortFrom(port);
}

int32_t SC_ClosePortW(int32_t port)
{
    return ClosePort(port);
}
int32_t SC_ClosePortA(int32_t port)
{
    return ClosePort(port);
}

int32_t SC_ReadW(
    int32_t port, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    // A read that ends with fewer than count bytes returns 0 with a time-out error, yet
    // transferred still holds the bytes that did arrive.
    return TracedRead(port, buffer, count, transferred, timeoutMs);
}

int32_t SC_ReadA(
    int32_t port, void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    return TracedRead(port, buffer, count, transferred, timeoutMs);
}

int32_t SC_WriteW(
    int32_t port, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    return TracedWrite(port, buffer, count, transferred, timeoutMs);
}

int32_t SC_WriteA(
    int32_t port, const void *buffer, uint32_t count, uint32_t *transferred, uint32_t timeoutMs)
{
    return TracedWrite(port, buffer, count, transferred, timeoutMs);
}

int32_t SC_FlushW(int32_t port)
{
    return FlushPort(port);
}
int32_t SC_FlushA(int32_t port)
{
    return FlushPort(port);
}

uint32_t SC_GetLastErrorW(int32_t port)
{
    // For a handle that names no open port, this returns the library error of the calling thread.
    return PortLastError(port);
}
uint32_t SC_GetLastErrorA(int32_t port)
{
    return PortLastError(port);
}

int32_t SC_GetPortTypeW(int32_t port)
{
    return PortType(port);
}
int32_t SC_GetPortTypeA(int32_t port)
{
    return PortType(port);
}

} // extern "C"
