#include "pty/host_line.h"

// The kernel's termios2 carries the rate as a number; it cannot share a file with glibc's
// <termios.h>, hence this file of its own.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace camsim {

LineSettings ReadHostLine(int masterFd)
{
    struct termios2 settings { };
    LineSettings line;
    if (ioctl(masterFd, TCGETS2, &settings) != 0) {
        line.baud = 0;
        return line;
    }
    line.baud = settings.c_ospeed;
    switch (settings.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    default:
        line.dataBits = 8;
        break;
    }
    if (settings.c_cflag & PARENB) {
        line.parity = (settings.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    }
    line.stopBits = (settings.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

} // namespace camsim
