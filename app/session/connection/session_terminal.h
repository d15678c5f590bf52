// What the camera session needs of the terminal console: its message sink and the protocol
// kind of the link (for the binary protocol the terminal loads the camera's register map).
#pragma once

#include "core/camera_kinds.h"

#include <cstdint>
#include <string>

namespace camvoy::terminal {
class CTerminalSink;
}

namespace camvoy::session {

using core::ProtocolKind;

class SessionTerminal {
public:
    virtual ~SessionTerminal() = default;
    virtual terminal::CTerminalSink *Sink() = 0;
    // 0 or an error code (loading a register map can fail).
    virtual uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &descriptionPath)
        = 0;
};

} // namespace camvoy::session
