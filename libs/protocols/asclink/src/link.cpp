#include "link.h"

#include "camvoy/clock.h"
#include "camvoy/errors.h"
#include "reply.h"

#include <cstring>

namespace asclink {

using namespace camvoy::support;

namespace {

constexpr uint32_t kByteTimeoutMs = 200;
constexpr uint32_t kGreetingTimeoutMs = 2000;
constexpr uint32_t kCameraStatusBase = 10000;

uint32_t WriteAll(const Link &link, const char *bytes, uint32_t count, uint32_t timeoutMs)
{
    uint32_t written = 0;
    if (!link.calls->write(link.port, bytes, count, &written, timeoutMs))
        return link.calls->lastError(link.port);
    return 0;
}

// Sends one character at a time with a precise pause after each (the last one too): slow
// cameras lose characters that arrive back to back. The pause spins on the monotonic clock
// because a sleep would round it up to the scheduler's tick.
uint32_t WritePaced(const Link &link, const char *command, size_t length, uint32_t timeoutMs)
{
    const auto pause = std::chrono::milliseconds(link.waitBetweenChars);
    for (size_t i = 0; i < length; ++i) {
        const auto start = Clock::now();
        if (uint32_t error = WriteAll(link, command + i, 1, timeoutMs))
            return error;
        while (Clock::now() - start < pause) { }
    }
    return 0;
}

uint32_t ReadReply(const Link &link, ReplyScanner &reply, uint32_t timeoutMs)
{
    uint32_t wait = timeoutMs;
    while (!reply.Complete()) {
        char byte = 0;
        uint32_t got = 0;
        if (!link.calls->read(link.port, &byte, 1, &got, wait))
            return link.calls->lastError(link.port);
        reply.Push(byte);
        wait = kByteTimeoutMs;
    }
    return 0;
}

} // namespace

uint32_t Exchange(
    Link &link, const char *command, char *answer, uint32_t capacity, uint32_t timeoutMs)
{
    link.calls->flush(link.port); // discards stale bytes; its result does not matter
    const size_t length = std::strlen(command);
    uint32_t error = link.waitBetweenChars == 0
        ? WriteAll(link, command, static_cast<uint32_t>(length), timeoutMs)
        : WritePaced(link, command, length, timeoutMs);
    if (error == 0)
        error = WriteAll(link, "\r", 1, timeoutMs);
    if (error != 0)
        return error;

    ReplyScanner reply;
    if (uint32_t readError = ReadReply(link, reply, timeoutMs))
        return readError;
    // A full buffer without any prompt is not a reply of this protocol.
    if (!reply.HasPrompt())
        return kErrorInvalidData;
    CopyAnswer(reply.Answer(), answer, capacity);
    // A reply cut at the size bound never reached its status line's end: it counts as OK.
    if (reply.Full() && !reply.Closed())
        return 0;
    const int32_t status = ParseStatus(reply.StatusText());
    if (status < 0)
        return kErrorInvalidData; // no camera status is negative
    return status == 0 ? 0 : kCameraStatusBase + static_cast<uint32_t>(status);
}

uint32_t Greet(Link &link)
{
    uint32_t error = Exchange(link, "!=0", nullptr, 0, kGreetingTimeoutMs);
    if (error > kCameraStatusBase) {
        error = Exchange(link, "!=0", nullptr, 0, kGreetingTimeoutMs);
        if (error > kCameraStatusBase)
            error = kErrorBadCommand;
    }
    return error == kErrorTimeout ? kErrorDeviceNotConnected : error;
}

} // namespace asclink
