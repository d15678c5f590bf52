// Binlink against the simulated PYRAL camera over a pseudo-terminal: the protocol as a real
// camera speaks it, and the faults a real line commits.
#include "binlink.h"

#include "camsim/simulated_camera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Turns a byte vector into a string so that expected frames can be compared with
// `camera.Commands()`, which the tests compare against vectors of strings.
std::string Text(const Bytes &bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The frame a 4-byte read at 0x80 must produce on the line: `ReadsWithTheExampleRequest` expects
// exactly this frame and nothing else.
const Bytes kVersionRequest {
    0x5A, 0x07, 0x00, 0x02, 0x80, 0x00, 0x00, 0x00, 0x04, 0x00, 0x86, 0xA5};
// The frame expected for writing 0x0C to register 1, as sent in `BaudRegisterWriteMovesTheCamera`
// and also written raw in the byte-for-byte test.
const Bytes kRateRequest {
    0x5A, 0x08, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x0D, 0xA5};
// The frame a synchronisation sends. It appears after framing errors, five times on an opening
// that gets no answer, and once for `CPB_SynchronizeW`.
const Bytes kSynchronisation {
    0x5A, 0x07, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0xA5};
// The first version word of the simulated camera, little-endian.
const Bytes kFirstVersionWord {0x10, 0xE7, 0x20, 0x10};

// Each test gets a freshly started simulated camera. A test that closes its link itself must set
// `link` back to -1, or `TearDown` closes the handle a second time and its expectation fails.
class BinlinkOnSimulatedCamera : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(camera.Running()) << camera.Error(); }
    void TearDown() override
    {
        if (link != -1) {
            EXPECT_NE(CPB_CloseW(link), 0);
        }
    }

    // Opens a link and forgets the synchronisation it took.
    void Open()
    {
        const SC_PORTINFOW port = camera.PortInfo();
        link = CPB_InitW(&port);
        // No handle exists yet, so the error is read with -1, which reports the library-wide
        // error.
        ASSERT_NE(link, -1) << CPB_GetLastErrorW(-1);
        camera.ClearCommands();
    }

    // `*count` is in and out: the library lowers it to what came back. The buffer only ever grows
    // to at least `*count`, so a test may pass a larger, pre-filled buffer and then check that the
    // bytes past the reply stayed untouched.
    int32_t Read(uint32_t address, uint32_t *count, Bytes &buffer, uint32_t budgetMs = 2000)
    {
        buffer.resize(std::max<size_t>(buffer.size(), *count));
        return CPB_SendCommandW(link, CPB_READ_REGISTERS, address, count, buffer.data(), budgetMs);
    }

    // `data` is taken by value so that `data()` gives the writable pointer the call wants; the
    // count the library may update is not read back.
    int32_t Write(uint32_t address, Bytes data)
    {
        uint32_t count = static_cast<uint32_t>(data.size());
        return CPB_SendCommandW(link, CPB_WRITE_REGISTERS, address, &count, data.data(), 2000);
    }

    // Expects success and trims the vector to the count the library reported, so a shorter reply
    // gives a shorter vector.
    Bytes ReadBytes(uint32_t address, uint32_t count)
    {
        Bytes buffer(count);
        EXPECT_NE(Read(address, &count, buffer), 0)
            << "read at " << address << " failed with " << CPB_GetLastErrorW(link);
        buffer.resize(count);
        return buffer;
    }

    // Builds the expected command log from frames, in the order the camera should have received
    // them.
    std::vector<std::string> Frames(std::initializer_list<Bytes> frames)
    {
        std::vector<std::string> texts;
        for (const auto &frame : frames)
            texts.push_back(Text(frame));
        return texts;
    }

    // The simulator is constructed per fixture; `link` -1 means no library handle is open.
    camsim::SimulatedCamera camera {"pyral-lab"};
    int32_t link = -1;
};

TEST_F(BinlinkOnSimulatedCamera, ExampleFramesCrossTheLineByteForByte)
{
    // The host side without the library: the bytes as the camera sends them.
    const SC_PORTINFOW info = camera.PortInfo();
    const int32_t port = SC_OpenPortW(&info);
    ASSERT_NE(port, -1);
    uint32_t done = 0;
    ASSERT_NE(SC_WriteW(port, kVersionRequest.data(), 12, &done, 1000), 0);
    Bytes reply(10);
    ASSERT_NE(SC_ReadW(port, reply.data(), 10, &done, 1000), 0);
    // The expected reply's checksum byte is the XOR of its four data bytes, computed here from the
    // same bytes as `kFirstVersionWord`.
    const uint8_t check = 0x10 ^ 0xE7 ^ 0x20 ^ 0x10;
    EXPECT_EQ(reply, (Bytes {0x5A, 0x05, 0x00, 0x00, 0x10, 0xE7, 0x20, 0x10, check, 0xA5}));

    ASSERT_NE(SC_WriteW(port, kRateRequest.data(), 13, &done, 1000), 0);
    reply.assign(6, 0);
    ASSERT_NE(SC_ReadW(port, reply.data(), 6, &done, 1000), 0);
    EXPECT_EQ(reply, (Bytes {0x5A, 0x01, 0x00, 0x00, 0x00, 0xA5}));
    // The rate reply was read on a port still at its first rate, yet the camera already reports
    // 115200. So it answers at the old rate and moves afterwards.
    EXPECT_EQ(camera.CameraBaud(), 115200u);
    // This port is opened outside the library, so it is closed here; `TearDown` only handles
    // `link`.
    SC_ClosePortW(port);
}

TEST_F(BinlinkOnSimulatedCamera, ReadsWithTheExampleRequest)
{
    Open();
    Bytes buffer(4);
    uint32_t count = 4;
    ASSERT_NE(Read(0x80, &count, buffer), 0) << CPB_GetLastErrorW(link);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(buffer, kFirstVersionWord);
    // A successful read leaves the handle's error at 0.
    EXPECT_EQ(CPB_GetLastErrorW(link), 0u);
    // One frame only: a clean read needs no retry and no synchronisation.
    EXPECT_EQ(camera.Commands(), Frames({kVersionRequest}));
}

TEST_F(BinlinkOnSimulatedCamera, BaudRegisterWriteMovesTheCamera)
{
    Open();
    ASSERT_NE(Write(1, {0x0C}), 0) << CPB_GetLastErrorW(link) << ": answered at the old rate";
    EXPECT_EQ(camera.Commands(), Frames({kRateRequest}));
    EXPECT_EQ(camera.CameraBaud(), 115200u);
    ASSERT_NE(CPB_CloseW(link), 0);
    // Marks the link closed so that `TearDown` does not close it again.
    link = -1;

    SC_PORTINFOW port = camera.PortInfo();
    // `PortInfo()` still carries the rate the camera left behind, so opening at it finds no
    // answering camera.
    EXPECT_EQ(CPB_InitW(&port), -1) << "a camera at 115200 does not understand 9600";
    EXPECT_EQ(CPB_GetLastErrorW(-1), 1167u);
    port.baud = 115200;
    link = CPB_InitW(&port);
    ASSERT_NE(link, -1) << CPB_GetLastErrorW(-1);
    const Bytes identity = ReadBytes(0x40, 51);
    // The string stops at the first zero byte, so this passes only if the identity text is
    // zero-terminated within the 51 bytes read.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(identity.data())), "PYRAL-2K-CL-0412");
    // Register 1 reads back 12 (0x0C), the value written at the start of the test.
    EXPECT_EQ(ReadBytes(1, 1), Bytes {12});

    // A rate the camera does not offer is refused and changes nothing.
    EXPECT_EQ(Write(1, {3}), 0);
    // An unsupported rate comes back as the same camera status (10034) as an address outside every
    // register in `CameraStatusesAreNotRetried`, and the camera keeps its rate.
    EXPECT_EQ(CPB_GetLastErrorW(link), 10034u);
    EXPECT_EQ(camera.CameraBaud(), 115200u);
}

TEST_F(BinlinkOnSimulatedCamera, ThreeBadChecksumsGive10002AfterThreeAttempts)
{
    Open();
    camera.InjectFault(camsim::Fault::BadChecksum().Times(3));
    // Pre-filled with 0xEE so any copy from a failed reply would show.
    Bytes buffer(4, 0xEE);
    uint32_t count = 4;
    EXPECT_EQ(Read(0x80, &count, buffer), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 10002u);
    // The failure is recorded both on the handle and as the library error.
    EXPECT_EQ(CPB_GetLastErrorW(-1), 10002u);
    EXPECT_EQ(buffer, Bytes(4, 0xEE)) << "nothing is copied from a failed reply";
    // A checksum error is tried again without synchronising.
    EXPECT_EQ(camera.Commands(), Frames({kVersionRequest, kVersionRequest, kVersionRequest}));

    // The link still works after the failure, and the success resets the handle's error to 0.
    EXPECT_EQ(ReadBytes(0x80, 4), kFirstVersionWord);
    EXPECT_EQ(CPB_GetLastErrorW(link), 0u);
}

TEST_F(BinlinkOnSimulatedCamera, TwoBadChecksumsAreOvercome)
{
    Open();
    camera.InjectFault(camsim::Fault::BadChecksum().Times(2));
    EXPECT_EQ(ReadBytes(0x80, 4), kFirstVersionWord);
    // Two failed attempts plus the successful third give three frames, so two bad checksums stay
    // within the three attempts.
    EXPECT_EQ(camera.Commands().size(), 3u);
}

TEST_F(BinlinkOnSimulatedCamera, BadStartByteIsFollowedBySynchronisationAndANewAttempt)
{
    Open();
    camera.InjectFault(camsim::Fault::BadStartByte());
    EXPECT_EQ(ReadBytes(0x80, 4), kFirstVersionWord);
    EXPECT_EQ(camera.Commands(), Frames({kVersionRequest, kSynchronisation, kVersionRequest}));
}

TEST_F(BinlinkOnSimulatedCamera, BadEndByteEveryTimeGives10001)
{
    Open();
    // With `Times(0)` the fault hits every reply here, as the count of 13 frames below bears out.
    camera.InjectFault(camsim::Fault::BadEndByte().Times(0));
    uint32_t count = 4;
    Bytes buffer(4);
    EXPECT_EQ(Read(0x80, &count, buffer), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 10001u);
    // Three attempts, each framing error but the last followed by five failed rounds of
    // synchronisation (their replies end badly too).
    const auto commands = camera.Commands();
    // 13 = 3 requests + 2 × 5 synchronisation frames. Requests sit at indices 0, 6 and 12, with
    // synchronisations at 1–5 and 7–11.
    ASSERT_EQ(commands.size(), 13u);
    EXPECT_EQ(commands[0], Text(kVersionRequest));
    EXPECT_EQ(commands[6], Text(kVersionRequest));
    EXPECT_EQ(commands[12], Text(kVersionRequest));
    EXPECT_EQ(commands[1], Text(kSynchronisation));
}

TEST_F(BinlinkOnSimulatedCamera, CountOf62IsRefusedBeforeSending)
{
    Open();
    Bytes buffer(64);
    uint32_t count = 62;
    // 62 is refused before anything is sent, and the count is left as the caller gave it.
    EXPECT_EQ(Read(0x40, &count, buffer), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 87u);
    EXPECT_EQ(CPB_GetLastErrorW(-1), 87u);
    EXPECT_EQ(count, 62u);

    struct Case {
        uint32_t command;
        uint32_t count;
        bool buffer;
        uint32_t budget;
    };
    // Each case breaks one argument: count 0, command 3, command 0, a null buffer, or a budget of
    // 0. Each must fail with 87.
    for (const auto &c : {Case {2, 0, true, 2000}, Case {3, 4, true, 2000}, Case {0, 4, true, 2000},
             Case {2, 4, false, 2000}, Case {1, 4, true, 0}}) {
        count = c.count;
        EXPECT_EQ(CPB_SendCommandW(
                      link, c.command, 0x80, &count, c.buffer ? buffer.data() : nullptr, c.budget),
            0);
        EXPECT_EQ(CPB_GetLastErrorW(link), 87u);
    }
    // A null count pointer is refused in the same way.
    EXPECT_EQ(CPB_SendCommandW(link, 2, 0x80, nullptr, buffer.data(), 2000), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 87u);
    // None of the refused calls put a frame on the line.
    EXPECT_TRUE(camera.Commands().empty());

    count = 61;
    // 61 is accepted and returned whole, here at address 0x1000.
    EXPECT_NE(Read(0x1000, &count, buffer), 0) << "61 bytes is the longest run";
    EXPECT_EQ(count, 61u);
}

TEST_F(BinlinkOnSimulatedCamera, CameraStatusesAreNotRetried)
{
    Open();
    struct Case {
        uint32_t command;
        uint32_t address;
        uint32_t count;
        uint32_t error;
    };
    const Case cases[] = {
        {CPB_READ_REGISTERS, 0x0004, 1, 10034}, // outside every register
        {CPB_READ_REGISTERS, 0x0100, 5, 10034}, // runs past the status word into a gap
        {CPB_WRITE_REGISTERS, 0x0040, 1, 10033}, // identification text is read-only
        {CPB_READ_REGISTERS, 0x0200, 1, 10033}, // calibration command is write-only
        {CPB_WRITE_REGISTERS, 0x0109, 1, 10034}, // bank 9 of 1 to 8
    };
    for (const auto &c : cases) {
        // Clearing per case makes the size check count only this case's frames.
        camera.ClearCommands();
        Bytes buffer(c.count, 9);
        uint32_t count = c.count;
        EXPECT_EQ(CPB_SendCommandW(link, c.command, c.address, &count, buffer.data(), 2000), 0);
        EXPECT_EQ(CPB_GetLastErrorW(link), c.error) << c.address;
        // A camera status ends the command after its single frame: no retry, no synchronisation.
        EXPECT_EQ(camera.Commands().size(), 1u) << c.address;
        if (c.command == CPB_READ_REGISTERS) {
            // For a read, the count drops to 0 because the reply carried only the status.
            EXPECT_EQ(count, 0u) << "the status alone came back";
        }
    }

    camera.InjectFault(camsim::Fault::WrongStatus(0x23));
    camera.ClearCommands();
    uint32_t count = 4;
    Bytes buffer(4);
    EXPECT_EQ(Read(0x80, &count, buffer), 0);
    // An unexpected status gives 10035, also without a retry.
    EXPECT_EQ(CPB_GetLastErrorW(link), 10035u);
    EXPECT_EQ(camera.Commands().size(), 1u);
}

TEST_F(BinlinkOnSimulatedCamera, SilentPortFailsWith1167AfterFiveRounds)
{
    // Every synchronisation of the opening goes unanswered.
    camera.InjectFault(camsim::Fault::Silence().Times(0));
    const SC_PORTINFOW port = camera.PortInfo();
    const auto start = Clock::now();
    EXPECT_EQ(CPB_InitW(&port), -1);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(CPB_GetLastErrorW(-1), 1167u);
    EXPECT_EQ(camera.Commands(),
        Frames({kSynchronisation, kSynchronisation, kSynchronisation, kSynchronisation,
            kSynchronisation}));
    // Five rounds of at least 200 ms each, so the failed opening must take at least 1000 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(5 * 200));
    // The port was released: it opens again.
    const int32_t again = SC_OpenPortW(&port);
    EXPECT_NE(again, -1);
    SC_ClosePortW(again);
}

TEST_F(BinlinkOnSimulatedCamera, CameraErrorOnOpeningCountsAsNoCamera)
{
    // No `Open()` here, so the log holds the opening's own frames: five answered with a wrong
    // status, and opening still fails with 1167.
    camera.InjectFault(camsim::Fault::WrongStatus(0x10).Times(5));
    const SC_PORTINFOW port = camera.PortInfo();
    EXPECT_EQ(CPB_InitW(&port), -1);
    EXPECT_EQ(CPB_GetLastErrorW(-1), 1167u);
    EXPECT_EQ(camera.Commands().size(), 5u);
}

TEST_F(BinlinkOnSimulatedCamera, TimeOutIsNotRetried)
{
    Open();
    camera.InjectFault(camsim::Fault::Silence());
    uint32_t count = 4;
    Bytes buffer(4);
    // A 300 ms budget keeps the silent attempt short; the time-out ends the read after one frame.
    EXPECT_EQ(Read(0x80, &count, buffer, 300), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 1460u);
    EXPECT_EQ(camera.Commands().size(), 1u);
    // The next read succeeds, so the fault was spent on the first attempt.
    EXPECT_EQ(ReadBytes(0x80, 4), kFirstVersionWord);
}

TEST_F(BinlinkOnSimulatedCamera, ReplyLaterThanTheBudgetIsATimeOut)
{
    Open();
    camera.InjectFault(camsim::Fault::SplitReply(2, 400));
    uint32_t count = 4;
    Bytes buffer(4);
    EXPECT_EQ(Read(0x80, &count, buffer, 200), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 1460u);
    // The count had already been set from the reply's length before the budget ran out.
    EXPECT_EQ(count, 4u) << "the length had arrived";
    EXPECT_EQ(camera.Commands().size(), 1u);
}

TEST_F(BinlinkOnSimulatedCamera, OverLongReplyIsDrainedThenRefusedWith10001)
{
    Open();
    // 63 payload bytes: one more than the status and the longest read.
    camera.InjectFault(camsim::Fault::LongReply(63 + 5));
    // The over-long reply is refused, followed by one synchronisation and a successful retry.
    EXPECT_EQ(ReadBytes(0x80, 4), kFirstVersionWord);
    EXPECT_EQ(camera.Commands(), Frames({kVersionRequest, kSynchronisation, kVersionRequest}));

    camera.InjectFault(camsim::Fault::LongReply(1000).Times(0));
    camera.ClearCommands();
    Bytes buffer(8, 0xEE);
    uint32_t count = 4;
    EXPECT_EQ(Read(0x80, &count, buffer), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 10001u);
    // The failed read leaves the count at 0 and the 8-byte buffer untouched, with the same
    // 13-frame pattern as a bad end byte every time.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(buffer, Bytes(8, 0xEE));
    EXPECT_EQ(camera.Commands().size(), 13u);
}

TEST_F(BinlinkOnSimulatedCamera, LongerReadThanAskedStaysInsideTheBuffer)
{
    Open();
    // 62 payload bytes are a well-formed reply, but more data than the 4 bytes asked for.
    camera.InjectFault(camsim::Fault::LongReply(62 + 5));
    Bytes buffer(8, 0xEE);
    uint32_t count = 4;
    EXPECT_NE(Read(0x80, &count, buffer), 0);
    // The count reports 61 of the 62 payload bytes, but only the 4 bytes asked for are copied; the
    // rest of the buffer keeps its 0xEE.
    EXPECT_EQ(count, 61u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), kFirstVersionWord);
    EXPECT_EQ(Bytes(buffer.begin() + 4, buffer.end()), Bytes(4, 0xEE));
}

TEST_F(BinlinkOnSimulatedCamera, WritesReachTheRegistersAndBanks)
{
    Open();
    const std::string user = "line 3 camera";
    ASSERT_NE(Write(0xC0, Bytes(user.begin(), user.end())), 0) << CPB_GetLastErrorW(link);
    EXPECT_EQ(ReadBytes(0xC0, static_cast<uint32_t>(user.size())), Bytes(user.begin(), user.end()));

    // Four 2-byte registers in one request.
    const Bytes region {0x10, 0x00, 0x20, 0x00, 0x00, 0x04, 0x00, 0x03};
    // Eight bytes cover four 2-byte registers from 0x280 in one write and read back unchanged.
    ASSERT_NE(Write(0x280, region), 0) << CPB_GetLastErrorW(link);
    EXPECT_EQ(ReadBytes(0x280, 8), region);

    // Shutter 500 saved in bank 2, changed, restored from bank 2, then the factory value.
    ASSERT_NE(Write(0x246, {0xF4, 0x01}), 0);
    ASSERT_NE(Write(0x109, {2}), 0);
    ASSERT_NE(Write(0x246, {0x00, 0x01}), 0);
    ASSERT_NE(Write(0x10A, {2}), 0);
    // 0x01F4 little-endian is 500, the saved shutter, which is restored from bank 2 over the
    // 0x0100 written in between.
    EXPECT_EQ(ReadBytes(0x246, 2), (Bytes {0xF4, 0x01}));
    EXPECT_EQ(ReadBytes(0x10A, 1), Bytes {2}) << "the bank register keeps the bank used";
    ASSERT_NE(Write(0x10A, {0}), 0);
    // Writing bank 0 to 0x10A brings back the factory value 0x03E8, which is 1000.
    EXPECT_EQ(ReadBytes(0x246, 2), (Bytes {0xE8, 0x03}));

    // What was saved last is what the camera powers up with.
    camera.PowerCycle();
    EXPECT_EQ(ReadBytes(0x246, 2), (Bytes {0xF4, 0x01}));
}

TEST_F(BinlinkOnSimulatedCamera, PausesBetweenBytesShareTheBudget)
{
    Open();
    CPB_OPTIONS options {8, 5};
    // The first option field stays 8 because `{12, 5}` is refused with 87 in
    // `ArgumentAndHandleErrors`.
    ASSERT_NE(CPB_SetOptionsW(link, &options), 0);
    CPB_OPTIONS read {8, 0};
    ASSERT_NE(CPB_GetOptionsA(link, &read), 0);
    EXPECT_EQ(read.waitBetweenChars, 5u);

    auto start = Clock::now();
    EXPECT_EQ(ReadBytes(0x80, 4), kFirstVersionWord);
    // The 12-byte request at 5 ms per byte takes at least 60 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(12 * 5));
    EXPECT_EQ(camera.Commands(), Frames({kVersionRequest}));

    // Twelve bytes at 20 ms each do not fit a budget of 100 ms: a time-out, not a retry.
    options.waitBetweenChars = 20;
    ASSERT_NE(CPB_SetOptionsW(link, &options), 0);
    camera.ClearCommands();
    uint32_t count = 4;
    Bytes buffer(4);
    start = Clock::now();
    EXPECT_EQ(Read(0x80, &count, buffer, 100), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 1460u);
    // 12 × 20 ms = 240 ms exceeds the 100 ms budget, and the call returns well within a second.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(camera.Commands().empty()) << "the frame was never finished";
}

TEST_F(BinlinkOnSimulatedCamera, SynchronizeReportsWithoutRecording)
{
    Open();
    // Synchronisation returns 0 on success rather than nonzero, and leaves a frame on the line.
    EXPECT_EQ(CPB_SynchronizeW(link), 0);
    EXPECT_EQ(camera.Commands(), Frames({kSynchronisation}));
    EXPECT_EQ(Write(0x40, {1}), 0);
    ASSERT_EQ(CPB_GetLastErrorW(link), 10033u);
    camera.InjectFault(camsim::Fault::Silence().Times(0));
    // A failed synchronisation returns its code (1460) and leaves the recorded error (10033) as it
    // was.
    EXPECT_EQ(CPB_SynchronizeA(link), 1460);
    EXPECT_EQ(CPB_GetLastErrorW(link), 10033u);
    // An invalid handle returns 6, still without touching the recorded error.
    EXPECT_EQ(CPB_SynchronizeW(-1), 6);
    EXPECT_EQ(CPB_GetLastErrorW(link), 10033u);
}

TEST_F(BinlinkOnSimulatedCamera, ArgumentAndHandleErrors)
{
    EXPECT_EQ(CPB_InitW(nullptr), -1);
    EXPECT_EQ(CPB_GetLastErrorW(-1), 87u);
    uint32_t count = 1;
    uint8_t byte = 0;
    EXPECT_EQ(CPB_SendCommandW(-1, 2, 0, &count, &byte, 100), 0);
    EXPECT_EQ(CPB_GetLastErrorW(-1), 6u);
    // Handle 0 is invalid as well as -1.
    EXPECT_EQ(CPB_IsValidW(0), 0);
    EXPECT_EQ(CPB_IsValidW(-1), 0);
    EXPECT_EQ(CPB_CloseW(12345), 0);
    // An unknown handle's error falls back to the library error, set by the failed close.
    EXPECT_EQ(CPB_GetLastErrorA(12345), 6u);

    Open();
    EXPECT_NE(CPB_IsValidA(link), 0);
    CPB_OPTIONS bad {12, 5};
    EXPECT_EQ(CPB_SetOptionsA(link, &bad), 0);
    EXPECT_EQ(CPB_GetLastErrorW(link), 87u);
    // Options with a null pointer are refused.
    EXPECT_EQ(CPB_GetOptionsW(link, nullptr), 0);
    CPB_OPTIONS good {8, 0};
    EXPECT_NE(CPB_SetOptionsW(link, &good), 0);
    // Setting options successfully clears the handle's error.
    EXPECT_EQ(CPB_GetLastErrorW(link), 0u);

    const int32_t closed = link;
    EXPECT_NE(CPB_CloseW(link), 0);
    link = -1;
    EXPECT_EQ(CPB_IsValidW(closed), 0);
    EXPECT_EQ(CPB_CloseW(closed), 0);
    // A closed handle is invalid, so its error read falls back to the library error of 6 set by
    // the second close.
    EXPECT_EQ(CPB_GetLastErrorW(closed), 6u);
}

TEST_F(BinlinkOnSimulatedCamera, NarrowFormsTalkToTheSameCamera)
{
    const std::string path = camera.DevicePath();
    SC_PORTINFOA port {};
    port.size = sizeof port;
    port.type = SC_TYPE_COM;
    // `copy` leaves the last byte of each zero-initialised array untouched, so both strings stay
    // terminated; the name is the path without its first five characters.
    path.substr(5).copy(port.name, sizeof port.name - 1);
    path.copy(port.path, sizeof port.path - 1);
    port.baud = 9600;
    port.dataBits = 8;
    link = CPB_InitA(&port);
    ASSERT_NE(link, -1) << CPB_GetLastErrorA(-1);
    uint32_t count = 4;
    Bytes buffer(4);
    EXPECT_NE(CPB_SendCommandA(link, CPB_READ_REGISTERS, 0x80, &count, buffer.data(), 2000), 0);
    EXPECT_EQ(buffer, kFirstVersionWord);
    EXPECT_NE(CPB_CloseA(link), 0);
    link = -1;
}

} // namespace
