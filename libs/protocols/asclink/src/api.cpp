// The exported calls: handle bookkeeping and the error model around the link.
#include "asclink.h"

#include "camvoy/errors.h"
#include "camvoy/link_table.h"
#include "link.h"

#include <memory>
#include <mutex>
#include <new>

using namespace camvoy::support;
using asclink::Link;

namespace {

// One table for the whole library, built on first use; it maps handles to links and also holds the
// error that CPA_GetLastError reads when a handle finds no link.
camvoy::LinkTable<Link> &Links()
{
    static camvoy::LinkTable<Link> table;
    return table;
}

// Shared by the wide and narrow entry points, which differ only in the descriptor type, the open
// and error functions and the port call table. The steps run in order: open the port, flush it,
// greet the camera, and only then hand out a handle. A failure at any step after the open closes
// the port, so no port is left open without a handle.
template<typename PortInfo>
int32_t Init(const PortInfo *port, int32_t (*open)(const PortInfo *),
    uint32_t (*portError)(int32_t), const camvoy::PortCalls &calls)
{
    if (port == nullptr) {
        Links().Record(nullptr, kErrorInvalidParameter);
        return -1;
    }
    std::shared_ptr<Link> link;
    try {
        // make_shared reports allocation failure by throwing; the exception is caught here and
        // turned into the not-enough-memory error so that it does not leave the C entry point.
        link = std::make_shared<Link>();
    } catch (const std::bad_alloc &) {
        link = nullptr;
    }
    if (!link) {
        Links().Record(nullptr, kErrorNotEnoughMemory);
        return -1;
    }
    link->calls = &calls;
    link->port = open(port);
    if (link->port == -1) {
        // The open failed, so there is no port handle; the port library's error is read with -1.
        Links().Record(nullptr, portError(-1));
        return -1;
    }
    calls.flush(link->port);
    if (uint32_t error = asclink::Greet(*link)) {
        calls.close(link->port);
        Links().Record(nullptr, error);
        return -1;
    }
    // Saved because the move on the next line empties link.
    const int32_t openPort = link->port;
    const int32_t handle = Links().Insert(std::move(link));
    if (handle == -1) {
        calls.close(openPort); // no handle to reach it by: release the port now
        Links().Record(nullptr, kErrorNotEnoughMemory);
        return -1;
    }
    // A successful call clears the no-link error, so a later CPA_GetLastError(-1) does not report
    // an older failure.
    Links().SetLibraryError(0);
    return handle;
}

int32_t SendCommand(
    int32_t handle, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs)
{
    // Find yields a shared_ptr, so the link stays alive for this call even if a concurrent Close
    // removes it from the table.
    const auto link = Links().Find(handle);
    if (link == nullptr) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    if (command == nullptr) {
        Links().Record(link.get(), kErrorInvalidParameter);
        return 0;
    }
    // Shared hold: several calls can hold it at once, and Close takes it exclusively after closing
    // the port, so it waits here for each call in flight.
    std::shared_lock hold(link->use);
    // Checked under the lock, so a call that starts after Close has begun is turned away with the
    // invalid-handle error instead of using the closed port.
    if (link->closing) {
        Links().Record(link.get(), kErrorInvalidHandle);
        return 0;
    }
    if (uint32_t error = asclink::Exchange(*link, command, answer, capacity, timeoutMs)) {
        Links().Record(link.get(), error);
        return 0;
    }
    return 1;
}

int32_t Close(int32_t handle)
{
    const auto link = Links().Find(handle);
    // A second close while the first is still waiting finds the link already closed.
    if (link == nullptr || link->closing.exchange(true)) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return 0;
    }
    // Closing the port also ends an exchange waiting on it, with error 6.
    if (!link->calls->close(link->port)) {
        // The handle stays open so that the caller can try again.
        link->closing = false;
        // The error is read for the same port number whose close has just failed.
        Links().Record(link.get(), link->calls->lastError(link->port));
        return 0;
    }
    std::unique_lock sole(link->use); // the calls in flight have left
    Links().Remove(handle);
    Links().SetLibraryError(0);
    return 1;
}

// The link whose options a call reads or writes, with the errors cleared; nullptr (and the
// error recorded) for an invalid handle or options record.
std::shared_ptr<Link> OptionsLink(int32_t handle, const CPA_OPTIONS *options)
{
    auto link = Links().Find(handle);
    if (link == nullptr) {
        Links().Record(nullptr, kErrorInvalidHandle);
        return nullptr;
    }
    // The size field must match the record this library knows; 8 is the only size accepted.
    if (options == nullptr || options->size != sizeof(CPA_OPTIONS)) {
        Links().Record(link.get(), kErrorInvalidParameter);
        return nullptr;
    }
    // Both the link's error and the no-link error are reset, so both forms of GetLastError return
    // 0 after a successful options call.
    link->lastError = 0;
    Links().SetLibraryError(0);
    return link;
}

} // namespace

extern "C" {

int32_t CPA_InitW(const SC_PORTINFOW *port)
{
    return Init(port, SC_OpenPortW, SC_GetLastErrorW, camvoy::kWidePortCalls);
}

int32_t CPA_InitA(const SC_PORTINFOA *port)
{
    return Init(port, SC_OpenPortA, SC_GetLastErrorA, camvoy::kNarrowPortCalls);
}

int32_t CPA_CloseW(int32_t handle)
{
    return Close(handle);
}
int32_t CPA_CloseA(int32_t handle)
{
    return Close(handle);
}

int32_t CPA_SendCommandW(
    int32_t handle, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs)
{
    return SendCommand(handle, command, answer, capacity, timeoutMs);
}

int32_t CPA_SendCommandA(
    int32_t handle, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs)
{
    return SendCommand(handle, command, answer, capacity, timeoutMs);
}

int32_t CPA_SetOptionsW(int32_t handle, const CPA_OPTIONS *options)
{
    const auto link = OptionsLink(handle, options);
    if (link == nullptr)
        return 0;
    // No lock is taken: the field is atomic and, as link.h allows, may change while another thread
    // exchanges on the link.
    link->waitBetweenChars = options->waitBetweenChars;
    return 1;
}

int32_t CPA_GetOptionsW(int32_t handle, CPA_OPTIONS *options)
{
    const auto link = OptionsLink(handle, options);
    if (link == nullptr)
        return 0;
    options->waitBetweenChars = link->waitBetweenChars;
    return 1;
}

uint32_t CPA_GetLastErrorW(int32_t handle)
{
    const auto link = Links().Find(handle);
    // A handle that finds a link reads that link's own last error; any other value, -1 included,
    // reads the error of the last call that reached no link.
    return link != nullptr ? link->lastError.load() : Links().LibraryError();
}

int32_t CPA_IsValidW(int32_t handle)
{
    return Links().Find(handle) != nullptr ? 1 : 0;
}

// One body under both names.
int32_t CPA_SetOptionsA(int32_t, const CPA_OPTIONS *) __attribute__((alias("CPA_SetOptionsW")));
int32_t CPA_GetOptionsA(int32_t, CPA_OPTIONS *) __attribute__((alias("CPA_GetOptionsW")));
uint32_t CPA_GetLastErrorA(int32_t) __attribute__((alias("CPA_GetLastErrorW")));
int32_t CPA_IsValidA(int32_t) __attribute__((alias("CPA_IsValidW")));

} // extern "C"
