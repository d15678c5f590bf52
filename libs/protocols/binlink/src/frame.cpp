#include "frame.h"

#include <algorithm>

namespace binlink {
namespace {

constexpr size_t kHeader = 3; // start byte and length

void PutLittleEndian(uint8_t *target, uint32_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        target[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

uint8_t Checksum(std::span<const uint8_t> payload)
{
    uint8_t sum = 0;
    for (uint8_t byte : payload)
        sum ^= byte;
    return sum;
}

Request BuildRequest(uint8_t command, uint32_t address, uint32_t count, const uint8_t *data)
{
    Request request;
    uint8_t *bytes = request.bytes.data();
    const uint32_t carried = command == kWriteRegisters ? count : 0;
    const auto payloadSize = static_cast<uint32_t>(kRequestHeader + carried);
    bytes[0] = kStartOfFrame;
    PutLittleEndian(bytes + 1, payloadSize, 2);
    uint8_t *payload = bytes + kHeader;
    payload[0] = command;
    PutLittleEndian(payload + 1, address, 4);
    PutLittleEndian(payload + 5, count, 2);
    std::copy_n(data, carried, payload + kRequestHeader);
    payload[payloadSize] = Checksum({payload, payloadSize});
    payload[payloadSize + 1] = kEndOfFrame;
    request.size = kFrameOverhead + payloadSize;
    return request;
}

Request SynchronisationRequest()
{
    return BuildRequest(kReadRegisters, 0, 1, nullptr);
}

uint32_t CheckSynchronisationReply(std::span<const uint8_t, 7> reply)
{
    if (reply[0] != kStartOfFrame)
        return kFramingError;
    if (reply[3] != 0)
        return kCameraStatusBase + reply[3];
    if (reply[5] != (reply[3] ^ reply[4]))
        return kChecksumError;
    if (reply[6] != kEndOfFrame)
        return kFramingError;
    return 0;
}

void ReplyParser::Arrived()
{
    switch (stage_) {
    case Stage::Start:
        if (frame_[0] != kStartOfFrame) {
            Finish(kFramingError); // nothing more of it is read
            return;
        }
        stage_ = Stage::Length;
        at_ = 1;
        wanted_ = 2;
        return;
    case Stage::Length:
        announced_ = frame_[1] | (frame_[2] << 8);
        at_ = kHeader;
        if (announced_ <= kMaxReplyPayload) {
            stage_ = Stage::Body;
            wanted_ = announced_ + 2;
        } else {
            // Longer than any reply a request can cause: read to its end through the
            // buffer, so the next exchange does not start inside it, and keep none of it.
            stage_ = Stage::Drain;
            toDrain_ = announced_ + 2;
            wanted_ = std::min(toDrain_, kDrainPiece);
        }
        return;
    case Stage::Body:
        Finish(BodyOutcome());
        return;
    case Stage::Drain:
        toDrain_ -= wanted_;
        wanted_ = std::min(toDrain_, kDrainPiece);
        if (toDrain_ == 0)
            Finish(kFramingError);
        return;
    case Stage::Finished:
        return;
    }
}

uint32_t ReplyParser::DataCount() const
{
    if (!HasLength() || announced_ <= 1 || announced_ > kMaxReplyPayload)
        return 0;
    return announced_ - 1;
}

void ReplyParser::CopyData(uint8_t *target, uint32_t room) const
{
    // A camera that returns more than was asked for must not write past the caller's room.
    std::copy_n(Data().begin(), std::min(DataCount(), room), target);
}

void ReplyParser::Finish(uint32_t outcome)
{
    stage_ = Stage::Finished;
    wanted_ = 0;
    outcome_ = outcome;
}

uint32_t ReplyParser::BodyOutcome() const
{
    const uint8_t *payload = frame_.data() + kHeader;
    // Without a payload there is no status byte: not a reply of this protocol.
    uint32_t outcome = announced_ == 0 ? kFramingError
        : payload[0] == 0              ? 0
                                       : kCameraStatusBase + payload[0];
    if (payload[announced_] != Checksum({payload, announced_}))
        outcome = kChecksumError;
    if (payload[announced_ + 1] != kEndOfFrame)
        outcome = kFramingError;
    return outcome;
}

} // namespace binlink
