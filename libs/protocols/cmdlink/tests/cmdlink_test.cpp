// Cmdlink against the simulated DORVIK camera on a pseudo-terminal (a COM port: no echo).
#include "cmdlink.h"

#include "camsim/simulated_camera.h"
#include "camvoy/text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class CmdlinkOnCamera : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(camera_.Running()) << camera_.Error();
        const SC_PORTINFOW port = camera_.PortInfo();
        link_ = CPK_InitW(&port);
        ASSERT_NE(link_, -1) << CPK_GetLastErrorW(-1);
        camera_.ClearCommands();
    }

    void TearDown() override
    {
        if (link_ != -1) {
            EXPECT_NE(CPK_CloseW(link_), 0);
        }
    }

    // The reply of a command that must succeed.
    Bytes Send(uint8_t command, uint8_t parameter)
    {
        Bytes reply(128, 0xEE);
        uint32_t size = static_cast<uint32_t>(reply.size());
        EXPECT_NE(CPK_SendCommandW(link_, command, parameter, reply.data(), &size, 2000), 0)
            << std::hex << int(command) << "/" << int(parameter) << " failed with " << std::dec
            << CPK_GetLastErrorW(link_);
        reply.resize(size);
        return reply;
    }

    // The value the camera's state (0xBD) reports for a setting.
    int StateValue(uint8_t command)
    {
        const Bytes state = Send(0xBD, 0xBD);
        for (size_t i = 0; i + 1 < state.size(); i += 2) {
            if (state[i] == command) {
                return state[i + 1];
            }
        }
        return -1;
    }

    camsim::SimulatedCamera camera_ {"dorvik"};
    int32_t link_ = -1;
};

TEST_F(CmdlinkOnCamera, ReplyLengthsFollowTheCommand)
{
    // The serial text is the one 10-byte reply; it also arrives whole when the camera sends it
    // in two pieces.
    camera_.InjectFault(camsim::Fault::SplitReply(2, 50));
    const Bytes serial = Send(0xBC, 0xBB);
    EXPECT_EQ(std::string(serial.begin(), serial.end()), "DV21450037");

    const Bytes state = Send(0xBD, 0xBD);
    ASSERT_EQ(state.size(), 128u);
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(state[2 * i], 0xC0 + i); // 64 pairs, command byte first
    }
    EXPECT_EQ(Send(0xBC, 0xBA), (Bytes {0xBA, 7}));
    EXPECT_EQ(Send(0xBC, 0xBC), (Bytes {0x11, 0}));
    EXPECT_EQ(Send(0xBC, 0xC2), (Bytes {0xBC, 201}));
    EXPECT_EQ(camera_.Commands(),
        (std::vector<std::string> {"\xBC\xBB", "\xBD\xBD", "\xBC\xBA", "\xBC\xBC", "\xBC\xC2"}));
}

// A reply the camera did not mean: fault injected, command, expected result and error.
struct ReplyCase {
    const char *name;
    camsim::Fault fault;
    uint8_t command;
    uint8_t parameter;
    uint32_t error; // 0: success
};

void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class CmdlinkReplies : public CmdlinkOnCamera, public testing::WithParamInterface<ReplyCase> { };

TEST_P(CmdlinkReplies, GiveTheirError)
{
    const ReplyCase &c = GetParam();
    camera_.InjectFault(c.fault);
    uint8_t reply[2] = {};
    uint32_t size = sizeof reply;
    const int32_t result = CPK_SendCommandW(link_, c.command, c.parameter, reply, &size, 300);
    if (c.error == 0) {
        EXPECT_NE(result, 0) << CPK_GetLastErrorW(link_);
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(CPK_GetLastErrorW(link_), c.error);
        EXPECT_EQ(CPK_GetLastErrorW(-1), c.error);
    }
}

camsim::Fault Status(int digit)
{
    return camsim::Fault::WrongStatus(digit);
}

// Stale bytes go out just ahead of the true reply, so the host reads them as the reply.
camsim::Fault Answer(std::string bytes)
{
    return camsim::Fault::StaleBytes(std::move(bytes));
}

// The camera's own answer, unchanged.
camsim::Fault NoFault()
{
    return camsim::Fault::Delay(0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CmdlinkReplies,
    testing::Values(ReplyCase {"InfoLedByBC", Answer("\xBC\x05"), 0xBC, 0xC0, 0},
        ReplyCase {"InfoNotLedByBC", Answer("\x12\x05"), 0xBC, 0xC0, 1359},
        ReplyCase {"ModelNumberNeedsNoBC", Answer("\x12\x05"), 0xBC, 0xBA, 0},
        ReplyCase {"SettingNeedsNoBC", Answer("\x12\x05"), 0xC0, 0x10, 0},
        ReplyCase {"Error2", Status(2), 0xC0, 0x10, 22},
        ReplyCase {"Error3", Status(3), 0xC0, 0x10, 13},
        ReplyCase {"Error4", Status(4), 0xC0, 0x10, 87},
        ReplyCase {"Error5", Status(5), 0xC0, 0x10, 87},
        ReplyCase {"Error6", Status(6), 0xC0, 0x10, 23},
        ReplyCase {"Error1", Status(1), 0xC0, 0x10, 1359},
        ReplyCase {"ErrorOther", Status(0x7F), 0xC0, 0x10, 1359},
        ReplyCase {"CameraRefusesValue", NoFault(), 0xC2, 4, 87},
        ReplyCase {"CameraUnknownCommand", NoFault(), 0x10, 0, 22},
        ReplyCase {"ShortReply", camsim::Fault::LongReply(1), 0xC0, 0x10, 1460},
        ReplyCase {"NoReply", camsim::Fault::Silence(), 0xC0, 0x10, 1460}),
    [](const testing::TestParamInfo<ReplyCase> &param) { return std::string(param.param.name); });

TEST_F(CmdlinkOnCamera, ReplyBufferRoom)
{
    struct Case {
        uint32_t room;
        uint32_t stored; // the size afterwards
        Bytes bytes; // what the buffer holds afterwards
    };
    const Case cases[] = {
        {128, 2, {0xBC, 130}},
        {1, 1, {0xBC, 0xEE}},
        {0, 0, {0xEE, 0xEE}},
    };
    for (const auto &c : cases) {
        Bytes buffer(2, 0xEE);
        uint32_t size = c.room;
        // The room may exceed the buffer: only the reply's 2 bytes are written.
        EXPECT_NE(CPK_SendCommandW(link_, 0xBC, 0xC1, buffer.data(), &size, 2000), 0);
        EXPECT_EQ(size, c.stored) << "room " << c.room;
        EXPECT_EQ(buffer, c.bytes) << "room " << c.room;
    }
    uint32_t size = 128;
    EXPECT_NE(CPK_SendCommandW(link_, 0xBC, 0xC1, nullptr, &size, 2000), 0);
    EXPECT_EQ(size, 128u);
    EXPECT_NE(CPK_SendCommandW(link_, 0xBC, 0xC1, nullptr, nullptr, 2000), 0);
}

TEST_F(CmdlinkOnCamera, SettingsBanksAndErrorsKept)
{
    EXPECT_EQ(Send(0xDF, 255), (Bytes {0xDF, 255}));
    EXPECT_EQ(Send(0xE0, 3), (Bytes {0xE0, 3}));
    EXPECT_EQ(Send(0xBF, 3), (Bytes {0xBF, 3}));
    Send(0xDF, 0);
    EXPECT_EQ(StateValue(0xDF), 0);

    // A failure is recorded and stays recorded through later successes.
    EXPECT_EQ(CPK_SendCommandW(link_, 0xBF, 60, nullptr, nullptr, 2000), 0);
    EXPECT_EQ(CPK_GetLastErrorW(link_), 87u);

    const Bytes restored = Send(0xBE, 3);
    ASSERT_EQ(restored.size(), 128u);
    EXPECT_EQ(restored[2 * (0xDF - 0xC0) + 1], 255);
    EXPECT_EQ(restored[2 * (0xE0 - 0xC0) + 1], 3);
    EXPECT_EQ(CPK_GetLastErrorW(link_), 87u);

    EXPECT_NE(CPK_SynchronizeW(link_), 0);
    EXPECT_EQ(CPK_GetLastErrorW(link_), 0u);
    EXPECT_EQ(Send(0xBC, 0xC0), (Bytes {0xBC, 25})); // still aligned after synchronising
}

TEST_F(CmdlinkOnCamera, CoefficientBlocksRoundTrip)
{
    // 2048 pixels x 3 components, 3 bytes each.
    Bytes block(18432);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(i * 7 + i / 256);
    }
    ASSERT_NE(CPK_SendCommandExW(link_, 0xB5, 0xB6, block.data(),
                  static_cast<uint32_t>(block.size()), nullptr, 0, 60000),
        0)
        << CPK_GetLastErrorW(link_);
    EXPECT_NE(CPK_SendCommandW(link_, 0xB5, 0xB7, nullptr, nullptr, 60000), 0);
    Bytes back(block.size());
    ASSERT_NE(CPK_SendCommandExW(link_, 0xB5, 0xB8, nullptr, 0, back.data(),
                  static_cast<uint32_t>(back.size()), 60000),
        0)
        << CPK_GetLastErrorW(link_);
    EXPECT_EQ(back, block);

    // An acknowledge that is neither the command byte nor an error reply.
    camera_.InjectFault(camsim::Fault::StaleBytes("\x12\x34"));
    EXPECT_EQ(CPK_SendCommandExW(link_, 0xB5, 0xB7, nullptr, 0, nullptr, 0, 2000), 0);
    EXPECT_EQ(CPK_GetLastErrorW(link_), 1359u);
    camera_.InjectFault(camsim::Fault::WrongStatus(6));
    EXPECT_EQ(CPK_SendCommandExW(link_, 0xB5, 0xB7, nullptr, 0, nullptr, 0, 2000), 0);
    EXPECT_EQ(CPK_GetLastErrorW(link_), 23u);
}

TEST(Cmdlink, OpeningForcesTheLineSettings)
{
    camsim::SimulatedCamera camera("dorvik");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // A camera at 8N1 hears 7E2 as garbage; the library opens at 8N1 regardless.
    SC_PORTINFOW port = camera.PortInfo();
    port.dataBits = 7;
    port.parity = 2;
    port.stopBits = 2;
    const int32_t link = CPK_InitW(&port);
    ASSERT_NE(link, -1) << CPK_GetLastErrorW(-1);
    EXPECT_NE(CPK_IsValidW(link), 0);
    EXPECT_NE(CPK_CloseW(link), 0);
    EXPECT_EQ(CPK_IsValidW(link), 0);
    EXPECT_EQ(CPK_CloseW(link), 0);
    EXPECT_EQ(CPK_GetLastErrorW(link), 6u);
    // The opening test is the only command after the realigning bytes.
    ASSERT_FALSE(camera.Commands().empty());
    EXPECT_EQ(camera.Commands().back(), "\xBC\xC2");

    // The A forms reach the same camera.
    SC_PORTINFOA narrow {};
    narrow.size = sizeof narrow;
    narrow.type = SC_TYPE_COM;
    camvoy::support::CopyToFixed(narrow.name, 64, camera.DevicePath().substr(5));
    camvoy::support::CopyToFixed(narrow.path, 260, camera.DevicePath());
    narrow.baud = 9600;
    const int32_t narrowLink = CPK_InitA(&narrow);
    ASSERT_NE(narrowLink, -1) << CPK_GetLastErrorA(-1);
    uint8_t reply[10] = {};
    uint32_t size = sizeof reply;
    EXPECT_NE(CPK_SendCommandA(narrowLink, 0xBC, 0xBB, reply, &size, 2000), 0);
    EXPECT_EQ(size, 10u);
    EXPECT_NE(CPK_CloseA(narrowLink), 0);
}

TEST(Cmdlink, OpeningFailures)
{
    camsim::SimulatedCamera camera("dorvik");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    camera.InjectFault(camsim::Fault::Silence().Times(0));
    const SC_PORTINFOW port = camera.PortInfo();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CPK_InitW(&port), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(CPK_GetLastErrorW(-1), 1167u);
    // The opening test waits out its 500 ms before giving up.
    EXPECT_GE(took, std::chrono::milliseconds(500));

    EXPECT_EQ(CPK_InitW(nullptr), -1);
    EXPECT_EQ(CPK_GetLastErrorW(-1), 87u);

    SC_PORTINFOW missing = port;
    camvoy::support::CopyToFixed(missing.name, 64, u"no-such-port");
    camvoy::support::CopyToFixed(missing.path, 260, u"/dev/no-such-port");
    EXPECT_EQ(CPK_InitW(&missing), -1);
    EXPECT_EQ(CPK_GetLastErrorW(-1), 2u);

    EXPECT_EQ(CPK_SendCommandW(12345, 0xBC, 0xC2, nullptr, nullptr, 100), 0);
    EXPECT_EQ(CPK_GetLastErrorW(12345), 6u);
    EXPECT_EQ(CPK_SynchronizeW(12345), 0);
    EXPECT_EQ(CPK_SendCommandExW(-1, 0xB5, 0xB7, nullptr, 0, nullptr, 0, 100), 0);
    EXPECT_EQ(CPK_GetLastErrorW(-1), 6u);
    EXPECT_EQ(CPK_IsValidW(0), 0);
    EXPECT_EQ(CPK_IsValidA(-1), 0);
}

} // namespace
