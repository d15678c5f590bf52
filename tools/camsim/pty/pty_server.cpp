/*
 * Serves a SimulatedDevice on a pseudo-terminal. Start opens the master, the slave and a wake
 * pipe, then starts a thread running Run. Each pass of Run writes to the master what is due of the
 * queued Transmissions, then waits in ppoll on the master and the wake pipe. Bytes from the host
 * go to the device together with the host's current settings. Each returned plan is queued to
 * start no earlier than lineFree, so replies never overlap on the line. The destructor sets
 * stopping_, writes to the wake pipe and joins the thread before closing any descriptor.
 */
#include "pty/pty_server.h"

#include "pty/host_line.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace camsim {
namespace {

using Clock = std::chrono::steady_clock;

// What a serial port looks like before anyone configured it: 9600 baud, 8N1, raw.
void InitialSettings(int fd)
{
    // Failure to read or set the settings is ignored; the terminal keeps whatever it had.
    termios settings {};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        cfsetspeed(&settings, B9600);
        settings.c_cflag |= CLOCAL | CREAD;
        (void)tcsetattr(fd, TCSANOW, &settings);
    }
}

// Makes the descriptor non-blocking and close-on-exec; false if any fcntl fails.
bool SetFlags(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0
        && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

void CloseIfOpen(int fd)
{
    if (fd >= 0) {
        (void)close(fd);
    }
}

// Bytes scheduled on the line: byte i goes out at start + wire x i / size.
struct Transmission {
    Clock::time_point start;
    std::chrono::microseconds wire {0};
    std::string bytes;
    size_t sent = 0;

    // Counts the bytes due by `now`. The +1 makes byte 0 due at start. Example: 10 bytes over 1000
    // us, 250 us after start, gives 250 × 10 / 1000 + 1 = 3, so bytes 0 to 2 are due (byte 2 at
    // 200 us). A zero wire time or an empty string makes everything due at once.
    size_t DueBy(Clock::time_point now) const
    {
        if (now < start) {
            return 0;
        }
        if (wire.count() == 0 || bytes.empty()) {
            return bytes.size();
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - start);
        const auto due = static_cast<size_t>(
                             elapsed.count() * static_cast<int64_t>(bytes.size()) / wire.count())
            + 1;
        return std::min(due, bytes.size());
    }
    // The time the next unsent byte is due: with 10 bytes over 1000 us and 3 sent, start + 300 us.
    Clock::time_point NextDue() const
    {
        if (wire.count() == 0 || bytes.empty()) {
            return start;
        }
        return start + wire * static_cast<int64_t>(sent) / static_cast<int64_t>(bytes.size());
    }
};

} // namespace

std::unique_ptr<PtyServer> PtyServer::Start(SimulatedDevice &device, std::string *error)
{
    // Reads errno when called, which is why each failure path builds its result before calling
    // close, since close may change errno.
    auto fail = [error](const char *what) -> std::unique_ptr<PtyServer> {
        if (error != nullptr) {
            *error = std::string(what) + ": " + std::strerror(errno);
        }
        return nullptr;
    };
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return fail("posix_openpt");
    }
    char name[128];
    if (!SetFlags(master) || grantpt(master) != 0 || unlockpt(master) != 0
        || ptsname_r(master, name, sizeof name) != 0) {
        auto result = fail("setting up the pseudo-terminal");
        close(master);
        return result;
    }
    const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        auto result = fail("opening the slave device");
        close(master);
        return result;
    }
    // The slave stays open in the server, so these settings persist until the host changes them.
    InitialSettings(slave);
    int wake[2];
    // The wake pipe lets the destructor interrupt a ppoll with no timeout.
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        auto result = fail("pipe2");
        close(slave);
        close(master);
        return result;
    }
    // The constructor is private, so the object is created with new rather than make_unique.
    std::unique_ptr<PtyServer> server(new PtyServer(device, master, slave, wake[0], wake[1], name));
    // The thread gets a raw pointer. This holds only because the destructor joins the thread
    // before any member is destroyed.
    server->thread_ = std::thread([raw = server.get()] { raw->Run(); });
    return server;
}

PtyServer::PtyServer(
    SimulatedDevice &device, int master, int slave, int wakeRead, int wakeWrite, std::string path)
    : device_(device)
    , master_(master)
    , slave_(slave)
    , wakeRead_(wakeRead)
    , wakeWrite_(wakeWrite)
    , path_(std::move(path))
{
}

PtyServer::~PtyServer()
{
    // stopping_ is set before the wake byte so Run sees it once ppoll returns. A failed write is
    // ignored; it would fail on a full pipe, which already holds wake bytes.
    stopping_ = true;
    const char byte = 0;
    (void)!write(wakeWrite_, &byte, 1);
    if (thread_.joinable()) {
        thread_.join();
    }
    // Closed only after the join, so Run never uses a closed descriptor.
    CloseIfOpen(wakeRead_);
    CloseIfOpen(wakeWrite_);
    CloseIfOpen(slave_);
    CloseIfOpen(master_);
}

LineSettings PtyServer::HostLine() const
{
    return ReadHostLine(master_);
}

void PtyServer::Run()
{
    // line holds the scheduled chunks in order; lineFree is when the last queued chunk finishes.
    std::deque<Transmission> line;
    Clock::time_point lineFree = Clock::now();
    char buffer[4096];
    while (!stopping_) {
        // Put on the line what is due; a line with byte times never waits for a reader, so
        // bytes the terminal cannot take are lost as they would be on a wire.
        auto now = Clock::now();
        bool terminalFull = false;
        while (!line.empty()) {
            Transmission &front = line.front();
            const size_t due = front.DueBy(now);
            if (due > front.sent) {
                const ssize_t written
                    = write(master_, front.bytes.data() + front.sent, due - front.sent);
                if (written > 0) {
                    front.sent += static_cast<size_t>(written);
                } else if (written < 0 && errno == EINTR) {
                    // Interrupted by a signal: try the same write again.
                    continue;
                } else if (!device_.RealisticTiming()) {
                    // An instant line has no byte time to lose bytes in: it waits for room.
                    terminalFull = true;
                    break;
                } else {
                    // A realistic line keeps to its schedule: the bytes the terminal did not take
                    // are counted as dropped and skipped.
                    dropped_ += due - front.sent;
                    front.sent = due;
                }
            }
            // A partly sent chunk blocks those behind it.
            if (front.sent < front.bytes.size()) {
                break;
            }
            line.pop_front();
        }
        std::optional<Clock::time_point> wakeAt;
        // When the terminal is full there is no timeout; ppoll waits for POLLOUT instead.
        if (!line.empty() && !terminalFull) {
            wakeAt = line.front().NextDue();
        }
        timespec timeout {};
        timespec *timeoutPointer = nullptr;
        if (wakeAt) {
            // A due time already passed becomes a zero wait, so ppoll returns at once.
            const auto wait = std::max(Clock::duration::zero(), *wakeAt - Clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeoutPointer = &timeout;
        }
        const short events = terminalFull ? POLLIN | POLLOUT : POLLIN;
        pollfd fds[2] = {{master_, events, 0}, {wakeRead_, POLLIN, 0}};
        if (ppoll(fds, 2, timeoutPointer, nullptr) < 0) {
            continue; // EINTR
        }
        // Drain the pipe so it does not stay readable and wake every later ppoll.
        if (fds[1].revents & POLLIN) {
            while (read(wakeRead_, buffer, sizeof buffer) > 0) { }
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t count = read(master_, buffer, sizeof buffer);
            if (count <= 0) {
                continue;
            }
            now = Clock::now();
            for (auto &plan :
                device_.Receive(std::string_view(buffer, static_cast<size_t>(count)), HostLine())) {
                // A reply starts after any reply still scheduled. Example: if lineFree is 5 ms
                // after now, the first chunk starts 5 ms after now plus its own pause.
                Clock::time_point at = std::max(now, lineFree);
                for (auto &chunk : plan) {
                    at += chunk.pause;
                    line.push_back({at, chunk.wireTime, std::move(chunk.bytes), 0});
                    at += chunk.wireTime;
                }
                lineFree = at;
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while the slave is held open; do not spin if it does.
            pollfd wake {wakeRead_, POLLIN, 0};
            (void)poll(&wake, 1, 50);
        }
    }
}

} // namespace camsim
