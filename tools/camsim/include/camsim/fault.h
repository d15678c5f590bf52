// Faults a simulated camera can be told to commit on its next replies.
#pragma once

#include <cstdint>
#include <string>

namespace camsim {

enum class FaultKind {
    Silence, // the command is carried out but not answered
    WrongStatus, // the status line carries `status` instead of the true outcome
    StaleBytes, // `bytes` go out right before the reply
    SplitReply, // the reply goes out in `pieces` parts with `pauseMs` between them
    LongReply, // the reply is padded to `length` bytes (a frame announces its padded payload)
    MissingCarriageReturn, // the carriage return that closes the status line is left out
    Delay, // the reply starts `pauseMs` later than it would
    // Framed replies only (the register camera):
    BadStartByte, // the frame starts with 0x00 instead of its start byte
    BadChecksum, // the frame's check byte is inverted
    BadEndByte, // the frame ends with 0x00 instead of its end byte
};

struct Fault {
    FaultKind kind = FaultKind::Silence;
    // Number of replies the fault spoils; 0 keeps it until the faults are cleared.
    uint32_t replies = 1;
    int32_t status = 16;
    std::string bytes = "stale";
    uint32_t pauseMs = 100;
    uint32_t pieces = 2;
    uint32_t length = 1500;

    static Fault Silence() { return {}; }
    static Fault WrongStatus(int32_t status)
    {
        Fault f;
        f.kind = FaultKind::WrongStatus;
        f.status = status;
        return f;
    }
    static Fault StaleBytes(std::string bytes)
    {
        Fault f;
        f.kind = FaultKind::StaleBytes;
        f.bytes = std::move(bytes);
        return f;
    }
    static Fault SplitReply(uint32_t pieces, uint32_t pauseMs)
    {
        Fault f;
        f.kind = FaultKind::SplitReply;
        f.pieces = pieces;
        f.pauseMs = pauseMs;
        return f;
    }
    static Fault LongReply(uint32_t length)
    {
        Fault f;
        f.kind = FaultKind::LongReply;
        f.length = length;
        return f;
    }
    static Fault MissingCarriageReturn()
    {
        Fault f;
        f.kind = FaultKind::MissingCarriageReturn;
        return f;
    }
    static Fault Delay(uint32_t pauseMs)
    {
        Fault f;
        f.kind = FaultKind::Delay;
        f.pauseMs = pauseMs;
        return f;
    }
    static Fault Framing(FaultKind kind)
    {
        Fault f;
        f.kind = kind;
        return f;
    }
    static Fault BadStartByte() { return Framing(FaultKind::BadStartByte); }
    static Fault BadChecksum() { return Framing(FaultKind::BadChecksum); }
    static Fault BadEndByte() { return Framing(FaultKind::BadEndByte); }
    // The same fault for the next `count` replies (0: until cleared).
    Fault Times(uint32_t count) const
    {
        Fault f = *this;
        f.replies = count;
        return f;
    }
};

} // namespace camsim
