// The frames of the binary register protocol, apart from any I/O so that building and taking
// them apart can be tested and fuzzed on their own.
//
// A frame is a start byte, a 16-bit little-endian payload length N, N payload bytes, the XOR
// of the payload bytes and an end byte. A request's payload is the command ID, a 32-bit
// address and a 16-bit byte count (and, for a write, the bytes); a reply's is a status byte,
// followed for a read by the bytes read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace binlink {

constexpr uint8_t kStartOfFrame = 0x5A;
constexpr uint8_t kEndOfFrame = 0xA5;
constexpr uint8_t kWriteRegisters = 1;
constexpr uint8_t kReadRegisters = 2;

// The longest run of register bytes one request moves.
constexpr uint32_t kMaxRun = 61;
// Start byte, length, checksum and end byte.
constexpr size_t kFrameOverhead = 5;
constexpr size_t kRequestHeader = 7;
constexpr size_t kMaxRequest = kFrameOverhead + kRequestHeader + kMaxRun;
// The status byte and the largest read: the longest reply any request can cause.
constexpr size_t kMaxReplyPayload = 1 + kMaxRun;

constexpr uint32_t kFramingError = 10001;
constexpr uint32_t kChecksumError = 10002;
constexpr uint32_t kCameraStatusBase = 10000;

uint8_t Checksum(std::span<const uint8_t> payload);

struct Request {
    std::array<uint8_t, kMaxRequest> bytes {};
    size_t size = 0;
};

// `data` holds `count` bytes for a write and is not used for a read; count is at most kMaxRun.
Request BuildRequest(uint8_t command, uint32_t address, uint32_t count, const uint8_t *data);

// The request the synchronisation sends: read one byte at address 0.
Request SynchronisationRequest();

// The 7-byte reply to the synchronisation request: 0 when it is good, else the error
// (10001, 10000 + status, 10002, 10001, checked in the order of the bytes; the length is not
// looked at).
uint32_t CheckSynchronisationReply(std::span<const uint8_t, 7> reply);

// Takes a reply frame apart as it arrives in the pieces the protocol reads: the start byte,
// the two length bytes, then the rest of the frame in one piece. The caller reads Wanted()
// bytes into Room() and reports them with Arrived(), until Finished().
//
// A reply announcing more payload than kMaxReplyPayload is drained: its bytes are read in
// pieces through the same buffer and thrown away, and the reply is a framing error.
class ReplyParser {
public:
    // Bytes the next read should bring; 0 once the reply is finished.
    uint32_t Wanted() const { return wanted_; }
    // Where they go; room for Wanted() bytes.
    uint8_t *Room() { return frame_.data() + at_; }
    // The Wanted() bytes are in Room().
    void Arrived();

    bool Finished() const { return stage_ == Stage::Finished; }
    // The length field has arrived.
    bool HasLength() const { return stage_ > Stage::Length; }
    // The payload length the reply announced.
    uint32_t Announced() const { return announced_; }
    // Data bytes of a read reply: N - 1, 0 when N <= 1 or the reply is too long to be kept.
    uint32_t DataCount() const;
    std::span<const uint8_t> Data() const { return {frame_.data() + 4, DataCount()}; }
    // Copies the data bytes into a caller's buffer of `room` bytes; never more than fit.
    void CopyData(uint8_t *target, uint32_t room) const;
    // Once finished: 0, 10000 + the camera's status, or 10001 / 10002.
    uint32_t Outcome() const { return outcome_; }

private:
    enum class Stage { Start, Length, Body, Drain, Finished };

    void Finish(uint32_t outcome);
    uint32_t BodyOutcome() const;

    static constexpr uint32_t kDrainPiece = kMaxReplyPayload + 2; // what fits after the header

    std::array<uint8_t, 3 + kMaxReplyPayload + 2> frame_ {};
    Stage stage_ = Stage::Start;
    uint32_t wanted_ = 1;
    size_t at_ = 0; // where the next piece goes in frame_
    uint32_t announced_ = 0;
    uint32_t toDrain_ = 0;
    uint32_t outcome_ = 0;
};

} // namespace binlink
