// Reading, writing, flushing and the error model over a real pseudo-terminal.
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kTimeout = 1460;
constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kNotConnected = 1167;

class PortIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty_.Ok());
        const SC_PORTINFOA info = ComInfo(pty_);
        port_ = SC_OpenPortA(&info);
        ASSERT_NE(port_, -1) << "error " << SC_GetLastErrorA(-1);
    }
    void TearDown() override
    {
        if (port_ != -1)
            SC_ClosePortA(port_);
    }

    // Reads with a generous time-out; the bytes arrive in one piece, so once the first is
    // there the rest of that piece is too.
    std::string ReadNow(uint32_t count, uint32_t timeoutMs = 2000)
    {
        std::string buffer(count, '\0');
        uint32_t got = 0;
        SC_ReadA(port_, buffer.data(), count, &got, timeoutMs);
        buffer.resize(got);
        return buffer;
    }

    PtyPair pty_;
    int32_t port_ = -1;
};

TEST_F(PortIo, ShortReadKeepsWhatArrivedAndReportsTimeout)
{
    pty_.Send("abc");
    char buffer[5] = {};
    uint32_t got = 99;
    EXPECT_EQ(SC_ReadA(port_, buffer, 5, &got, 200), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(SC_GetLastErrorA(port_), kTimeout);
    EXPECT_EQ(SC_GetLastErrorA(-1), kTimeout);
}

TEST_F(PortIo, ExactReadGathersBytesArrivingInPieces)
{
    std::thread camera([this] {
        pty_.Send("he");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pty_.Send("llo!");
    });
    char buffer[5] = {};
    uint32_t got = 0;
    EXPECT_NE(SC_ReadW(port_, buffer, 5, &got, 5000), 0);
    camera.join();
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(SC_GetLastErrorW(port_), 0u);
    // The byte beyond the count stays for the next read; no count address is needed.
    EXPECT_NE(SC_ReadA(port_, buffer, 1, nullptr, 1000), 0);
    EXPECT_EQ(buffer[0], '!');
}

TEST_F(PortIo, TimeoutZeroReturnsOnlyWhatIsAlreadyThere)
{
    char buffer[4] = {};
    uint32_t got = 99;
    EXPECT_EQ(SC_ReadA(port_, buffer, 1, &got, 0), 0);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(SC_GetLastErrorA(port_), kTimeout);

    pty_.Send("xy");
    ASSERT_EQ(ReadNow(1), "x");
    EXPECT_EQ(SC_ReadA(port_, buffer, 4, &got, 0), 0);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(buffer[0], 'y');

    pty_.Send("pq");
    ASSERT_EQ(ReadNow(1), "p");
    EXPECT_NE(SC_ReadA(port_, buffer, 1, &got, 0), 0);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(SC_GetLastErrorA(port_), 0u);
}

TEST_F(PortIo, WriteReachesThePeer)
{
    uint32_t sent = 0;
    EXPECT_NE(SC_WriteA(port_, "PING\r", 5, &sent, 1000), 0);
    EXPECT_EQ(sent, 5u);
    EXPECT_EQ(SC_GetLastErrorA(port_), 0u);
    EXPECT_NE(SC_WriteW(port_, "\x01\x00\xff", 3, nullptr, 1000), 0);
    EXPECT_EQ(pty_.Receive(8), std::string("PING\r\x01\x00\xff", 8));
}

TEST_F(PortIo, WriteThatCannotFinishInTimeIsShortButNotAnError)
{
    // Nobody reads the peer, so the line's buffers fill up long before a mebibyte.
    const std::vector<char> block(1 << 20, 'z');
    uint32_t sent = 0;
    EXPECT_NE(SC_WriteA(port_, block.data(), static_cast<uint32_t>(block.size()), &sent, 50), 0);
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, block.size());
    EXPECT_EQ(SC_GetLastErrorA(port_), 0u);
}

TEST_F(PortIo, WriteWithTimeoutZeroWaitsForTheLine)
{
    // More than the line buffers hold: the write finishes only as the peer reads.
    const std::string block(256 * 1024, 'w');
    std::string received;
    std::thread reader([&] { received = pty_.Receive(block.size(), 10000); });
    uint32_t sent = 0;
    EXPECT_NE(SC_WriteA(port_, block.data(), static_cast<uint32_t>(block.size()), &sent, 0), 0);
    reader.join();
    EXPECT_EQ(sent, block.size());
    EXPECT_EQ(received.size(), block.size());
}

TEST_F(PortIo, FlushDiscardsPendingInput)
{
    pty_.Send("xjunk");
    ASSERT_EQ(ReadNow(1), "x");
    EXPECT_NE(SC_FlushA(port_), 0);
    EXPECT_EQ(SC_GetLastErrorA(port_), 0u);
    pty_.Send("ok");
    EXPECT_EQ(ReadNow(2), "ok");
}

TEST_F(PortIo, VanishedPeerGivesErrorsNotHangs)
{
    pty_.CloseMaster();
    char buffer[1];
    uint32_t count = 99;
    // With a long time-out the read must end because the line is gone, not because time ran
    // out; with none it must still tell a dead line from a quiet one.
    for (const uint32_t timeoutMs : {60000u, 0u}) {
        SCOPED_TRACE(timeoutMs);
        count = 99;
        EXPECT_EQ(SC_ReadA(port_, buffer, 1, &count, timeoutMs), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(SC_GetLastErrorA(port_), kNotConnected);
    }
    EXPECT_EQ(SC_WriteA(port_, "x", 1, &count, 60000), 0);
    EXPECT_EQ(SC_GetLastErrorA(port_), kNotConnected);
    EXPECT_EQ(SC_FlushA(port_), 0);
    EXPECT_NE(SC_GetLastErrorA(port_), 0u);
    EXPECT_NE(SC_ClosePortA(port_), 0);
    port_ = -1;
}

TEST_F(PortIo, PortAndLibraryErrorsAreKeptApart)
{
    char buffer[2];
    EXPECT_EQ(SC_ReadA(port_, buffer, 2, nullptr, 0), 0);
    EXPECT_EQ(SC_FlushA(-1), 0);
    EXPECT_EQ(SC_GetLastErrorA(port_), kTimeout);
    EXPECT_EQ(SC_GetLastErrorA(-1), kInvalidHandle);
    EXPECT_EQ(SC_GetLastErrorA(0), kInvalidHandle);

    // A missing read buffer is caught before the port is looked at: library only.
    EXPECT_EQ(SC_ReadA(port_, nullptr, 1, nullptr, 0), 0);
    EXPECT_EQ(SC_GetLastErrorA(-1), kInvalidParameter);
    EXPECT_EQ(SC_GetLastErrorA(port_), kTimeout);

    // A missing write buffer is refused on the port rather than handed to the device.
    EXPECT_EQ(SC_WriteA(port_, nullptr, 3, nullptr, 0), 0);
    EXPECT_EQ(SC_GetLastErrorA(port_), kInvalidParameter);

    // Success clears both; asking for the type touches neither.
    EXPECT_NE(SC_FlushA(port_), 0);
    EXPECT_EQ(SC_GetLastErrorA(port_), 0u);
    EXPECT_EQ(SC_GetLastErrorA(-1), 0u);
    EXPECT_EQ(SC_GetPortTypeA(port_), SC_TYPE_COM);
    EXPECT_EQ(SC_GetPortTypeW(port_), SC_TYPE_COM);
}

TEST_F(PortIo, CallsOnHandlesThatNameNoPortFailWithInvalidHandle)
{
    const SC_PORTINFOA info = ComInfo(pty_);
    SC_ClosePortA(port_);
    const int32_t stale = port_;
    port_ = SC_OpenPortA(&info);
    ASSERT_NE(port_, -1);
    ASSERT_NE(port_, stale);

    char buffer[1] = {'x'};
    uint32_t count = 99;
    const std::pair<const char *, std::function<int32_t(int32_t)>> calls[] = {
        {"close", [](int32_t h) { return SC_ClosePortW(h); }},
        {"read", [&](int32_t h) { return SC_ReadW(h, buffer, 1, &count, 0); }},
        {"write", [&](int32_t h) { return SC_WriteA(h, buffer, 1, &count, 0); }},
        {"flush", [](int32_t h) { return SC_FlushW(h); }},
        {"type", [](int32_t h) { return SC_GetPortTypeA(h); }},
    };
    for (const int32_t handle : {-1, 0, stale}) {
        for (const auto &[name, call] : calls) {
            SCOPED_TRACE(testing::Message() << name << " on " << handle);
            ASSERT_NE(SC_FlushA(port_), 0); // the library error starts at 0
            EXPECT_EQ(call(handle), 0);
            EXPECT_EQ(SC_GetLastErrorW(handle), kInvalidHandle);
            EXPECT_EQ(SC_GetLastErrorA(-1), kInvalidHandle);
            EXPECT_EQ(SC_GetLastErrorA(port_), 0u);
        }
        EXPECT_EQ(count, 0u);
    }
}

// A call blocked on a silent line when another thread closes the port must end at once with
// the closed-handle error, and the port must not be freed or its descriptor closed under it
// (the sanitizer build checks the memory side).
TEST_F(PortIo, ClosingThePortEndsABlockedCallInAnotherThread)
{
    struct Case {
        const char *name;
        std::function<int32_t(int32_t port)> call;
    };
    const std::vector<char> block(1 << 20, 'z'); // more than the line buffers hold
    const std::vector<Case> cases = {
        {"read",
            [](int32_t port) {
                char buffer[4];
                uint32_t got = 0;
                return SC_ReadA(port, buffer, sizeof buffer, &got, 60000);
            }},
        {"write without limit",
            [&block](int32_t port) {
                uint32_t sent = 0;
                return SC_WriteW(port, block.data(), static_cast<uint32_t>(block.size()), &sent, 0);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (port_ == -1) {
            const SC_PORTINFOA info = ComInfo(pty_);
            port_ = SC_OpenPortA(&info);
            ASSERT_NE(port_, -1);
        }
        const int32_t port = port_;
        int32_t result = -1;
        uint32_t error = 0;
        std::chrono::steady_clock::time_point returned;
        std::thread caller([&] {
            result = c.call(port);
            returned = std::chrono::steady_clock::now();
            error = SC_GetLastErrorA(port); // the handle is gone: this thread's own error
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let it block
        const auto closing = std::chrono::steady_clock::now();
        EXPECT_NE(SC_ClosePortA(port), 0);
        port_ = -1;
        caller.join();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(error, kInvalidHandle);
        EXPECT_LT(returned - closing, std::chrono::milliseconds(200));
        // The handle is closed for everyone, and the closing thread saw success.
        EXPECT_EQ(SC_GetLastErrorA(-1), 0u);
        EXPECT_EQ(SC_FlushA(port), 0);
        EXPECT_EQ(SC_GetLastErrorA(port), kInvalidHandle);
        EXPECT_EQ(SC_ClosePortA(port), 0);
    }
}

} // namespace
