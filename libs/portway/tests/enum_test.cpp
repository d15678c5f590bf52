// Enumeration of COM ports over a made-up sysfs tree and /dev folder.
#include "line_rate.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <termios.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kInvalidParameter = 87;

void WriteFile(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

void Link(const fs::path &link, const fs::path &target)
{
    fs::create_directories(link.parent_path());
    fs::create_directory_symlink(target, link);
}

// A machine with native UARTs (one slot without hardware), a USB serial adapter, an ACM
// modem, a gadget port that is neither, and virtual terminals. Only ttyUSB0 has a device
// node, a pseudo-terminal set to 19200 with two stop bits (a pseudo-terminal keeps no
// parity or data bits); the others fall back to 9600 8N1.
class FakeMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty_.Ok());
        char pattern[] = "/tmp/portway-enum-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        const fs::path tty = root_ / "sys/class/tty";
        const fs::path devices = root_ / "sys/devices";
        fs::create_directories(devices / "platform/serial8250");
        for (const char *uart : {"ttyS0", "ttyS1", "ttyS2", "ttyS10"}) {
            Link(tty / uart / "device", devices / "platform/serial8250");
            WriteFile(tty / uart / "type", uart == std::string("ttyS1") ? "0\n" : "4\n");
        }
        const fs::path usbPort = devices / "usb1/1-1/1-1:1.0/ttyUSB0";
        Link(usbPort / "subsystem", root_ / "sys/bus/usb-serial");
        Link(tty / "ttyUSB0/device", usbPort);
        const fs::path acm = devices / "usb1/1-2/1-2:1.0";
        Link(acm / "driver", root_ / "sys/bus/usb/drivers/cdc_acm");
        Link(tty / "ttyACM0/device", acm);
        const fs::path gadget = devices / "gadget/g_serial";
        Link(gadget / "driver", root_ / "sys/bus/platform/drivers/g_serial");
        Link(tty / "ttyGS0/device", gadget);
        for (const char *virtualTerminal : {"tty0", "tty1", "console", "ptmx"})
            fs::create_directories(tty / virtualTerminal);

        termios tio {};
        ASSERT_EQ(tcgetattr(pty_.Master(), &tio), 0);
        tio.c_cflag |= CSTOPB;
        ASSERT_EQ(tcsetattr(pty_.Master(), TCSANOW, &tio), 0);
        ASSERT_TRUE(camvoy::portway::SetLineRate(pty_.Master(), 19200));
        Link(root_ / "dev/ttyUSB0", pty_.Path());

        setenv("CAMVOY_SYSFS_ROOT", (root_ / "sys").c_str(), 1);
        setenv("CAMVOY_DEV_ROOT", (root_ / "dev").c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("CAMVOY_SYSFS_ROOT");
        unsetenv("CAMVOY_DEV_ROOT");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string DevPath(const std::string &name) const { return (root_ / "dev" / name).string(); }

    PtyPair pty_;
    fs::path root_;
};

const std::vector<std::string> kExpectedNames = {"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"};

TEST_F(FakeMachine, ListsRealSerialPortsInNameOrderWithTheirLineSettings)
{
    std::vector<SC_PORTINFOA> ports(8);
    for (SC_PORTINFOA &port : ports)
        port.index = 77;
    ASSERT_EQ(SC_EnumPortsA(ports.data(), 8, SC_ENUM_COM, nullptr), 5);
    EXPECT_EQ(SC_GetLastErrorA(-1), 0u);
    for (size_t i = 0; i < kExpectedNames.size(); ++i) {
        const SC_PORTINFOA &port = ports[i];
        SCOPED_TRACE(kExpectedNames[i]);
        EXPECT_EQ(port.name, kExpectedNames[i]);
        EXPECT_EQ(port.path, DevPath(kExpectedNames[i]));
        EXPECT_EQ(port.size, sizeof(SC_PORTINFOA));
        EXPECT_EQ(port.type, static_cast<uint32_t>(SC_TYPE_COM));
        EXPECT_EQ(port.index, 77);
        EXPECT_EQ(port.flags, 0);
        const bool adapter = kExpectedNames[i] == "ttyUSB0";
        EXPECT_EQ(port.baud, adapter ? 19200u : 9600u);
        EXPECT_EQ(port.dataBits, 8);
        EXPECT_EQ(port.parity, 0);
        EXPECT_EQ(port.stopBits, adapter ? 2 : 0);
    }
}

TEST_F(FakeMachine, UnicodeFormListsTheSamePorts)
{
    std::vector<SC_PORTINFOW> ports(8);
    ASSERT_EQ(SC_EnumPortsW(ports.data(), 8, SC_ENUM_COM | SC_ENUM_CAMERALINK, u""), 5);
    for (size_t i = 0; i < kExpectedNames.size(); ++i) {
        const std::u16string expected(kExpectedNames[i].begin(), kExpectedNames[i].end());
        EXPECT_EQ(std::u16string(ports[i].name), expected);
        EXPECT_EQ(ports[i].size, sizeof(SC_PORTINFOW));
    }
    EXPECT_EQ(ports[4].baud, 19200u);
}

TEST_F(FakeMachine, StopsWhenTheArrayIsFull)
{
    SC_PORTINFOA ports[3] {};
    ports[1].type = 99;
    ASSERT_EQ(SC_EnumPortsA(ports, 1, SC_ENUM_COM, nullptr), 1);
    EXPECT_EQ(std::string(ports[0].name), "ttyACM0");
    EXPECT_EQ(ports[1].type, 99u);
    ASSERT_EQ(SC_EnumPortsA(ports, 2, SC_ENUM_COM | SC_ENUM_CAMERALINK, "/opt/grabber"), 2);
    EXPECT_EQ(std::string(ports[1].name), "ttyS0");
}

TEST_F(FakeMachine, CameraLinkPortsAreNotListedYet)
{
    SC_PORTINFOA ports[4] {};
    EXPECT_EQ(SC_EnumPortsA(ports, 4, SC_ENUM_CAMERALINK, "/opt/grabber;/usr/lib"), 0);
    EXPECT_EQ(SC_GetLastErrorA(-1), 0u);
    EXPECT_EQ(SC_EnumPortsA(ports, 4, 0, nullptr), 0);
}

TEST_F(FakeMachine, BadArgumentsAndAMissingPortListFail)
{
    SC_PORTINFOA ports[2] {};
    SC_PORTINFOW wide[2] {};
    const char16_t loneSurrogate[] = {u'/', 0xDC00, 0};
    const fs::path nowhere = root_ / "nowhere";
    struct Case {
        const char *what;
        std::function<int32_t()> call;
        uint32_t error;
    };
    const Case cases[] = {
        {"no array", [&] { return SC_EnumPortsA(nullptr, 2, SC_ENUM_COM, nullptr); },
            kInvalidParameter},
        {"capacity 0", [&] { return SC_EnumPortsA(ports, 0, SC_ENUM_COM, nullptr); },
            kInvalidParameter},
        {"negative capacity", [&] { return SC_EnumPortsW(wide, -1, SC_ENUM_COM, nullptr); },
            kInvalidParameter},
        {"malformed search path",
            [&] { return SC_EnumPortsW(wide, 2, SC_ENUM_CAMERALINK, loneSurrogate); },
            kInvalidParameter},
        {"no port list",
            [&] {
                setenv("CAMVOY_SYSFS_ROOT", nowhere.c_str(), 1);
                return SC_EnumPortsA(ports, 2, SC_ENUM_COM | SC_ENUM_CAMERALINK, nullptr);
            },
            kFileNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(SC_GetLastErrorA(-1), c.error);
    }
}

} // namespace
