// The host end of a serial line in tests: the slave device opened with plain termios.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <termios.h>

namespace camsim::testing {

class HostPort {
public:
    // Raw 8N1 at `speed`; `frame` replaces the character size and parity bits when given.
    explicit HostPort(const std::string &path, speed_t speed = B9600, tcflag_t frame = CS8);
    ~HostPort();
    HostPort(const HostPort &) = delete;
    HostPort &operator=(const HostPort &) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // Any integer rate, set as a number rather than a Bxxx constant.
    bool SetRate(uint32_t baud);

    void Send(std::string_view bytes);
    // Discards what the camera sent and nobody read.
    void Flush();

    // Everything that arrives until a status line is complete (a ">" and then a carriage
    // return), `quietMs` pass without a byte, or `totalMs` pass.
    std::string ReadReply(int quietMs = 500, int totalMs = 3000);

    // Flush, the command and its carriage return, then the reply.
    std::string Ask(std::string_view command, int quietMs = 500);

private:
    int fd_ = -1;
};

} // namespace camsim::testing
