// What the camera session needs of the terminal console: its message sink and the protocol
// kind of the link (for the binary protocol the terminal loads the camera's register map).
#pragma once

#include <cstdint>
#include <string>

namespace camvoy::shell {
class CTerminalSink;
}

namespace camvoy::session {

// The kind of link the session holds.
enum class ProtocolKind : uint32_t {
    None = 0,
    AsciiFamily = 1, // ASCII protocol, family identified
    AsciiDefault = 2, // ASCII protocol, the default camera
    Dorvik = 3,
    Binary = 4,
};

class SessionTerminal {
public:
    virtual ~SessionTerminal() = default;
    virtual shell::CTerminalSink *Sink() = 0;
    // 0 or an error code (loading a register map can fail).
    virtual uint32_t SetProtocolKind(ProtocolKind kind, const std::string &descriptionPath) = 0;
};

} // namespace camvoy::session
