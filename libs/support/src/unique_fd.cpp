#include "camvoy/unique_fd.h"

#include <cerrno>
#include <unistd.h>

namespace camvoy::support {

void UniqueFd::Reset(int fd) noexcept
{
    if (fd_ >= 0 && fd_ != fd)
        (void)::close(fd_);
    fd_ = fd;
}

int UniqueFd::Close() noexcept
{
    if (fd_ < 0)
        return 0;
    // The descriptor is gone even when close fails (Linux never leaves it open), so it is
    // never retried: that could close a number another thread has just been given.
    const int result = ::close(Release());
    return result == 0 ? 0 : errno;
}

} // namespace camvoy::support
