/*
 * Opens a pseudo-terminal master at construction and keeps the slave's full device path and its
 * name relative to /dev, so a test can read and write raw bytes on the master while the code under
 * test opens the slave by path. If any setup step fails, the master stays -1, which Ok() reports.
 * ComInfo turns the two names into a COM port descriptor with 8 data bits.
 */
#include "pty_pair.h"

#include "camvoy/text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char slave[128];
    if (fd < 0)
        return;
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, slave, sizeof slave) != 0) {
        ::close(fd);
        return;
    }
    master_ = fd;
    path_ = slave;
    // For "/dev/pts/3" this drops the five-character prefix and leaves "pts/3".
    name_ = path_.substr(std::string_view("/dev/").size());
}

PtyPair::~PtyPair()
{
    CloseMaster();
}

void PtyPair::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::write(master_, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried; on any other failure or a zero-byte write,
        // the rest of the bytes is not sent.
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

std::string PtyPair::Receive(size_t count, int timeoutMs)
{
    std::string got;
    char chunk[256];
    while (got.size() < count) {
        pollfd entry {master_, POLLIN, 0};
        // A time-out or a poll error ends the loop, so the result can be shorter than count.
        if (poll(&entry, 1, timeoutMs) <= 0)
            break;
        const size_t want = std::min(sizeof chunk, count - got.size());
        const ssize_t n = ::read(master_, chunk, want);
        if (n <= 0)
            break;
        got.append(chunk, static_cast<size_t>(n));
    }
    return got;
}

void PtyPair::CloseMaster()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

SC_PORTINFOA ComInfo(const PtyPair &pty, uint32_t baud)
{
    SC_PORTINFOA info {};
    info.size = sizeof info;
    info.type = SC_TYPE_COM;
    camvoy::support::CopyToFixed(info.name, sizeof info.name, pty.Name());
    camvoy::support::CopyToFixed(info.path, sizeof info.path, pty.Path());
    info.baud = baud;
    info.dataBits = 8;
    return info;
}
