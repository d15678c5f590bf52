#include "line_settings.h"

#include "line_rate.h"

#include "camvoy/errors.h"

#include <cerrno>
#include <sys/ioctl.h>

namespace camvoy::portway {

using namespace support;

namespace {

enum Parity : uint8_t { kNone = 0, kOdd = 1, kEven = 2, kMark = 3, kSpace = 4 };
constexpr uint8_t kOneStopBit = 0;
constexpr uint8_t kTwoStopBits = 2;

tcflag_t SizeFlag(uint8_t dataBits)
{
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t ParityFlags(uint8_t parity)
{
    switch (parity) {
    case kOdd:
        return PARENB | PARODD;
    case kEven:
        return PARENB;
    case kMark:
        return PARENB | CMSPAR | PARODD;
    case kSpace:
        return PARENB | CMSPAR;
    default:
        return 0;
    }
}

// Modem lines a pseudo-terminal does not have are no reason to refuse the port.
void SetModemLines(int fd, uint8_t flags)
{
    int rts = TIOCM_RTS;
    int dtr = TIOCM_DTR;
    // With the RTS handshake the driver's hardware flow control drives RTS.
    if (!(flags & kFlagRtsHandshake))
        (void)ioctl(fd, TIOCMBIS, &rts);
    // Linux has no DTR handshake; DTR held on is closest to "on while there is room".
    (void)ioctl(fd, (flags & kFlagDtrHandshake) ? TIOCMBIS : TIOCMBIC, &dtr);
}

// Raw bytes without touching the framing the driver has: what is left to ask for when the
// requested framing is refused. A cooked line would echo the camera's bytes back to it and
// hold its replies until a line end.
void MakeRaw(termios &tio)
{
    const tcflag_t framing = tio.c_cflag;
    cfmakeraw(&tio);
    tio.c_cflag = framing;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

} // namespace

uint32_t CheckLineSettings(const PortSpec &spec)
{
    const bool dataBitsOk = spec.dataBits >= 5 && spec.dataBits <= 8;
    const bool parityOk = spec.parity <= kSpace;
    const bool stopBitsOk = spec.stopBits == kOneStopBit || spec.stopBits == kTwoStopBits;
    const bool ok = dataBitsOk && parityOk && stopBitsOk && spec.baud != 0;
    return ok ? kErrorSuccess : kErrorInvalidParameter;
}

void ComposeTermios(termios &tio, const PortSpec &spec)
{
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // A camera line has no carrier to watch; without CLOCAL a dropped DCD would hang it up.
    tio.c_cflag |= CLOCAL | CREAD | SizeFlag(spec.dataBits) | ParityFlags(spec.parity);
    if (spec.stopBits == kTwoStopBits)
        tio.c_cflag |= CSTOPB;
    // Bits 2 and 3 (DSR flow, DTR handshake) have no Linux counterpart.
    if (spec.flags & (kFlagCtsFlow | kFlagRtsHandshake))
        tio.c_cflag |= CRTSCTS;
    // Reads never block in the driver: every wait is a poll bounded by the call's time-out.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

uint32_t ApplyLineSettings(int fd, const PortSpec &spec, SetTermios set)
{
    termios current {};
    if (tcgetattr(fd, &current) != 0)
        return ErrorFromErrno(errno);
    termios tio = current;
    ComposeTermios(tio, spec);
    // EINVAL: the driver took none of what was asked (some refuse parity or data bits);
    // anything else means the line itself is unusable.
    if (set(fd, TCSANOW, &tio) != 0) {
        if (errno != EINVAL)
            return ErrorFromErrno(errno);
        tio = current;
        MakeRaw(tio);
        if (set(fd, TCSANOW, &tio) != 0 && errno != EINVAL)
            return ErrorFromErrno(errno);
    }
    if (!SetLineRate(fd, spec.baud) && errno != EINVAL)
        return ErrorFromErrno(errno);
    SetModemLines(fd, spec.flags);
    return kErrorSuccess;
}

LineSettings DecodeTermios(const termios &tio)
{
    LineSettings settings;
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        settings.dataBits = 5;
        break;
    case CS6:
        settings.dataBits = 6;
        break;
    case CS7:
        settings.dataBits = 7;
        break;
    default:
        settings.dataBits = 8;
        break;
    }
    if (tio.c_cflag & PARENB) {
        const bool odd = (tio.c_cflag & PARODD) != 0;
        if (tio.c_cflag & CMSPAR)
            settings.parity = odd ? kMark : kSpace;
        else
            settings.parity = odd ? kOdd : kEven;
    }
    settings.stopBits = (tio.c_cflag & CSTOPB) ? kTwoStopBits : kOneStopBit;
    return settings;
}

std::optional<LineSettings> ReadLineSettings(int fd)
{
    termios tio {};
    const std::optional<uint32_t> rate = LineRate(fd);
    if (!rate || tcgetattr(fd, &tio) != 0)
        return std::nullopt;
    LineSettings settings = DecodeTermios(tio);
    settings.baud = *rate;
    return settings;
}

} // namespace camvoy::portway
