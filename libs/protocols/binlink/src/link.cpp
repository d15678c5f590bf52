#include "link.h"

#include "camvoy/clock.h"
#include "camvoy/errors.h"
#include "frame.h"

#include <array>

namespace binlink {

using namespace camvoy::support;

namespace {

constexpr int kAttempts = 3;
constexpr int kSynchronisationRounds = 5;
constexpr uint32_t kDrainTimeoutMs = 20;
constexpr uint32_t kSynchronisationTimeoutMs = 200;

uint32_t PortError(const Link &link)
{
    return link.calls->lastError(link.port);
}

// Every Portway call of an attempt gets only what is left of the attempt's budget, and a call
// that succeeds after the budget ran out still counts as a time-out.
uint32_t Write(const Link &link, const uint8_t *bytes, uint32_t count, const Deadline &deadline)
{
    uint32_t written = 0;
    if (!link.calls->write(link.port, bytes, count, &written, deadline.RemainingMs()))
        return PortError(link);
    return deadline.Passed() ? uint32_t {kErrorTimeout} : 0;
}

// Slow cameras lose bytes that arrive back to back, so each byte is followed by a pause. The
// pause spins on the monotonic clock because a sleep would round it up to the scheduler's
// tick.
uint32_t WritePaced(const Link &link, const Request &request, const Deadline &deadline)
{
    const auto pause = std::chrono::milliseconds(link.waitBetweenChars);
    for (size_t i = 0; i < request.size; ++i) {
        const auto start = Clock::now();
        uint32_t written = 0;
        if (!link.calls->write(link.port, &request.bytes[i], 1, &written, deadline.RemainingMs()))
            return PortError(link);
        while (Clock::now() - start < pause) { }
        if (deadline.Passed())
            return kErrorTimeout;
    }
    return 0;
}

uint32_t Send(const Link &link, const Request &request, const Deadline &deadline)
{
    if (link.waitBetweenChars == 0)
        return Write(link, request.bytes.data(), static_cast<uint32_t>(request.size), deadline);
    return WritePaced(link, request, deadline);
}

uint32_t Receive(const Link &link, ReplyParser &reply, const Deadline &deadline)
{
    while (!reply.Finished()) {
        uint32_t got = 0;
        if (!link.calls->read(
                link.port, reply.Room(), reply.Wanted(), &got, deadline.RemainingMs()))
            return PortError(link);
        if (deadline.Passed())
            return kErrorTimeout;
        reply.Arrived();
    }
    return 0;
}

// Reads single bytes until the line stays quiet, so that the rest of a broken reply does not
// look like the start of the next one.
void Drain(const Link &link)
{
    uint8_t byte = 0;
    uint32_t got = 0;
    while (link.calls->read(link.port, &byte, 1, &got, kDrainTimeoutMs)) { }
}

uint32_t SynchronisationRound(const Link &link)
{
    static const Request probe = SynchronisationRequest();
    Drain(link);
    uint32_t done = 0;
    if (!link.calls->write(link.port, probe.bytes.data(), static_cast<uint32_t>(probe.size), &done,
            kSynchronisationTimeoutMs))
        return PortError(link);
    std::array<uint8_t, 7> reply {};
    if (!link.calls->read(link.port, reply.data(), reply.size(), &done, kSynchronisationTimeoutMs))
        return PortError(link);
    return CheckSynchronisationReply(reply);
}

} // namespace

uint32_t Exchange(const Link &link, const Command &command)
{
    const Request request
        = BuildRequest(command.id, command.address, *command.count, command.buffer);
    const uint32_t room = *command.count;
    uint32_t error = 0;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const Deadline deadline(command.budgetMs);
        link.calls->flush(link.port); // discards stale bytes; its result does not matter
        if ((error = Send(link, request, deadline)) != 0)
            return error;
        ReplyParser reply;
        error = Receive(link, reply, deadline);
        if (command.id == kReadRegisters && reply.HasLength())
            *command.count = reply.DataCount();
        if (error != 0)
            return error; // a time-out or a port failure is never tried again
        error = reply.Outcome();
        if (error == 0) {
            if (command.id == kReadRegisters)
                reply.CopyData(command.buffer, room);
            return 0;
        }
        if (error != kFramingError && error != kChecksumError)
            return error;
        if (error == kFramingError && attempt < kAttempts)
            (void)Synchronize(link);
    }
    return error;
}

uint32_t Synchronize(const Link &link)
{
    uint32_t result = 0;
    for (int round = 0; round < kSynchronisationRounds; ++round) {
        result = SynchronisationRound(link);
        if (result == 0)
            break;
    }
    return result;
}

} // namespace binlink
