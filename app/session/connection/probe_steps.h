// The protocol probes of Connect, one constant row per protocol, in the order they are tried.
// A new protocol is one more row; the session's loop over passes and steps never changes.
#pragma once

#include "core/camera_kinds.h"

#include <portway.h>

#include <array>
#include <cstdint>
#include <span>

namespace camvoy::session {

// Every probe tries this rate first; the boot-loader check uses it too.
inline constexpr uint32_t kProbeBaud = 9600;

// The identification text buffer of the probes, zero-filled before each probe.
inline constexpr size_t kIdentificationSize = 64;
using IdentificationText = std::array<char, kIdentificationSize>;

struct ProbeOutcome {
    int32_t handle = -1; // the open protocol handle when the camera answered
    uint32_t code = 0; // 0 when it answered, else the protocol library's error
};

struct ProbeStep {
    const char *name; // for progress texts and traces
    uint32_t detect; // the detection bit that enables the step
    // The kind of link of a camera this probe identifies.
    core::ProtocolKind kind;
    // Where the protocol's camera statuses land in the string table.
    uint32_t errorBase;
    // The family of every camera this probe finds; None: the description catalogue decides
    // from the identification text.
    core::CameraFamily fixedFamily;
    // What a text that no description file claims gives: the default camera (message 13004
    // first), or this code when there is no default camera for the protocol.
    bool defaultCameraWhenUnmatched;
    uint32_t unmatchedCode;
    // Opens the protocol on the port and reads the camera's identification text.
    ProbeOutcome (*open)(const SC_PORTINFOW &port, IdentificationText &identification);
    // Pass 0 found the camera at 9600 baud: tells it to use `baud` (the camera may need no
    // command) and closes the handle.
    void (*handOver)(int32_t handle, uint32_t baud);
    void (*close)(int32_t handle);
};

// The program's probes: ASCII, then the others as their protocols join the program.
std::span<const ProbeStep> ProbeSteps();

} // namespace camvoy::session
