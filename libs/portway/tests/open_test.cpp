// Opening: argument checks, exclusive use and the line settings a port is given.
#include "line_rate.h"
#include "line_settings.h"
#include "pty_pair.h"

#include "camvoy/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kNotSupported = 50;
constexpr uint32_t kInvalidParameter = 87;

// Each case starts from a good descriptor for a fresh pseudo-terminal and breaks one field, so the
// error reported must come from that field alone.
TEST(OpenPort, RefusesBadDescriptors)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    struct Case {
        const char *what;
        std::function<void(SC_PORTINFOA &)> change;
        uint32_t error;
    };
    const Case cases[] = {
        {"type 0", [](SC_PORTINFOA &i) { i.type = 0; }, kInvalidParameter},
        {"unknown type", [](SC_PORTINFOA &i) { i.type = 7; }, kInvalidParameter},
        {"Camera Link", [](SC_PORTINFOA &i) { i.type = SC_TYPE_CAMERALINK; }, kNotSupported},
        {"unterminated name", [](SC_PORTINFOA &i) { std::memset(i.name, 'n', sizeof i.name); },
            kInvalidParameter},
        {"unterminated path", [](SC_PORTINFOA &i) { std::memset(i.path, 'p', sizeof i.path); },
            kInvalidParameter},
        {"4 data bits", [](SC_PORTINFOA &i) { i.dataBits = 4; }, kInvalidParameter},
        {"9 data bits", [](SC_PORTINFOA &i) { i.dataBits = 9; }, kInvalidParameter},
        {"parity 5", [](SC_PORTINFOA &i) { i.parity = 5; }, kInvalidParameter},
        {"one and a half stop bits", [](SC_PORTINFOA &i) { i.stopBits = 1; }, kInvalidParameter},
        {"stop bits 3", [](SC_PORTINFOA &i) { i.stopBits = 3; }, kInvalidParameter},
        {"baud 0", [](SC_PORTINFOA &i) { i.baud = 0; }, kInvalidParameter},
        {"missing device", [](SC_PORTINFOA &i) { std::strcpy(i.path, "/dev/ttyNOSUCH9"); },
            kFileNotFound},
        {"not a terminal", [](SC_PORTINFOA &i) { std::strcpy(i.path, "/dev/null"); },
            kInvalidParameter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SC_PORTINFOA info = ComInfo(pty);
        c.change(info);
        // Failures go to the library-wide error, read with handle -1, since no port handle exists.
        EXPECT_EQ(SC_OpenPortA(&info), -1);
        EXPECT_EQ(SC_GetLastErrorA(-1), c.error);
    }
    // Null descriptors are refused by both the narrow and the wide form.
    EXPECT_EQ(SC_OpenPortA(nullptr), -1);
    EXPECT_EQ(SC_GetLastErrorA(-1), kInvalidParameter);
    EXPECT_EQ(SC_OpenPortW(nullptr), -1);
    EXPECT_EQ(SC_GetLastErrorW(-1), kInvalidParameter);

    // The port itself was never taken by the failed attempts.
    const SC_PORTINFOA good = ComInfo(pty);
    // Opening the untouched descriptor afterwards shows that no failed attempt left the device
    // held or locked.
    const int32_t port = SC_OpenPortA(&good);
    EXPECT_NE(port, -1);
    SC_ClosePortA(port);
}

TEST(OpenPort, UnicodeFormOpensTheSameDevice)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // The record starts zeroed, so the copied name and path stay terminated, and parity and stop
    // bits keep 0, meaning none and one.
    SC_PORTINFOW info {};
    info.type = SC_TYPE_COM;
    // Each narrow character is widened one unit at a time, which keeps the text unchanged only for
    // characters below 128.
    for (size_t i = 0; i < pty.Name().size(); ++i)
        info.name[i] = static_cast<char16_t>(pty.Name()[i]);
    for (size_t i = 0; i < pty.Path().size(); ++i)
        info.path[i] = static_cast<char16_t>(pty.Path()[i]);
    info.baud = 9600;
    info.dataBits = 8;
    const int32_t port = SC_OpenPortW(&info);
    ASSERT_NE(port, -1) << SC_GetLastErrorW(-1);
    EXPECT_EQ(SC_GetPortTypeW(port), SC_TYPE_COM);
    EXPECT_NE(SC_WriteW(port, "w", 1, nullptr, 1000), 0);
    EXPECT_EQ(pty.Receive(1), "w");

    // The error must be kInvalidParameter rather than kAccessDenied even though the device is
    // still open here.
    info.name[3] = 0xD800; // a lone surrogate is no text
    EXPECT_EQ(SC_OpenPortW(&info), -1);
    EXPECT_EQ(SC_GetLastErrorW(-1), kInvalidParameter);
    // A successful close also clears the library error left by the failed open.
    EXPECT_NE(SC_ClosePortW(port), 0);
    EXPECT_EQ(SC_GetLastErrorW(-1), 0u);
}

TEST(OpenPort, PortHeldElsewhereIsRefusedUntilReleased)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    const SC_PORTINFOA info = ComInfo(pty);
    const int32_t first = SC_OpenPortA(&info);
    ASSERT_NE(first, -1);
    // A second open in the same process is refused while the first handle is held.
    EXPECT_EQ(SC_OpenPortA(&info), -1);
    EXPECT_EQ(SC_GetLastErrorA(-1), kAccessDenied);
    EXPECT_NE(SC_ClosePortA(first), 0);

    // Another program that locks the device keeps it too.
    const int other = ::open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    // flock on a separate descriptor stands in for the other program; LOCK_NB makes the test fail
    // at once rather than wait if the lock is already taken.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(SC_OpenPortA(&info), -1);
    EXPECT_EQ(SC_GetLastErrorA(-1), kAccessDenied);
    ::close(other);

    // Closing the other descriptor drops its flock, so the port opens again.
    const int32_t again = SC_OpenPortA(&info);
    EXPECT_NE(again, -1);
    SC_ClosePortA(again);
}

TEST(OpenPort, DeviceWithoutPermissionIsAccessDenied)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // Mode 0 removes every permission bit; the open runs unprivileged because a privileged process
    // would pass the permission check anyway.
    ASSERT_EQ(chmod(pty.Path().c_str(), 0), 0);
    const SC_PORTINFOA info = ComInfo(pty);
    EXPECT_TRUE(camvoy::testing::RunUnprivileged([&info] {
        const int32_t handle = SC_OpenPortA(&info);
        const uint32_t error = SC_GetLastErrorA(-1);
        // The check returns false with a message on stderr unless the open fails with
        // kAccessDenied.
        if (handle != -1 || error != kAccessDenied) {
            std::fprintf(stderr, "open gave %d, error %u\n", handle, error);
            return false;
        }
        return true;
    }));
}

// One framing request and the c_cflag bits it must produce; parity codes 0 to 4 mean none, odd,
// even, mark and space, as the expected bits show, with mark and space built on CMSPAR.
struct LineCase {
    uint32_t baud;
    uint8_t dataBits, parity, stopBits, flags;
    tcflag_t expected; // framing and flow-control bits of c_cflag
};

// Flow-control flags 1, 2 and 3 all map to CRTSCTS, and 0x0c maps to nothing.
const LineCase kLineCases[] = {
    {9600, 8, 0, 0, 0, CS8},
    {19200, 7, 2, 2, 0, CS7 | PARENB | CSTOPB},
    {115200, 8, 1, 0, 0, CS8 | PARENB | PARODD},
    {38400, 7, 3, 0, 0, CS7 | PARENB | PARODD | CMSPAR},
    {57600, 5, 4, 0, 0, CS5 | PARENB | CMSPAR},
    {9600, 6, 0, 0, 1, CS6 | CRTSCTS},
    {9600, 8, 0, 0, 2, CS8 | CRTSCTS},
    // Rates outside the classic table, and DSR/DTR flags that Linux ignores.
    {250000, 8, 0, 0, 0x0c, CS8},
    {31250, 8, 2, 2, 3, CS8 | PARENB | CSTOPB | CRTSCTS},
};

// The c_cflag bits ComposeTermios decides; CLOCAL is checked on its own and other bits are masked
// out of the comparison.
constexpr tcflag_t kFraming = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

// A COM spec without name or path, which is enough for ComposeTermios and ApplyLineSettings
// because they work on a termios or a descriptor.
camvoy::portway::PortSpec SpecOf(const LineCase &c)
{
    camvoy::portway::PortSpec spec;
    spec.type = SC_TYPE_COM;
    spec.baud = c.baud;
    spec.dataBits = c.dataBits;
    spec.parity = c.parity;
    spec.stopBits = c.stopBits;
    spec.flags = c.flags;
    return spec;
}

class LineSettings : public ::testing::TestWithParam<LineCase> { };

// The framing a port is given, and read back by enumeration, in termios terms.
TEST_P(LineSettings, FramingTranslatesBothWays)
{
    const LineCase c = GetParam();
    termios tio {};
    // Every framing bit set on a cooked line shows that ComposeTermios clears bits as well as
    // setting them; for 9600 8N1 it must drop PARENB, CSTOPB and CRTSCTS, leaving just CS8.
    tio.c_cflag = CS8 | PARENB | CSTOPB | CRTSCTS; // left-overs of an earlier user
    tio.c_lflag = ICANON | ECHO;
    camvoy::portway::ComposeTermios(tio, SpecOf(c));
    EXPECT_EQ(tio.c_cflag & kFraming, c.expected);
    EXPECT_TRUE(tio.c_cflag & CLOCAL);
    // Data bits, the parity code and stop bits must come back unchanged, so mark and space survive
    // the trip through CMSPAR; flags are not read back.
    const camvoy::portway::LineSettings back = camvoy::portway::DecodeTermios(tio);
    EXPECT_EQ(back.dataBits, c.dataBits);
    EXPECT_EQ(back.parity, c.parity);
    EXPECT_EQ(back.stopBits, c.stopBits);
}

// A pseudo-terminal keeps rate, stop bits and flow control (it forces 8 bits without
// parity), and its master side reports the slave's settings.
TEST_P(LineSettings, OpeningMakesTheLineRaw)
{
    const LineCase c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // The rate goes in through ComInfo, and framing and flags are set on the record afterwards.
    SC_PORTINFOA info = ComInfo(pty, c.baud);
    info.dataBits = c.dataBits;
    info.parity = c.parity;
    info.stopBits = c.stopBits;
    info.flags = c.flags;
    const int32_t port = SC_OpenPortA(&info);
    ASSERT_NE(port, -1) << SC_GetLastErrorA(-1);

    termios tio {};
    ASSERT_EQ(tcgetattr(pty.Master(), &tio), 0);
    // Only stop bits and flow control are compared, since the pseudo-terminal forces 8 bits
    // without parity; a parity request must therefore not make the open fail.
    EXPECT_EQ(tio.c_cflag & (CSTOPB | CRTSCTS), c.expected & (CSTOPB | CRTSCTS));
    // Local, input and output processing must all be off, so bytes pass through unechoed and
    // untranslated.
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(tio.c_oflag & OPOST);
    // The rate is read back from the master, including 250000 and 31250 from outside the classic
    // table.
    EXPECT_EQ(camvoy::portway::LineRate(pty.Master()), c.baud);
    EXPECT_NE(SC_ClosePortA(port), 0);

    // Opening again with settings the driver already refused once is no failure.
    const int32_t again = SC_OpenPortA(&info);
    EXPECT_NE(again, -1) << SC_GetLastErrorA(-1);
    SC_ClosePortA(again);
}

INSTANTIATE_TEST_SUITE_P(Framings, LineSettings, ::testing::ValuesIn(kLineCases),
    [](const ::testing::TestParamInfo<LineCase> &param) {
        const LineCase &c = param.param;
        // Names each instance from rate, data bits, the parity letter taken from NOEMS, stop bits
        // and flags; {19200, 7, 2, 2, 0} gives 19200_7E2_flags0.
        return std::to_string(c.baud) + "_" + std::to_string(c.dataBits) + "NOEMS"[c.parity]
            + (c.stopBits == 2 ? "2" : "1") + "_flags" + std::to_string(c.flags);
    });

// Stand-ins for drivers: one that has no parity (it refuses any request for it), one that
// refuses every change, and a line that has gone away.
int RefuseParity(int fd, int action, const termios *tio)
{
    // Answers any parity request with EINVAL and passes every other request to the real tcsetattr,
    // so a later request without parity reaches the line.
    if (tio->c_cflag & PARENB) {
        errno = EINVAL;
        return -1;
    }
    return tcsetattr(fd, action, tio);
}

// Refuses everything with EINVAL; its case still expects error 0, and no raw state is checked
// because nothing could change.
int RefuseAll(int, int, const termios *)
{
    errno = EINVAL;
    return -1;
}

// EIO, unlike EINVAL, is reported back, as kIoDevice.
int HungUp(int, int, const termios *)
{
    errno = EIO;
    return -1;
}

// Refused framing must not leave the line cooked: it would echo the camera's bytes back and
// hold its replies until a line end.
TEST(ApplyLineSettings, RefusedFramingStillLeavesARawLine)
{
    constexpr uint32_t kIoDevice = 1117;
    struct Case {
        const char *what;
        camvoy::portway::SetTermios set;
        uint32_t error;
        bool raw;
    };
    const Case cases[] = {
        {"driver without parity", RefuseParity, 0, true},
        {"driver refusing every change", RefuseAll, 0, false},
        {"hung-up line", HungUp, kIoDevice, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        const int fd = ::open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        termios tio {};
        ASSERT_EQ(tcgetattr(fd, &tio), 0);
        ASSERT_TRUE(tio.c_lflag & ICANON) << "a new pseudo-terminal starts cooked";

        // 19200, 7 data bits, even parity and two stop bits: parity is what RefuseParity turns
        // down, and the rest must still reach the line.
        const LineCase even {19200, 7, 2, 2, 0, 0};
        // The function passed in takes the place of tcsetattr, so each driver behaviour is
        // injected without hardware that has it.
        EXPECT_EQ(camvoy::portway::ApplyLineSettings(fd, SpecOf(even), c.set), c.error);
        ASSERT_EQ(tcgetattr(fd, &tio), 0);
        if (c.raw) {
            EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
            EXPECT_FALSE(tio.c_iflag & (IXON | ICRNL));
            EXPECT_FALSE(tio.c_oflag & OPOST);
            // VMIN 0 lets a read return with what is already there instead of waiting for a byte
            // count.
            EXPECT_EQ(tio.c_cc[VMIN], 0);
            EXPECT_FALSE(tio.c_cflag & PARENB);
            // The rate must still reach the line when only parity was refused.
            EXPECT_EQ(camvoy::portway::LineRate(fd), 19200u);
        }
        ::close(fd);
    }
}

} // namespace
