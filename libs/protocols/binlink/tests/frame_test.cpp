// Request frames and the reply parser, without a line in between.
#include "frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace binlink {
namespace {

using Bytes = std::vector<uint8_t>;

// Keeps only the size bytes in use, not the whole fixed array.
Bytes Frame(const Request &request)
{
    return {request.bytes.begin(), request.bytes.begin() + static_cast<long>(request.size)};
}

// Feeds a reply to the parser in the pieces it asks for; `read` says how many bytes it took.
ReplyParser Parse(const Bytes &reply, size_t *read = nullptr)
{
    ReplyParser parser;
    size_t at = 0;
    // Stops as soon as the parser wants more than is left, so a short reply stays unfinished and
    // nothing past the frame is consumed.
    while (!parser.Finished() && at + parser.Wanted() <= reply.size()) {
        std::copy_n(reply.begin() + static_cast<long>(at), parser.Wanted(), parser.Room());
        at += parser.Wanted();
        parser.Arrived();
    }
    if (read != nullptr)
        *read = at;
    return parser;
}

TEST(Frames, RequestsAreBuiltByteForByte)
{
    // Payload 02 80 00 00 00 04 00 has length 7 and XOR 0x02^0x80^0x04 = 0x86.
    EXPECT_EQ(Frame(BuildRequest(kReadRegisters, 0x80, 4, nullptr)),
        (Bytes {0x5A, 0x07, 0x00, 0x02, 0x80, 0x00, 0x00, 0x00, 0x04, 0x00, 0x86, 0xA5}));
    const uint8_t rate = 0x0C;
    // A write carries its byte after the count: 01^01^01^0C gives the checksum 0x0D, and the
    // length grows to 8.
    EXPECT_EQ(Frame(BuildRequest(kWriteRegisters, 1, 1, &rate)),
        (Bytes {0x5A, 0x08, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0C, 0x0D, 0xA5}));
    // A one-byte read at address 0: checksum 0x02^0x01 = 0x03.
    EXPECT_EQ(Frame(SynchronisationRequest()),
        (Bytes {0x5A, 0x07, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0xA5}));
}

TEST(Frames, TheLongestWriteFillsTheRequestBuffer)
{
    const Bytes data(kMaxRun, 0x11);
    const Request request = BuildRequest(kWriteRegisters, 0x12345678, kMaxRun, data.data());
    // 5 + 7 + 61 = 73 bytes: no room to spare in the array.
    ASSERT_EQ(request.size, kMaxRequest);
    EXPECT_EQ(request.bytes[1], 7 + kMaxRun);
    // The address goes in least significant byte first, at offsets 4 to 7.
    EXPECT_EQ(request.bytes[4], 0x78);
    EXPECT_EQ(request.bytes[7], 0x12);
    EXPECT_EQ(request.bytes[kMaxRequest - 1], kEndOfFrame);
}

TEST(Frames, GoodReadReplyGivesItsData)
{
    const Bytes reply {
        0x5A, 0x05, 0x00, 0x00, 0x10, 0x20, 0x30, 0x40, 0x10 ^ 0x20 ^ 0x30 ^ 0x40, 0xA5};
    size_t read = 0;
    const ReplyParser parser = Parse(reply, &read);
    ASSERT_TRUE(parser.Finished());
    EXPECT_EQ(read, reply.size());
    EXPECT_EQ(parser.Outcome(), 0u);
    // 5 payload bytes minus the status byte.
    EXPECT_EQ(parser.DataCount(), 4u);
    EXPECT_EQ(Bytes(parser.Data().begin(), parser.Data().end()), (Bytes {0x10, 0x20, 0x30, 0x40}));
}

TEST(Frames, ReplyOutcomes)
{
    struct Case {
        const char *name;
        Bytes reply;
        uint32_t outcome;
        size_t read; // bytes taken from the line
        uint32_t dataCount;
    };
    // DataCount ignores the outcome, so replies with a status or bad bytes still report N - 1; the
    // end byte is checked after the checksum and overrides it; a wrong start byte ends the read
    // after one byte; a zero length still reads checksum and end byte.
    const Case cases[] = {
        {"write acknowledged", {0x5A, 0x01, 0x00, 0x00, 0x00, 0xA5}, 0, 6, 0},
        {"camera status", {0x5A, 0x01, 0x00, 0x22, 0x22, 0xA5}, 10034, 6, 0},
        {"status with data", {0x5A, 0x02, 0x00, 0x23, 0x07, 0x24, 0xA5}, 10035, 7, 1},
        {"bad checksum", {0x5A, 0x02, 0x00, 0x00, 0x07, 0x08, 0xA5}, 10002, 7, 1},
        {"bad end byte", {0x5A, 0x02, 0x00, 0x00, 0x07, 0x07, 0x00}, 10001, 7, 1},
        {"end byte beats checksum", {0x5A, 0x02, 0x00, 0x00, 0x07, 0x08, 0x00}, 10001, 7, 1},
        {"bad start byte", {0x00, 0x02, 0x00, 0x00, 0x07, 0x07, 0xA5}, 10001, 1, 0},
        {"no status byte", {0x5A, 0x00, 0x00, 0x00, 0xA5}, 10001, 5, 0},
    };
    for (const auto &c : cases) {
        size_t read = 0;
        const ReplyParser parser = Parse(c.reply, &read);
        ASSERT_TRUE(parser.Finished()) << c.name;
        EXPECT_EQ(parser.Outcome(), c.outcome) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
        EXPECT_EQ(parser.DataCount(), c.dataCount) << c.name;
    }
}

TEST(Frames, LongestKeptReplyHas62PayloadBytes)
{
    // 62 is kMaxReplyPayload, the longest payload the parser keeps.
    Bytes reply {0x5A, 62, 0x00, 0x00};
    for (uint8_t i = 1; i <= 61; ++i)
        reply.push_back(i);
    reply.push_back(Checksum({reply.data() + 3, 62}));
    reply.push_back(0xA5);
    const ReplyParser parser = Parse(reply);
    ASSERT_TRUE(parser.Finished());
    EXPECT_EQ(parser.Outcome(), 0u);
    ASSERT_EQ(parser.DataCount(), 61u);
    EXPECT_EQ(parser.Data()[60], 61);
}

TEST(Frames, OverLongReplyIsDrainedAndRefused)
{
    // From just above the kept limit up to the largest 16-bit length.
    for (const uint32_t length : {63u, 64u, 200u, 65535u}) {
        Bytes reply {0x5A, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0x00};
        reply.resize(3 + length, 0x77);
        reply.push_back(Checksum({reply.data() + 3, length}));
        reply.push_back(0xA5);
        // read must stop at length + 5 and leave this byte unread.
        reply.push_back(0x5A); // the start of whatever follows stays on the line
        size_t read = 0;
        const ReplyParser parser = Parse(reply, &read);
        ASSERT_TRUE(parser.Finished()) << length;
        EXPECT_EQ(parser.Outcome(), kFramingError) << length;
        EXPECT_EQ(read, length + 5) << length;
        EXPECT_EQ(parser.Announced(), length);
        EXPECT_EQ(parser.DataCount(), 0u) << length;
    }
}

TEST(Frames, DrainedPiecesFitTheBuffer)
{
    ReplyParser parser;
    // Drives the parser by hand to announce 65535 bytes, the most the length field allows.
    parser.Room()[0] = 0x5A;
    parser.Arrived();
    ASSERT_EQ(parser.Wanted(), 2u);
    parser.Room()[0] = 0xFF;
    parser.Room()[1] = 0xFF;
    parser.Arrived();
    size_t pieces = 0;
    while (!parser.Finished()) {
        // 64 is what the 67-byte frame buffer holds after the 3 header bytes.
        ASSERT_LE(parser.Wanted(), 64u);
        std::fill_n(parser.Room(), parser.Wanted(), 0x77); // the sanitizers watch the bounds
        parser.Arrived();
        ++pieces;
    }
    // 65535 payload bytes plus checksum and end byte are 65537, read 64 at a time: 1025 pieces.
    EXPECT_EQ(pieces, (65535u + 2 + 63) / 64);
    EXPECT_EQ(parser.Outcome(), kFramingError);
}

TEST(Frames, SynchronisationReplyChecks)
{
    struct Case {
        std::array<uint8_t, 7> reply;
        uint32_t outcome;
    };
    // The checks run in byte order, so the status 0x10 gives 10016 before the checksum is looked
    // at, and the wrong end byte 0xA4 is caught only when everything before it is good.
    const Case cases[] = {
        {{0x5A, 0x02, 0x00, 0x00, 0x42, 0x42, 0xA5}, 0},
        {{0x5A, 0x99, 0x99, 0x00, 0x42, 0x42, 0xA5}, 0}, // the length is not looked at
        {{0x00, 0x02, 0x00, 0x00, 0x42, 0x42, 0xA5}, 10001},
        {{0x5A, 0x02, 0x00, 0x10, 0x42, 0x52, 0xA5}, 10016},
        {{0x5A, 0x02, 0x00, 0x00, 0x42, 0x43, 0xA5}, 10002},
        {{0x5A, 0x02, 0x00, 0x00, 0x42, 0x42, 0xA4}, 10001},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckSynchronisationReply(c.reply), c.outcome);
}

} // namespace
} // namespace binlink
