// The COM backend: a terminal device driven through termios. The descriptor stays
// non-blocking; every wait is a poll bounded by the call's own monotonic deadline, so a
// silent or vanished device costs at most the time-out and never hangs the caller. Every
// poll also watches the line's wake-up eventfd, which close signals to end the waits of
// calls in flight at once.
#include "backend.h"
#include "library_state.h"
#include "line_settings.h"
#include "portway.h"

#include "camvoy/clock.h"
#include "camvoy/errors.h"
#include "camvoy/unique_fd.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace camvoy::portway {

using namespace support;

namespace {

struct ComLine final : LineState {
    ComLine(UniqueFd device, UniqueFd wakeUp)
        : fd(std::move(device))
        , wake(std::move(wakeUp))
    {
    }
    ComLine(const ComLine &) = delete;
    ComLine &operator=(const ComLine &) = delete;
    ~ComLine() override { Release(); }

    void Release()
    {
        if (!fd)
            return;
        // Only the holder may lift exclusive use; a refused second open must leave it.
        if (exclusive)
            (void)ioctl(fd.Get(), TIOCNXCL);
        fd.Reset(); // the lock goes with the descriptor
    }

    UniqueFd fd;
    // Readable while the line is being closed; polled with the device.
    UniqueFd wake;
    bool exclusive = false;
};

ComLine &Line(LineState &state)
{
    return static_cast<ComLine &>(state);
}

// On a terminal, EIO means the line was hung up: the adapter was unplugged or the other
// end of a pseudo-terminal closed.
uint32_t LineError(int errnoValue)
{
    return errnoValue == EIO ? kErrorDeviceNotConnected : ErrorFromErrno(errnoValue);
}

// Another program holding the port is refused access, as a shared port would be.
uint32_t OpenError(int errnoValue)
{
    return errnoValue == EBUSY || errnoValue == EWOULDBLOCK ? kErrorAccessDenied
                                                            : ErrorFromErrno(errnoValue);
}

bool WouldBlock(int errnoValue)
{
    return errnoValue == EAGAIN || errnoValue == EINTR;
}

// Waits until the line is ready for `events` or `ms` pass. A hung-up line is an error;
// running out of time is not (the caller looks at its deadline).
constexpr uint32_t kWaitForever = UINT32_MAX;

uint32_t WaitFor(const ComLine &line, short events, uint32_t ms)
{
    pollfd entries[2] {{line.fd.Get(), events, 0}, {line.wake.Get(), POLLIN, 0}};
    const int timeout = ms == kWaitForever ? -1
        : ms > 0x7fffffffu                 ? 0x7fffffff
                                           : static_cast<int>(ms);
    const int ready = poll(entries, 2, timeout);
    if (ready < 0)
        return errno == EINTR ? kErrorSuccess : LineError(errno);
    if (entries[1].revents != 0)
        return kErrorInvalidHandle; // closed under the call
    if (ready > 0 && (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        return kErrorDeviceNotConnected;
    return kErrorSuccess;
}

uint32_t OpenCom(const PortSpec &spec, std::unique_ptr<LineState> &line)
{
    if (const uint32_t error = CheckLineSettings(spec))
        return error;
    UniqueFd device(::open(spec.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!device)
        return OpenError(errno);
    UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake)
        return ErrorFromErrno(errno);
    const int fd = device.Get();
    auto com = std::make_unique<ComLine>(std::move(device), std::move(wake));
    // Two locks: TIOCEXCL turns away later opens by ordinary users, the flock turns away
    // programs that lock the device (and privileged ones, whom TIOCEXCL lets through).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return OpenError(errno);
    if (ioctl(fd, TIOCEXCL) != 0)
        return ErrorFromErrno(errno);
    com->exclusive = true;
    if (const uint32_t error = ApplyLineSettings(fd, spec))
        return error;
    Library().ResetTimeouts();
    line = std::move(com);
    return kErrorSuccess;
}

uint32_t CloseCom(LineState &line)
{
    Line(line).Release();
    return kErrorSuccess;
}

uint32_t ReadCom(
    LineState &line, uint8_t *buffer, uint32_t count, uint32_t &transferred, uint32_t timeoutMs)
{
    // Each call carries its own deadline, so the remembered value only records the latest.
    Library().RememberReadTimeout(timeoutMs);
    const ComLine &com = Line(line);
    const int fd = com.fd.Get();
    const Deadline deadline(timeoutMs);
    transferred = 0;
    while (transferred < count) {
        const ssize_t got = ::read(fd, buffer + transferred, count - transferred);
        if (got > 0) {
            transferred += static_cast<uint32_t>(got);
            continue;
        }
        if (got < 0 && !WouldBlock(errno))
            return LineError(errno);
        // Nothing is waiting. A time-out of 0 ends here with what was already there, unless
        // the line is gone: a hung-up terminal reads as empty, so ask it without waiting.
        const uint32_t left = deadline.RemainingMs();
        if (left == 0) {
            const uint32_t error = WaitFor(com, POLLIN, 0);
            return error != kErrorSuccess ? error : kErrorTimeout;
        }
        if (const uint32_t error = WaitFor(com, POLLIN, left))
            return error;
    }
    return kErrorSuccess;
}

uint32_t WriteCom(LineState &line, const uint8_t *buffer, uint32_t count, uint32_t &transferred,
    uint32_t timeoutMs)
{
    Library().RememberWriteTimeout(timeoutMs);
    const ComLine &com = Line(line);
    const int fd = com.fd.Get();
    const Deadline deadline(timeoutMs);
    transferred = 0;
    while (transferred < count) {
        const ssize_t sent = ::write(fd, buffer + transferred, count - transferred);
        if (sent > 0) {
            transferred += static_cast<uint32_t>(sent);
            continue;
        }
        if (sent < 0 && !WouldBlock(errno))
            return LineError(errno);
        // A time-out of 0 sets no limit, as a serial port's write time-outs of 0 do: the
        // write waits for the line (a vanished line still ends it).
        const uint32_t left = timeoutMs == 0 ? kWaitForever : deadline.RemainingMs();
        if (left == 0)
            return kErrorSuccess; // a short write; the count tells the caller
        if (const uint32_t error = WaitFor(com, POLLOUT, left))
            return error;
    }
    return kErrorSuccess;
}

uint32_t FlushCom(LineState &line)
{
    return tcflush(Line(line).fd.Get(), TCIOFLUSH) == 0 ? kErrorSuccess : LineError(errno);
}

void InterruptCom(LineState &line, bool on)
{
    const int wake = Line(line).wake.Get();
    if (on) {
        const uint64_t one = 1;
        (void)::write(wake, &one, sizeof one);
    } else {
        uint64_t count = 0; // reading resets the counter
        (void)::read(wake, &count, sizeof count);
    }
}

} // namespace

const Backend &ComBackend()
{
    static const Backend backend {
        SC_TYPE_COM, OpenCom, CloseCom, ReadCom, WriteCom, FlushCom, InterruptCom};
    return backend;
}

} // namespace camvoy::portway
