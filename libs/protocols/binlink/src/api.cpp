// The exported calls: handle bookkeeping, argument checks and the error model around the link.
#include "binlink.h"

#include "camvoy/errors.h"
#include "camvoy/link_table.h"
#include "frame.h"
#include "link.h"

#include <atomic>
#include <memory>
#include <new>

using namespace camvoy::support;
using binlink::Link;

namespace {

// One table shared by the W and A calls and by every handle, built on first use; it holds the
// links and both the per-link and the library's last error.
camvoy::LinkTable<Link> &Links()
{
    static camvoy::LinkTable<Link> table;
    return table;
}

// Opens the port, flushes it and synchronises. Only a synchronised link goes into the table. Each
// failure that got a port open closes it, and every failure path returns -1 with the library error
// set.
template<typename PortInfo>
int32_t Init(const PortInfo *port, int32_t (*open)(const PortInfo *),
    uint32_t (*portError)(int32_t), const camvoy::PortCalls &calls)
{
    if (port == nullptr) {
        Links().Record(nullptr, kErrorInvalidParameter);
        return -1;
    }
    auto link = std::unique_ptr<Link>(new (std::nothrow) Link);
    if (!link) {
        Links().Record(nullptr, kErrorNotEnoughMemory);
        return -1;
    }
    link->calls = &calls;
    // No port handle exists yet, so portError(-1) gives the port library's own error.
    link->port = open(port);
    if (link->port == -1) {
        Links().Record(nullptr, portError(-1));
        return -1;
    }
    // Drops bytes left on the line so synchronisation starts on a fresh reply.
    calls.flush(link->port);
    const uint32_t error = binlink::Synchronize(*link);
    // The link's last error is recorded even though the link is about to be dropped; for a failure
    // the library error is then narrowed below.
    Links().Record(link.get(), error);
    if (error != 0) {
        // A time-out or any answer but a good one: no binary camera at this rate, which the
        // caller takes as the sign to try the next protocol.
        if (error > binlink::kCameraStatusBase || error == kErrorTimeout)
            Links().SetLibraryError(kErrorDeviceNotConnected);
        calls.close(link->port);
        return -1;
    }
    // Read before the move, since link no longer owns the Link after Insert.
    const int32_t openPort = link->port;
    const int32_t handle = Links().Insert(std::move(link));
    if (handle == -1) {
        calls.close(openPort); // no handle to reach it by: release the port now
        Links().Record(nullptr, kErrorNotEnoughMemory);
        return -1;
    }
    return handle;
}

// Enforces the limits the header documents: both pointers present, count 1 to 61, a nonzero budget
// and only commands 1 and 2.
bool ValidCommand(uint32_t commandId, const uint32_t *count, const void *buffer, uint32_t budgetMs)
{
    return count != nullptr && buffer != nullptr && *count != 0 && *count <= binlink::kMaxRun
        && budgetMs != 0
        && (commandId == binlink::kWriteRegisters || commandId == binlink::kReadRegisters);
}

int32_t SendCommand(int32_t handle, uint32_t commandId, uint32_t address, uint32_t *count,
    void *buffer, uint32_t budgetMs)
{
    const std::shared_ptr<Link> link = Links().Find(handle);
    if (link == nullptr) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    if (!ValidCommand(commandId, count, buffer, budgetMs)) {
        Links().Record(link.get(), kErrorInvalidParameter);
        return 0;
    }
    // The narrowing keeps the value because only 1 or 2 pass ValidCommand.
    const binlink::Command command {
        static_cast<uint8_t>(commandId), address, count, static_cast<uint8_t *>(buffer), budgetMs};
    // For a read, Exchange can rewrite *count even when it fails, once a reply's length has
    // arrived.
    const uint32_t error = binlink::Exchange(*link, command);
    Links().Record(link.get(), error);
    return error == 0 ? 1 : 0;
}

// Records nothing: the outcome, 6 for an unknown handle, is the return value.
int32_t Synchronize(int32_t handle)
{
    const std::shared_ptr<const Link> link = Links().Find(handle);
    if (link == nullptr)
        return static_cast<int32_t>(kErrorInvalidHandle);
    return static_cast<int32_t>(binlink::Synchronize(*link));
}

int32_t Close(int32_t handle)
{
    const std::shared_ptr<Link> link = Links().Find(handle);
    if (link == nullptr) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    // A failed close keeps the handle in the table and records the port's error on it.
    if (!link->calls->close(link->port)) {
        // The handle stays open so that the caller can try again.
        Links().Record(link.get(), link->calls->lastError(link->port));
        return 0;
    }
    // Success clears the library error, and the removed handle no longer has an error of its own.
    Links().Remove(handle);
    Links().SetLibraryError(0);
    return 1;
}

// The link whose options a call reads or writes, with the errors cleared; nullptr (and the
// error recorded) for an invalid handle or options record.
std::shared_ptr<Link> OptionsLink(int32_t handle, const CPB_OPTIONS *options)
{
    const std::shared_ptr<Link> link = Links().Find(handle);
    if (link == nullptr) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return nullptr;
    }
    if (options == nullptr || options->size != sizeof(CPB_OPTIONS)) {
        Links().Record(link.get(), kErrorInvalidParameter);
        return nullptr;
    }
    // Clearing both errors here makes a later CPB_GetLastErrorW report 0 after a successful
    // options call.
    Links().Record(link.get(), 0);
    return link;
}

} // namespace

extern "C" {

int32_t CPB_InitW(const SC_PORTINFOW *port)
{
    // The W and A entry points differ only in the port open and error functions and the port-call
    // table that the link keeps a pointer to.
    return Init(port, SC_OpenPortW, SC_GetLastErrorW, camvoy::kWidePortCalls);
}

int32_t CPB_InitA(const SC_PORTINFOA *port)
{
    return Init(port, SC_OpenPortA, SC_GetLastErrorA, camvoy::kNarrowPortCalls);
}

int32_t CPB_CloseW(int32_t handle)
{
    return Close(handle);
}

int32_t CPB_CloseA(int32_t handle)
{
    return Close(handle);
}

int32_t CPB_SendCommandW(int32_t handle, uint32_t commandId, uint32_t address, uint32_t *count,
    void *buffer, uint32_t budgetMs)
{
    return SendCommand(handle, commandId, address, count, buffer, budgetMs);
}

int32_t CPB_SendCommandA(int32_t handle, uint32_t commandId, uint32_t address, uint32_t *count,
    void *buffer, uint32_t budgetMs)
{
    return SendCommand(handle, commandId, address, count, buffer, budgetMs);
}

int32_t CPB_SynchronizeW(int32_t handle)
{
    return Synchronize(handle);
}

int32_t CPB_SynchronizeA(int32_t handle)
{
    return Synchronize(handle);
}

int32_t CPB_SetOptionsW(int32_t handle, const CPB_OPTIONS *options)
{
    const std::shared_ptr<Link> link = OptionsLink(handle, options);
    if (link == nullptr)
        return 0;
    // Taken as given: 0 sends each frame in one write, and any other value pauses that many
    // milliseconds after every byte sent.
    link->waitBetweenChars = options->waitBetweenChars;
    return 1;
}

int32_t CPB_GetOptionsW(int32_t handle, CPB_OPTIONS *options)
{
    const std::shared_ptr<Link> link = OptionsLink(handle, options);
    if (link == nullptr)
        return 0;
    options->waitBetweenChars = link->waitBetweenChars;
    return 1;
}

uint32_t CPB_GetLastErrorW(int32_t handle)
{
    const std::shared_ptr<const Link> link = Links().Find(handle);
    // An unknown handle, -1 included, reads the library's error instead.
    return link != nullptr ? link->lastError : Links().LibraryError();
}

int32_t CPB_IsValidW(int32_t handle)
{
    return Links().Find(handle) != nullptr ? 1 : 0;
}

// One body under both names.
int32_t CPB_SetOptionsA(int32_t, const CPB_OPTIONS *) __attribute__((alias("CPB_SetOptionsW")));
int32_t CPB_GetOptionsA(int32_t, CPB_OPTIONS *) __attribute__((alias("CPB_GetOptionsW")));
uint32_t CPB_GetLastErrorA(int32_t) __attribute__((alias("CPB_GetLastErrorW")));
int32_t CPB_IsValidA(int32_t) __attribute__((alias("CPB_IsValidW")));

} // extern "C"
