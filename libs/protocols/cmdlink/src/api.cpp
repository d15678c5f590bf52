// The exported calls: handle bookkeeping and the error model around the link.
#include "cmdlink.h"

#include "camvoy/errors.h"
#include "camvoy/link_table.h"
#include "link.h"

#include <atomic>
#include <memory>
#include <new>

using namespace camvoy::support;
using cmdlink::Link;

namespace {

// Line settings the camera always uses, whatever the descriptor says.
constexpr uint8_t kDataBits = 8;
// Parity and stop-bit values written into every descriptor before the port opens.
constexpr uint8_t kNoParity = 0;
constexpr uint8_t kOneStopBit = 0;
// Handshake flags 3, forced the same way.
constexpr uint8_t kCtsFlowAndRtsHandshake = 3;

// The one handle table, built on first use and shared by every call.
camvoy::LinkTable<Link> &Links()
{
    static camvoy::LinkTable<Link> table;
    return table;
}

// Serves both forms. Steps in order: check the descriptor, allocate, force the line settings,
// open, note the port type, greet, and only then hand out a handle. Every failure is recorded as
// the library error with -1 returned.
template<typename PortInfo>
int32_t Init(const PortInfo *port, int32_t (*open)(const PortInfo *),
    uint32_t (*portError)(int32_t), const cmdlink::PortCalls &calls)
{
    if (port == nullptr) {
        Links().Record(nullptr, kErrorInvalidParameter);
        return -1;
    }
    // `nothrow` turns an allocation failure into error 8 instead of an exception crossing the C
    // boundary.
    auto link = std::unique_ptr<Link>(new (std::nothrow) Link);
    if (!link) {
        Links().Record(nullptr, kErrorNotEnoughMemory);
        return -1;
    }
    // A copy, so the caller's descriptor is never changed.
    PortInfo forced = *port;
    forced.dataBits = kDataBits;
    forced.parity = kNoParity;
    forced.stopBits = kOneStopBit;
    forced.flags = kCtsFlowAndRtsHandshake;
    link->calls = &calls;
    link->port = open(&forced);
    if (link->port == -1) {
        Links().Record(nullptr, portError(-1));
        return -1;
    }
    // Decides whether replies and data blocks are echoed byte by byte in the link code.
    link->cameraLink = calls.portType(link->port) == SC_TYPE_CAMERALINK;
    // Any greeting failure closes the port and reports 1167, whatever the cause.
    if (cmdlink::Greet(*link) != 0) {
        calls.close(link->port);
        Links().Record(nullptr, kErrorDeviceNotConnected);
        return -1;
    }
    // Kept before the move: after `Insert`, `link` is empty.
    const int32_t openPort = link->port;
    const int32_t handle = Links().Insert(std::move(link));
    if (handle == -1) {
        calls.close(openPort); // no handle to reach it by: release the port now
        Links().Record(nullptr, kErrorNotEnoughMemory);
        return -1;
    }
    // A successful opening clears only the library error.
    Links().SetLibraryError(0);
    return handle;
}

int32_t Close(int32_t handle)
{
    auto link = Links().Find(handle);
    if (!link) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    // The close outcome is recorded on the handle, which stays in the table.
    if (!link->calls->close(link->port)) {
        // The handle stays open so that the caller can try again.
        Links().Record(&*link, link->calls->lastError(link->port));
        return 0;
    }
    Links().Remove(handle);
    Links().SetLibraryError(0);
    return 1;
}

int32_t Synchronize(int32_t handle)
{
    auto link = Links().Find(handle);
    if (!link) {
        // Reporting success for a handle that reaches no camera would hide the caller's fault.
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    // Its outcome is ignored: both the handle and the library error are cleared regardless.
    cmdlink::Synchronize(*link);
    link->lastError = 0;
    Links().SetLibraryError(0);
    return 1;
}

int32_t SendCommand(int32_t handle, uint32_t command, uint32_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs)
{
    auto link = Links().Find(handle);
    if (!link) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    // Only the low byte of each argument is sent: 0x1BC goes out as 0xBC. A success returns 1
    // without touching any recorded error.
    const uint32_t error = cmdlink::SendCommand(*link, static_cast<uint8_t>(command),
        static_cast<uint8_t>(parameter), reply, replySize, timeoutMs);
    if (error != 0) {
        Links().Record(&*link, error);
        return 0;
    }
    return 1;
}

int32_t SendCommandEx(int32_t handle, uint32_t command, uint32_t parameter, const void *data,
    uint32_t dataLength, void *reply, uint32_t replyLength, uint32_t timeoutMs)
{
    auto link = Links().Find(handle);
    if (!link) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    // Same casts as `SendCommand`, with the same rule that success records nothing.
    const uint32_t error = cmdlink::SendBlock(*link, static_cast<uint8_t>(command),
        static_cast<uint8_t>(parameter), static_cast<const uint8_t *>(data), dataLength,
        static_cast<uint8_t *>(reply), replyLength, timeoutMs);
    if (error != 0) {
        Links().Record(&*link, error);
        return 0;
    }
    return 1;
}

} // namespace

extern "C" {

int32_t CPK_InitW(const SC_PORTINFOW *port)
{
    return Init(port, SC_OpenPortW, SC_GetLastErrorW, camvoy::kWidePortCalls);
}

int32_t CPK_InitA(const SC_PORTINFOA *port)
{
    return Init(port, SC_OpenPortA, SC_GetLastErrorA, camvoy::kNarrowPortCalls);
}

int32_t CPK_CloseW(int32_t handle)
{
    return Close(handle);
}

int32_t CPK_CloseA(int32_t handle)
{
    return Close(handle);
}

int32_t CPK_SynchronizeW(int32_t handle)
{
    return Synchronize(handle);
}

int32_t CPK_SynchronizeA(int32_t handle)
{
    return Synchronize(handle);
}

int32_t CPK_SendCommandW(int32_t handle, uint32_t command, uint32_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs)
{
    return SendCommand(handle, command, parameter, reply, replySize, timeoutMs);
}

int32_t CPK_SendCommandA(int32_t handle, uint32_t command, uint32_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs)
{
    return SendCommand(handle, command, parameter, reply, replySize, timeoutMs);
}

int32_t CPK_SendCommandExW(int32_t handle, uint32_t command, uint32_t parameter, const void *data,
    uint32_t dataLength, void *reply, uint32_t replyLength, uint32_t timeoutMs)
{
    return SendCommandEx(
        handle, command, parameter, data, dataLength, reply, replyLength, timeoutMs);
}

int32_t CPK_SendCommandExA(int32_t handle, uint32_t command, uint32_t parameter, const void *data,
    uint32_t dataLength, void *reply, uint32_t replyLength, uint32_t timeoutMs)
{
    return SendCommandEx(
        handle, command, parameter, data, dataLength, reply, replyLength, timeoutMs);
}

uint32_t CPK_GetLastErrorW(int32_t handle)
{
    const auto link = Links().Find(handle);
    // Falls back to the library error for any handle not in the table.
    return link ? link->lastError : Links().LibraryError();
}

int32_t CPK_IsValidW(int32_t handle)
{
    return Links().Find(handle) ? 1 : 0;
}

// One body under both names.
uint32_t CPK_GetLastErrorA(int32_t) __attribute__((alias("CPK_GetLastErrorW")));
// The A forms share the W bodies, which needs identical signatures.
int32_t CPK_IsValidA(int32_t) __attribute__((alias("CPK_IsValidW")));

} // extern "C"
