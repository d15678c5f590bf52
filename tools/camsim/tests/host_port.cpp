/*
 * Drives the host side of a test serial line through plain POSIX calls. The constructor opens the
 * device non-blocking and puts it in raw mode with the requested speed and frame, and every later
 * call uses that one descriptor. Send retries until every byte is written, ReadReply gathers bytes
 * until a status line, a quiet gap or the total time ends it, and Ask flushes, sends one command
 * with its carriage return and reads the answer. A failed open leaves fd_ negative, which IsOpen
 * reports.
 */
#include "host_port.h"

#include "host_rate.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace camsim::testing {

HostPort::HostPort(const std::string &path, speed_t speed, tcflag_t frame)
{
    // O_NONBLOCK keeps open and write from blocking on the pty; O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    termios settings {};
    tcgetattr(fd_, &settings);
    cfmakeraw(&settings);
    // Clears the size, parity and stop bits so that frame alone decides them. CLOCAL ignores the
    // modem lines and CREAD turns on the receiver.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    settings.c_cflag |= frame | CLOCAL | CREAD;
    cfsetspeed(&settings, speed);
    tcsetattr(fd_, TCSANOW, &settings);
}

HostPort::~HostPort()
{
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool HostPort::SetRate(uint32_t baud)
{
    return SetRateNumber(fd_, baud);
}

void HostPort::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written <= 0) {
            pollfd entry {fd_, POLLOUT, 0};
            poll(&entry, 1, 100);
            continue;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

void HostPort::Flush()
{
    tcflush(fd_, TCIOFLUSH);
}

std::string HostPort::ReadReply(int quietMs, int totalMs)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(totalMs);
    std::string reply;
    while (true) {
        const auto prompt = reply.find('>');
        // A reply counts as complete only once a carriage return follows a ">", so a lone prompt
        // character does not end the read early.
        if (prompt != std::string::npos && reply.find('\r', prompt) != std::string::npos) {
            return reply;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) {
            return reply;
        }
        pollfd entry {fd_, POLLIN, 0};
        if (poll(&entry, 1, std::min<int>(quietMs, static_cast<int>(left.count()))) <= 0) {
            return reply;
        }
        char buffer[2048];
        const ssize_t count = read(fd_, buffer, sizeof buffer);
        if (count > 0) {
            reply.append(buffer, static_cast<size_t>(count));
        }
    }
}

std::string HostPort::Ask(std::string_view command, int quietMs)
{
    Flush();
    Send(std::string(command) + "\r");
    return ReadReply(quietMs);
}

} // namespace camsim::testing
