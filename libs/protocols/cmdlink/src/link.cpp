#include "link.h"

#include "camvoy/clock.h"
#include "camvoy/errors.h"
#include "reply.h"

#include <thread>

namespace cmdlink {

using namespace camvoy::support;

namespace {

constexpr uint32_t kCommandByteTimeoutMs = 2000;
constexpr uint32_t kAcknowledgeTimeoutMs = 2000;
constexpr uint32_t kDrainTimeoutMs = 20;
// A line that never falls quiet (a device streaming data) must not hold the drain forever.
constexpr uint32_t kLongestDrainMs = 1000;
constexpr uint32_t kSyncWriteTimeoutMs = 20;
constexpr uint32_t kSyncReadTimeoutMs = 100;
constexpr uint32_t kGreetingTimeoutMs = 500;
constexpr uint8_t kGreetingParameter = 0xC2;

void Pause(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t Write(const Link &link, const uint8_t *bytes, uint32_t count, uint32_t timeoutMs)
{
    uint32_t written = 0;
    if (!link.calls->write(link.port, bytes, count, &written, timeoutMs))
        return link.calls->lastError(link.port);
    return written == count ? 0u : uint32_t {kErrorTimeout};
}

uint32_t Read(const Link &link, uint8_t *bytes, uint32_t count, uint32_t timeoutMs)
{
    uint32_t got = 0;
    if (!link.calls->read(link.port, bytes, count, &got, timeoutMs))
        return link.calls->lastError(link.port);
    return got == count ? 0u : uint32_t {kErrorTimeout};
}

// The camera parses the parameter byte apart from the command byte only after a short gap.
uint32_t WriteCommand(const Link &link, uint8_t command, uint8_t parameter, uint32_t timeoutMs)
{
    if (uint32_t error = Write(link, &command, 1, timeoutMs))
        return error;
    Pause(1);
    return Write(link, &parameter, 1, timeoutMs);
}

// Reads a reply or reply block. Behind a Camera Link port the camera sends the next byte of a
// long reply only once it has its echo; the echo's own outcome is the camera's business.
// A 2-byte reply is never echoed.
uint32_t ReadReply(
    const Link &link, uint8_t *bytes, uint32_t count, uint32_t timeoutMs, bool echoed)
{
    if (!echoed)
        return Read(link, bytes, count, timeoutMs);
    for (uint32_t i = 0; i < count; ++i) {
        if (uint32_t error = Read(link, bytes + i, 1, timeoutMs))
            return error;
        uint32_t written = 0;
        (void)link.calls->write(link.port, bytes + i, 1, &written, timeoutMs);
    }
    return 0;
}

uint32_t WriteBlock(const Link &link, const uint8_t *data, uint32_t length, uint32_t timeoutMs)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (uint32_t error = Write(link, data + i, 1, timeoutMs))
            return error;
        if (!link.cameraLink)
            continue;
        uint8_t echo = 0;
        if (uint32_t error = Read(link, &echo, 1, timeoutMs))
            return error;
        if (echo != data[i])
            return kErrorCrc;
    }
    return 0;
}

} // namespace

uint32_t SendCommand(Link &link, uint8_t command, uint8_t parameter, void *reply,
    uint32_t *replySize, uint32_t timeoutMs)
{
    link.calls->flush(link.port); // stale bytes would be taken for the reply
    const uint32_t length = ReplyLength(command, parameter);
    if (const uint32_t pause = PauseBeforeMs(command))
        Pause(pause);
    if (uint32_t error = WriteCommand(link, command, parameter, timeoutMs))
        return error;
    uint8_t bytes[kLongestReply] = {};
    if (uint32_t error = ReadReply(link, bytes, length, timeoutMs, link.cameraLink && length > 2))
        return error;
    if (uint32_t error = CheckReply(command, parameter, bytes, length))
        return error;
    CopyReply(bytes, length, reply, replySize);
    return 0;
}

uint32_t SendBlock(Link &link, uint8_t command, uint8_t parameter, const uint8_t *data,
    uint32_t dataLength, uint8_t *reply, uint32_t replyLength, uint32_t timeoutMs)
{
    link.calls->flush(link.port);
    if (uint32_t error = WriteCommand(link, command, parameter, kCommandByteTimeoutMs))
        return error;
    const bool acknowledged = replyLength == 0;
    bool haveAcknowledge = false;
    uint8_t acknowledge[2] = {};
    if (data != nullptr && dataLength > 0) {
        if (link.cameraLink && acknowledged) {
            // The camera takes the block only after it has accepted the command.
            if (uint32_t error = Read(link, acknowledge, 2, kAcknowledgeTimeoutMs))
                return error;
            haveAcknowledge = true;
            if (acknowledge[0] != command)
                return CheckAcknowledge(command, acknowledge);
        }
        if (uint32_t error = WriteBlock(link, data, dataLength, timeoutMs))
            return error;
    }
    if (reply != nullptr && replyLength > 0) {
        if (uint32_t error = ReadReply(link, reply, replyLength, timeoutMs, link.cameraLink))
            return error;
    }
    if (!acknowledged)
        return 0;
    // Without a data block a Camera Link camera acknowledges here as well.
    if (!haveAcknowledge) {
        if (uint32_t error = Read(link, acknowledge, 2, kAcknowledgeTimeoutMs))
            return error;
    }
    return CheckAcknowledge(command, acknowledge);
}

void Synchronize(Link &link)
{
    const Deadline drainLimit(kLongestDrainMs);
    uint8_t byte = 0;
    while (!drainLimit.Passed() && Read(link, &byte, 1, kDrainTimeoutMs) == 0) { }
    uint8_t answer[2] = {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        (void)Write(link, &kSyncByte, 1, kSyncWriteTimeoutMs);
        if (Read(link, answer, 2, kSyncReadTimeoutMs) == 0)
            break;
    }
}

uint32_t Greet(Link &link)
{
    Synchronize(link);
    link.calls->flush(link.port);
    const uint32_t error
        = SendCommand(link, kInfoCommand, kGreetingParameter, nullptr, nullptr, kGreetingTimeoutMs);
    return error == 0 ? 0u : uint32_t {kErrorDeviceNotConnected};
}

} // namespace cmdlink
