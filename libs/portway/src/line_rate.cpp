#include "line_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace camvoy::portway {

bool SetLineRate(int fd, uint32_t baud)
{
    struct termios2 tio { };
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // BOTHER takes the rate as a number; a zero input-rate field means "same as output".
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD);
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &tio) == 0;
}

std::optional<uint32_t> LineRate(int fd)
{
    struct termios2 tio { };
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return std::nullopt;
    return tio.c_ospeed;
}

} // namespace camvoy::portway
