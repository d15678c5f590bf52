// The Camera Link side of the protocol: long replies echoed by the host, data blocks echoed by
// the camera. No Camera Link port can be opened here, so the link is driven directly over the
// simulated camera's pseudo-terminal with the camera echoing as it does behind a grabber.
#include "camvoy/errors.h"
#include "link.h"

#include "camsim/simulated_camera.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A Camera Link port's flush discards only what came in. The COM flush also drops output not
// yet sent, which could be the host's echo of the last byte of a long reply.
int32_t FlushInput(int32_t port)
{
    uint8_t byte = 0;
    uint32_t got = 0;
    while (SC_ReadW(port, &byte, 1, &got, 0)) { }
    return 1;
}

const cmdlink::PortCalls kCameraLinkCalls
    = {SC_ClosePortW, SC_ReadW, SC_WriteW, FlushInput, SC_GetLastErrorW, SC_GetPortTypeW};

class CameraLinkOnCamera : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(camera_.Running()) << camera_.Error();
        SC_PORTINFOW port = camera_.PortInfo();
        link_.calls = &kCameraLinkCalls;
        link_.port = SC_OpenPortW(&port);
        ASSERT_NE(link_.port, -1) << SC_GetLastErrorW(-1);
        link_.cameraLink = true;
        ASSERT_EQ(cmdlink::Greet(link_), 0u);
    }

    void TearDown() override { SC_ClosePortW(link_.port); }

    Bytes Send(uint8_t command, uint8_t parameter)
    {
        Bytes reply(128);
        uint32_t size = 128;
        EXPECT_EQ(cmdlink::SendCommand(link_, command, parameter, reply.data(), &size, 2000), 0u);
        reply.resize(size);
        return reply;
    }

    camsim::SimulatedCamera camera_ {CAMVOY_TEST_DATA "/dorvik-512-echo.camsim"};
    cmdlink::Link link_;
};

TEST_F(CameraLinkOnCamera, LongRepliesAreEchoedByteByByte)
{
    // Had the host not echoed exactly 10 and then 128 bytes, the camera would take the extra or
    // missing bytes for commands and the short replies after them would be wrong.
    const Bytes serial = Send(0xBC, 0xBB);
    EXPECT_EQ(std::string(serial.begin(), serial.end()), "DV21450037");
    EXPECT_EQ(Send(0xBC, 0xBC), (Bytes {0x13, 0}));
    EXPECT_EQ(Send(0xBC, 0xC0), (Bytes {0xBC, 25}));
    EXPECT_EQ(Send(0xBD, 0xBD).size(), 128u);
    EXPECT_EQ(Send(0xC0, 0x44), (Bytes {0xC0, 0x44}));
    EXPECT_EQ(camera_.Commands().back(), "\xC0\x44");
}

TEST_F(CameraLinkOnCamera, DataBlocksAreEchoedByTheCamera)
{
    Bytes block(512 * 3 * 3);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(i % 251);
    }
    ASSERT_EQ(cmdlink::SendBlock(link_, 0xB5, 0xB6, block.data(),
                  static_cast<uint32_t>(block.size()), nullptr, 0, 60000),
        0u);
    Bytes back(block.size());
    ASSERT_EQ(cmdlink::SendBlock(link_, 0xB5, 0xB8, nullptr, 0, back.data(),
                  static_cast<uint32_t>(back.size()), 60000),
        0u);
    EXPECT_EQ(back, block);
    // Without a data block the acknowledge is still read.
    EXPECT_EQ(cmdlink::SendBlock(link_, 0xB5, 0xB7, nullptr, 0, nullptr, 0, 2000), 0u);
    EXPECT_EQ(Send(0xBC, 0xC1), (Bytes {0xBC, 130}));
}

// A port that answers from a script and records what was written, for the faults the
// simulated camera does not commit.
struct ScriptedPort {
    std::deque<uint8_t> incoming;
    Bytes written;
    size_t echoesLeft = 0; // echo this many written bytes before `corrupt`
    bool corrupt = false;
};

ScriptedPort g_port;

int32_t ScriptedRead(int32_t, void *buffer, uint32_t count, uint32_t *got, uint32_t)
{
    *got = 0;
    auto *bytes = static_cast<uint8_t *>(buffer);
    while (*got < count && !g_port.incoming.empty()) {
        bytes[(*got)++] = g_port.incoming.front();
        g_port.incoming.pop_front();
    }
    return *got == count ? 1 : 0;
}

int32_t ScriptedWrite(int32_t, const void *buffer, uint32_t count, uint32_t *sent, uint32_t)
{
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    for (uint32_t i = 0; i < count; ++i) {
        g_port.written.push_back(bytes[i]);
        if (g_port.written.size() > 2 && (g_port.echoesLeft > 0 || g_port.corrupt)) {
            const bool good = g_port.echoesLeft > 0;
            g_port.incoming.push_back(good ? bytes[i] : static_cast<uint8_t>(~bytes[i]));
            g_port.echoesLeft -= good ? 1 : 0;
        }
    }
    *sent = count;
    return 1;
}

int32_t ScriptedSuccess(int32_t)
{
    return 1;
}

uint32_t ScriptedError(int32_t)
{
    return camvoy::support::kErrorTimeout;
}

const cmdlink::PortCalls kScriptedCalls
    = {ScriptedSuccess, ScriptedRead, ScriptedWrite, ScriptedSuccess, ScriptedError, nullptr};

TEST(CameraLinkScripted, AnEchoThatDiffersStopsTheBlock)
{
    g_port = {};
    g_port.incoming = {0xB5, 0xB6}; // the acknowledge
    g_port.echoesLeft = 17;
    g_port.corrupt = true;
    cmdlink::Link link;
    link.calls = &kScriptedCalls;
    link.port = 1;
    link.cameraLink = true;
    const Bytes block(300, 0x5A);
    EXPECT_EQ(cmdlink::SendBlock(link, 0xB5, 0xB6, block.data(), 300, nullptr, 0, 100),
        camvoy::support::kErrorCrc);
    EXPECT_EQ(g_port.written.size(), 2u + 18u); // command bytes, then up to the bad echo

    // A refused command keeps the block off the line.
    g_port = {};
    g_port.incoming = {'e', '5'};
    EXPECT_EQ(cmdlink::SendBlock(link, 0xB5, 0xB6, block.data(), 300, nullptr, 0, 100),
        camvoy::support::kErrorInvalidParameter);
    EXPECT_EQ(g_port.written, (Bytes {0xB5, 0xB6}));
}

} // namespace
