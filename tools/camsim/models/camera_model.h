// A simulated camera as its protocol sees it: request bytes in, reply bytes out, no I/O.
// A new protocol is a new model; the line, the faults and the transport stay the same.
#pragma once

#include "camsim/fault.h"
#include "models/line.h"

#include <string>
#include <string_view>
#include <vector>

namespace camsim {

// One command the camera recognised and what it answers to it.
struct Exchange {
    std::string command; // as the command log shows it
    std::string reply; // may be empty: the camera stays silent
    LineSettings line; // the camera's line while it answers
    bool logged = true; // false for what is no command, such as one echoed data byte
};

class CameraModel {
public:
    virtual ~CameraModel() = default;

    // Bytes as the camera's receiver decoded them; a command may arrive in pieces.
    virtual std::vector<Exchange> Receive(std::string_view bytes) = 0;

    // Back to the state the camera has after power-up.
    virtual void PowerCycle() = 0;

    // The camera's own line settings at this moment.
    virtual LineSettings Line() const = 0;

    // Applies a fault that changes a reply's content (status, length, framing); the faults
    // that only move or drop bytes are handled by the device for every model.
    virtual std::string Spoil(std::string reply, const Fault &fault) const
    {
        (void)fault;
        return reply;
    }
};

} // namespace camsim
