/*
 * Drives the exported calls against a ScriptedPeer. Each test queues replies, and the peer writes
 * them back in order each time it reads a carriage return; the test then opens a link and checks
 * results, recorded error numbers and timings. The parametrised suite covers the split into answer
 * and status, including the 1024-byte bound. The single tests cover the bytes sent, the pause
 * between characters, time-outs, flushing, the greeting and its retry, argument errors, the narrow
 * entry points and a close from another thread.
 */
#include "asclink.h"

#include "scripted_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Opens a link to a peer that greets "!=0" with ">OK".
int32_t OpenLink(ScriptedPeer &peer)
{
    // Queued before CPA_InitW, so the peer answers the "!=0" greeting that Init sends.
    peer.Reply(">OK\r");
    const SC_PORTINFOW port = peer.Port();
    return CPA_InitW(&port);
}

// One reply scenario: the bytes the peer sends after "GET", the capacity passed, and the expected
// result, error and answer text.
struct ReplyCase {
    const char *name;
    std::string reply;
    uint32_t capacity;
    int32_t result;
    uint32_t error; // checked when the result is 0
    std::string answer;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class AsclinkReplies : public testing::TestWithParam<ReplyCase> { };

TEST_P(AsclinkReplies, SplitsAnswerAndStatus)
{
    const ReplyCase &c = GetParam();
    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1) << CPA_GetLastErrorW(-1);
    peer.Reply(c.reply);
    // Prefilled so that a case in which no answer is copied can expect "untouched".
    char answer[2048] = "untouched";
    EXPECT_EQ(CPA_SendCommandW(link, "GET", answer, c.capacity, 1000), c.result);
    if (c.result == 0) {
        EXPECT_EQ(CPA_GetLastErrorW(link), c.error);
    }
    EXPECT_EQ(std::string(answer), c.answer);
    EXPECT_NE(CPA_CloseW(link), 0);
}

// Longer than the 1024-byte bound, so any reply built on it fills the scanner before a closing
// carriage return can arrive.
const std::string kLongAnswer(1030, 'x');

// NoPromptIn1024Bytes fills the buffer without a '>', so the result is 13 and nothing is copied.
// CutStatusCountsAsOk cuts ">3xxx..." at 1024 bytes before any carriage return, so the 3 is never
// parsed and the call succeeds. HugeStatusSaturates clamps the status to 2147483647, which is then
// added to 10000. CutToCapacity keeps 3 bytes and the terminator.
INSTANTIATE_TEST_SUITE_P(Cases, AsclinkReplies,
    testing::Values(ReplyCase {"Value", "12.5\r>OK\r", 64, 1, 0, "12.5"},
        ReplyCase {"CameraError", ">3\r", 64, 0, 10003, ""},
        ReplyCase {"EmptyAnswer", ">OK\r", 64, 1, 0, ""},
        ReplyCase {"PromptInsideAnswer", "a>b\r>OK\r", 64, 1, 0, "a"},
        ReplyCase {"CutToCapacity", "ABCDEF\r>OK\r", 4, 1, 0, "ABC"},
        ReplyCase {"SignedStatusWithBlanks", "x\r> +16\r", 64, 0, 10016, "x"},
        ReplyCase {"HugeStatusSaturates", ">99999999999999\r", 64, 0, 10000u + 2147483647u, ""},
        ReplyCase {"NoPromptIn1024Bytes", kLongAnswer, 2048, 0, 13, "untouched"},
        ReplyCase {"PromptButNoEndIn1024Bytes", "ab\r>" + kLongAnswer, 2048, 1, 0, "ab"},
        ReplyCase {"CutStatusCountsAsOk", "ab\r>3" + kLongAnswer, 2048, 1, 0, "ab"},
        ReplyCase {"NegativeStatusIsInvalid", ">-5\r", 64, 0, 13, ""}),
    [](const testing::TestParamInfo<ReplyCase> &param) { return std::string(param.param.name); });

TEST(Asclink, SendsTheCommandAndACarriageReturn)
{
    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1);
    // One reply for each of the two commands below. The empty command still sends its carriage
    // return, which the peer records as an empty string.
    peer.Reply(">OK\r");
    peer.Reply(">OK\r");
    EXPECT_NE(CPA_SendCommandW(link, "!=1", nullptr, 0, 1000), 0);
    EXPECT_NE(CPA_SendCommandW(link, "", nullptr, 0, 1000), 0);
    EXPECT_EQ(peer.Commands(), (std::vector<std::string> {"!=0", "!=1", ""}));
    CPA_CloseW(link);
}

TEST(Asclink, PausesAfterEachCharacter)
{
    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1);
    // Size 8 and a 10 ms pause after each character.
    CPA_OPTIONS options {8, 10};
    ASSERT_NE(CPA_SetOptionsW(link, &options), 0);
    CPA_OPTIONS read {8, 0};
    ASSERT_NE(CPA_GetOptionsW(link, &read), 0);
    EXPECT_EQ(read.waitBetweenChars, 10u);

    peer.Reply(">OK\r");
    const auto start = Clock::now();
    EXPECT_NE(CPA_SendCommandW(link, "!=1", nullptr, 0, 1000), 0);
    // "!=1" has three characters, each followed by a 10 ms pause, so sending alone takes at least
    // 30 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    CPA_CloseW(link);
}

TEST(Asclink, SilenceEndsTheCommandWithATimeOut)
{
    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1);

    // Nothing at all: the caller's time-out for the first byte.
    auto start = Clock::now();
    // No reply is queued, so the whole 300 ms wait for the first byte runs out.
    EXPECT_EQ(CPA_SendCommandW(link, "!=1", nullptr, 0, 300), 0);
    EXPECT_EQ(CPA_GetLastErrorW(link), 1460u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(290));

    // A reply that stops halfway: 200 ms of silence end it, however long the caller waits.
    peer.Reply("half an ans");
    start = Clock::now();
    EXPECT_EQ(CPA_SendCommandW(link, "!=1", nullptr, 0, 5000), 0);
    EXPECT_EQ(CPA_GetLastErrorW(link), 1460u);
    // The 5000 ms applies only to the first byte. After "half an ans", each further byte gets 200
    // ms, so the call ends well before 2 s.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    CPA_CloseW(link);
}

TEST(Asclink, FlushDiscardsStaleInput)
{
    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1);
    // Sent without a command. The 20 ms sleep lets these bytes arrive, and the next command's
    // flush then discards them, so "old" never reaches the answer.
    peer.Send("old>77\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.Reply("fresh\r>OK\r");
    char answer[32] = {};
    EXPECT_NE(CPA_SendCommandW(link, "!=2", answer, sizeof answer, 1000), 0);
    EXPECT_STREQ(answer, "fresh");
    CPA_CloseW(link);
}

TEST(Asclink, SilentPortFailsWith1167AndIsClosedAgain)
{
    ScriptedPeer peer;
    const SC_PORTINFOW port = peer.Port();
    const auto start = Clock::now();
    EXPECT_EQ(CPA_InitW(&port), -1);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(CPA_GetLastErrorW(-1), 1167u);
    // A time-out is not above 10000, so Greet does not retry. One 2 s greeting wait sets the
    // elapsed time, and the time-out becomes 1167.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
    // The port was released: it opens again.
    const int32_t again = SC_OpenPortW(&port);
    EXPECT_NE(again, -1);
    SC_ClosePortW(again);
}

TEST(Asclink, CameraRejectingTheGreetingTwiceGives22)
{
    ScriptedPeer peer;
    // Status 16 becomes 10016, which is above the camera-status base, so Greet asks a second time;
    // a second refusal is mapped to 22.
    peer.Reply(">16\r");
    peer.Reply(">16\r");
    const SC_PORTINFOW port = peer.Port();
    EXPECT_EQ(CPA_InitW(&port), -1);
    EXPECT_EQ(CPA_GetLastErrorW(-1), 22u);
    EXPECT_EQ(peer.Commands().size(), 2u);
}

TEST(Asclink, GreetingAcceptedAtTheSecondTry)
{
    ScriptedPeer peer;
    peer.Reply(">16\r");
    peer.Reply(">OK\r");
    const SC_PORTINFOW port = peer.Port();
    const int32_t link = CPA_InitW(&port);
    EXPECT_NE(link, -1);
    EXPECT_EQ(CPA_GetLastErrorW(link), 0u);
    CPA_CloseW(link);
}

TEST(Asclink, ArgumentErrors)
{
    EXPECT_EQ(CPA_InitW(nullptr), -1);
    EXPECT_EQ(CPA_GetLastErrorW(-1), 87u);
    // Handle -1 finds no link, so the error lands in the no-link slot, which is read with -1.
    EXPECT_EQ(CPA_SendCommandW(-1, "!=0", nullptr, 0, 10), 0);
    EXPECT_EQ(CPA_GetLastErrorW(-1), 6u);
    EXPECT_EQ(CPA_IsValidW(0), 0);
    EXPECT_EQ(CPA_CloseW(12345), 0);

    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1);
    EXPECT_NE(CPA_IsValidA(link), 0);
    EXPECT_EQ(CPA_SendCommandW(link, nullptr, nullptr, 0, 10), 0);
    EXPECT_EQ(CPA_GetLastErrorA(link), 87u);
    // Size 12 is refused, because only 8 is accepted.
    CPA_OPTIONS bad {12, 5};
    EXPECT_EQ(CPA_SetOptionsA(link, &bad), 0);
    EXPECT_EQ(CPA_GetLastErrorW(link), 87u);
    EXPECT_EQ(CPA_SetOptionsW(link, nullptr), 0);
    EXPECT_NE(CPA_CloseW(link), 0);
    EXPECT_EQ(CPA_IsValidW(link), 0);
    // The second close finds no link. Its error is read through the stale handle, which also finds
    // no link and so returns the no-link error.
    EXPECT_EQ(CPA_CloseW(link), 0);
    EXPECT_EQ(CPA_GetLastErrorW(link), 6u);
}

TEST(Asclink, NarrowFormsTalkToTheSameCamera)
{
    ScriptedPeer peer;
    const SC_PORTINFOW wide = peer.Port();
    SC_PORTINFOA port {};
    port.size = sizeof port;
    port.type = SC_TYPE_COM;
    // Copies the wide names into the narrow descriptor one unit at a time; pty device names are
    // ASCII, so a plain cast keeps them.
    for (int i = 0; wide.name[i] != 0; ++i)
        port.name[i] = static_cast<char>(wide.name[i]);
    for (int i = 0; wide.path[i] != 0; ++i)
        port.path[i] = static_cast<char>(wide.path[i]);
    port.baud = 9600;
    port.dataBits = 8;
    peer.Reply(">OK\r");
    const int32_t link = CPA_InitA(&port);
    ASSERT_NE(link, -1) << CPA_GetLastErrorA(-1);
    peer.Reply("ID\r>OK\r");
    char answer[8] = {};
    EXPECT_NE(CPA_SendCommandA(link, "!=0", answer, sizeof answer, 1000), 0);
    EXPECT_STREQ(answer, "ID");
    EXPECT_NE(CPA_CloseA(link), 0);
}

// Closing a link while another thread waits for a silent camera's reply ends that wait at
// once with the closed-handle error; the link is not freed under the exchange (the sanitizer
// build checks that side).
TEST(Asclink, ClosingTheLinkEndsAnExchangeInAnotherThread)
{
    ScriptedPeer peer;
    const int32_t link = OpenLink(peer);
    ASSERT_NE(link, -1);
    int32_t result = -1;
    uint32_t error = 0;
    Clock::time_point returned;
    // A 60 s time-out and no queued reply mean that only the close can end this call.
    std::thread caller([&] {
        char answer[64];
        result = CPA_SendCommandW(link, "!=1", answer, sizeof answer, 60000);
        returned = Clock::now();
        error = CPA_GetLastErrorW(link); // the handle is gone: this thread's own error
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let it wait for the reply
    const auto closing = Clock::now();
    EXPECT_NE(CPA_CloseW(link), 0);
    caller.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, 6u);
    // Close ends the wait by closing the port, so the caller returns well within 200 ms.
    EXPECT_LT(returned - closing, std::chrono::milliseconds(200));
    // The successful close cleared the no-link error.
    EXPECT_EQ(CPA_GetLastErrorW(-1), 0u);
    EXPECT_EQ(CPA_IsValidW(link), 0);
    EXPECT_EQ(CPA_CloseW(link), 0);
    EXPECT_EQ(CPA_GetLastErrorW(link), 6u);
}

} // namespace
