#include "host_rate.h"

// termios2 cannot share a file with glibc's <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace camsim::testing {

bool SetRateNumber(int fd, uint32_t baud)
{
    struct termios2 settings { };
    if (ioctl(fd, TCGETS2, &settings) != 0) {
        return false;
    }
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD);
    settings.c_cflag |= BOTHER;
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

} // namespace camsim::testing
