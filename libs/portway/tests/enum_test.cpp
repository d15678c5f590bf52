// Enumeration of COM ports: the listing over a made-up sysfs tree and /dev folder, and the
// exported calls over the machine's own.
#include "com_enum.h"
#include "line_rate.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Creates any missing parent folders first, since the fake tree is built leaf by leaf; the stream
// is a temporary, so the file is flushed and closed before the function returns.
void WriteFile(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The link's target need not exist, so driver and bus links such as sys/bus/usb-serial can point
// at folders that are never created.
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
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array
        // rather than a literal; each test gets its own tree, so tests share no state.
        char pattern[] = "/tmp/portway-enum-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        const fs::path tty = root_ / "sys/class/tty";
        const fs::path devices = root_ / "sys/devices";
        fs::create_directories(devices / "platform/serial8250");
        // ttyS1 is given type 0, the slot without hardware, and is absent from kExpectedNames;
        // ttyS10 checks that names sort by number and land after ttyS2 rather than before it.
        for (const char *uart : {"ttyS0", "ttyS1", "ttyS2", "ttyS10"}) {
            Link(tty / uart / "device", devices / "platform/serial8250");
            // Comparing against a std::string compares the text, not the addresses of the two
            // literals.
            WriteFile(tty / uart / "type", uart == std::string("ttyS1") ? "0\n" : "4\n");
        }
        // The adapter gets a subsystem link on its own device folder, while the modem and the
        // gadget get driver links; of these three, only ttyGS0 is expected to be left out of the
        // listing.
        const fs::path usbPort = devices / "usb1/1-1/1-1:1.0/ttyUSB0";
        Link(usbPort / "subsystem", root_ / "sys/bus/usb-serial");
        Link(tty / "ttyUSB0/device", usbPort);
        const fs::path acm = devices / "usb1/1-2/1-2:1.0";
        Link(acm / "driver", root_ / "sys/bus/usb/drivers/cdc_acm");
        Link(tty / "ttyACM0/device", acm);
        const fs::path gadget = devices / "gadget/g_serial";
        Link(gadget / "driver", root_ / "sys/bus/platform/drivers/g_serial");
        Link(tty / "ttyGS0/device", gadget);
        // Virtual terminals get a class folder but no device link, and none of them may appear in
        // the listing.
        for (const char *virtualTerminal : {"tty0", "tty1", "console", "ptmx"})
            fs::create_directories(tty / virtualTerminal);

        termios tio {};
        // Stop bits go through termios on the master and the rate through SetLineRate, so the
        // 19200 with two stop bits later read for ttyUSB0 comes from the real line.
        ASSERT_EQ(tcgetattr(pty_.Master(), &tio), 0);
        tio.c_cflag |= CSTOPB;
        ASSERT_EQ(tcsetattr(pty_.Master(), TCSANOW, &tio), 0);
        ASSERT_TRUE(camvoy::portway::SetLineRate(pty_.Master(), 19200));
        // Only ttyUSB0 gets a node, a link to the pseudo-terminal's slave; the other names have
        // nothing under dev.
        Link(root_ / "dev/ttyUSB0", pty_.Path());
    }

    void TearDown() override
    {
        // The error_code overload keeps TearDown from throwing when the tree is partly built or
        // already gone.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string DevPath(const std::string &name) const { return (root_ / "dev" / name).string(); }

    // Points the listing at the fake sys and dev folders instead of the machine's own.
    camvoy::portway::ComRoots Roots() const
    {
        return {(root_ / "sys").string(), (root_ / "dev").string()};
    }

    // room is the capacity handed to ListComPorts; a non-zero error fails the calling test through
    // EXPECT without stopping it, and whatever was collected is still returned.
    std::vector<camvoy::portway::PortSpec> List(size_t room) const
    {
        std::vector<camvoy::portway::PortSpec> ports;
        EXPECT_EQ(camvoy::portway::ListComPorts(Roots(), room, ports), 0u);
        return ports;
    }

    PtyPair pty_;
    fs::path root_;
};

// Name order puts ttyACM0 first and ttyS10 after ttyS2; ttyS1, ttyGS0 and the virtual terminals
// are missing on purpose.
const std::vector<std::string> kExpectedNames = {"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"};

TEST_F(FakeMachine, ListsRealSerialPortsInNameOrderWithTheirLineSettings)
{
    // Room for 8 exceeds the 5 expected ports, so the whole list must come back.
    const std::vector<camvoy::portway::PortSpec> ports = List(8);
    ASSERT_EQ(ports.size(), kExpectedNames.size());
    for (size_t i = 0; i < kExpectedNames.size(); ++i) {
        const camvoy::portway::PortSpec &port = ports[i];
        SCOPED_TRACE(kExpectedNames[i]);
        EXPECT_EQ(port.name, kExpectedNames[i]);
        EXPECT_EQ(port.path, DevPath(kExpectedNames[i]));
        EXPECT_EQ(port.type, static_cast<uint32_t>(SC_TYPE_COM));
        EXPECT_EQ(port.flags, 0);
        const bool adapter = kExpectedNames[i] == "ttyUSB0";
        // stopBits uses 0 for one stop bit and 2 for two, so the adapter's CSTOPB shows as 2; 8
        // data bits without parity hold for all five ports because a pseudo-terminal keeps no
        // other framing.
        EXPECT_EQ(port.baud, adapter ? 19200u : 9600u);
        EXPECT_EQ(port.dataBits, 8);
        EXPECT_EQ(port.parity, 0);
        EXPECT_EQ(port.stopBits, adapter ? 2 : 0);
    }
}

TEST_F(FakeMachine, StopsWhenThereIsNoMoreRoom)
{
    // With room for 1 only ttyACM0 comes back, and room for 2 adds ttyS0, so the cut keeps the
    // head of the sorted list.
    std::vector<camvoy::portway::PortSpec> ports = List(1);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, "ttyACM0");
    ports = List(2);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].name, "ttyS0");
}

TEST_F(FakeMachine, MissingPortListIsAnError)
{
    std::vector<camvoy::portway::PortSpec> ports;
    // Only the sysfs root points nowhere while the dev root is real, so kFileNotFound and the
    // empty output belong to the missing sysfs side.
    const camvoy::portway::ComRoots nowhere {(root_ / "nowhere").string(), Roots().dev};
    EXPECT_EQ(camvoy::portway::ListComPorts(nowhere, 4, ports), kFileNotFound);
    EXPECT_TRUE(ports.empty());
}

std::vector<std::string> ListedPaths()
{
    std::vector<SC_PORTINFOA> ports(64);
    // Uses the library's own roots; a negative result means an error, and the loop then adds
    // nothing, giving an empty list.
    const int32_t count = SC_EnumPortsA(ports.data(), 64, SC_ENUM_COM, nullptr);
    std::vector<std::string> paths;
    for (int32_t i = 0; i < count; ++i)
        paths.emplace_back(ports[static_cast<size_t>(i)].path);
    return paths;
}

// The device paths a program opens must not be redirected from outside it.
TEST_F(FakeMachine, EnvironmentDoesNotRedirectTheExportedListing)
{
    // The listing is taken before and after setting the variables, and the variables are removed
    // again so later tests see the plain environment.
    const std::vector<std::string> plain = ListedPaths();
    setenv("CAMVOY_SYSFS_ROOT", (root_ / "sys").c_str(), 1);
    setenv("CAMVOY_DEV_ROOT", (root_ / "dev").c_str(), 1);
    const std::vector<std::string> redirected = ListedPaths();
    unsetenv("CAMVOY_SYSFS_ROOT");
    unsetenv("CAMVOY_DEV_ROOT");
    EXPECT_EQ(redirected, plain);
    // rfind from position 0 tests only for a /dev/ prefix.
    for (const std::string &path : redirected)
        EXPECT_EQ(path.rfind("/dev/", 0), 0u) << path;
}

// The exported calls over this machine's own ports, whatever they are (perhaps none): every
// record written is complete, none beyond the count is touched.
constexpr uint32_t kUntouched = 99;

// Stamps type and index with values a COM record never carries, so a record past the returned
// count that still holds kUntouched was never written.
template<typename Info> std::vector<Info> Sentinels(size_t count)
{
    std::vector<Info> ports(count);
    for (Info &port : ports) {
        port.type = kUntouched;
        port.index = 77;
    }
    return ports;
}

template<typename Info> void ExpectFilledRecords(const std::vector<Info> &ports, int32_t count)
{
    // A negative count aborts the helper, printing the library error read with handle -1; a
    // successful listing must also leave that error at 0.
    ASSERT_GE(count, 0) << "error " << SC_GetLastErrorA(-1);
    EXPECT_EQ(SC_GetLastErrorA(-1), 0u);
    for (size_t i = 0; i < ports.size(); ++i) {
        const Info &port = ports[i];
        SCOPED_TRACE(i);
        if (i >= static_cast<size_t>(count)) {
            EXPECT_EQ(port.type, kUntouched);
            continue;
        }
        // Each record below the count must carry its own size, the COM type and plausible framing,
        // while index must still hold the 77 the caller put there.
        EXPECT_EQ(port.size, sizeof(Info));
        EXPECT_EQ(port.type, static_cast<uint32_t>(SC_TYPE_COM));
        EXPECT_EQ(port.index, 77);
        EXPECT_EQ(port.flags, 0);
        EXPECT_GT(port.baud, 0u);
        EXPECT_TRUE(port.dataBits >= 5 && port.dataBits <= 8);
        EXPECT_LE(port.parity, 4);
        // Stop bits are coded as 0 for one and 2 for two; 1 never appears.
        EXPECT_TRUE(port.stopBits == 0 || port.stopBits == 2);
    }
}

// Converts unit by unit to char, which round-trips only for characters below 128; the comparison
// with the narrow listing relies on that.
std::string Narrow(const char16_t *text)
{
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST(EnumPorts, FillsRecordsAndStopsWhenTheArrayIsFull)
{
    std::vector<SC_PORTINFOA> ports = Sentinels<SC_PORTINFOA>(64);
    // Capacity 63 over 64 records leaves the last record outside what the call may write, so the
    // sentinel check also catches overrun.
    const int32_t count = SC_EnumPortsA(ports.data(), 63, SC_ENUM_COM, nullptr);
    ExpectFilledRecords(ports, count);
    for (int32_t i = 0; i < count; ++i) {
        const SC_PORTINFOA &port = ports[static_cast<size_t>(i)];
        EXPECT_EQ(std::string(port.path), "/dev/" + std::string(port.name));
    }

    std::vector<SC_PORTINFOW> wide = Sentinels<SC_PORTINFOW>(64);
    // Adding SC_ENUM_CAMERALINK and an empty search path must not change the count, since only COM
    // ports are listed.
    const int32_t wideCount = SC_EnumPortsW(wide.data(), 63, SC_ENUM_COM | SC_ENUM_CAMERALINK, u"");
    ExpectFilledRecords(wide, wideCount);
    ASSERT_EQ(wideCount, count);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        EXPECT_EQ(Narrow(wide[at].name), ports[at].name);
        EXPECT_EQ(Narrow(wide[at].path), ports[at].path);
    }

    std::vector<SC_PORTINFOA> one = Sentinels<SC_PORTINFOA>(2);
    // Capacity 1 stops after the first port, and a search path is accepted even when only COM
    // ports are asked for; min(count, 1) lets a machine without ports pass.
    const int32_t first = SC_EnumPortsA(one.data(), 1, SC_ENUM_COM, "/opt/grabber");
    ExpectFilledRecords(one, first);
    EXPECT_EQ(first, std::min(count, 1));
    if (first == 1) {
        EXPECT_STREQ(one[0].name, ports[0].name);
    }
}

TEST(EnumPorts, CameraLinkPortsAreNotListedYet)
{
    SC_PORTINFOA ports[4] {};
    // A semicolon-separated search path is accepted yet finds nothing, and the call still leaves
    // the library error at 0; flags 0 asks for no kind of port and lists nothing.
    EXPECT_EQ(SC_EnumPortsA(ports, 4, SC_ENUM_CAMERALINK, "/opt/grabber;/usr/lib"), 0);
    EXPECT_EQ(SC_GetLastErrorA(-1), 0u);
    EXPECT_EQ(SC_EnumPortsA(ports, 4, 0, nullptr), 0);
}

TEST(EnumPorts, BadArgumentsFail)
{
    SC_PORTINFOA ports[2] {};
    SC_PORTINFOW wide[2] {};
    // 0xDC00 is a trail surrogate with no lead before it, so this wide search path cannot be
    // converted to text.
    const char16_t loneSurrogate[] = {u'/', 0xDC00, 0};
    struct Case {
        const char *what;
        std::function<int32_t()> call;
    };
    const Case cases[] = {
        {"no array", [&] { return SC_EnumPortsA(nullptr, 2, SC_ENUM_COM, nullptr); }},
        {"capacity 0", [&] { return SC_EnumPortsA(ports, 0, SC_ENUM_COM, nullptr); }},
        {"negative capacity", [&] { return SC_EnumPortsW(wide, -1, SC_ENUM_COM, nullptr); }},
        {"malformed search path",
            [&] { return SC_EnumPortsW(wide, 2, SC_ENUM_CAMERALINK, loneSurrogate); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each bad call returns -1 and sets the library-wide error, read with handle -1, to
        // kInvalidParameter.
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(SC_GetLastErrorA(-1), kInvalidParameter);
    }
}

} // namespace
