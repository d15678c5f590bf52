// A camera of the DORVIK family: two-byte commands (command byte, parameter byte), replies of
// 2, 10 or 128 bytes, the error reply 'e' and a digit, and coefficient blocks after the command.
// With echo on (a camera behind a Camera Link serial port) it echoes every byte of a data block
// and takes the host's echo of every long reply before it reads the next command.
#pragma once

#include "models/camera_model.h"
#include "models/dorvik_profile.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

class DorvikCamera : public CameraModel {
public:
    // The digits of the error reply.
    static constexpr char kUnknownCommand = '2';
    static constexpr char kNoBlock = '3';
    static constexpr char kValueOutOfRange = '4';
    static constexpr char kNumberOutOfRange = '5';

    static constexpr int kLastBank = 59;

    explicit DorvikCamera(DorvikProfile profile);

    std::vector<Exchange> Receive(std::string_view bytes) override;
    void PowerCycle() override;
    LineSettings Line() const override;
    // WrongStatus makes the reply the error reply with that digit (0 to 9) or byte; LongReply
    // cuts or pads (with zeros) the reply to the length.
    std::string Spoil(std::string reply, const Fault &fault) const override;

    // Echo on or off from now on, whatever the profile said.
    void SetEcho(bool echo);

    // The value of setting 0xC0 to 0xFF.
    uint8_t Value(uint8_t command) const;
    // The coefficient block as the camera holds it (3 bytes per coefficient).
    const std::string &Coefficients() const { return coefficients_; }

private:
    using Settings = std::array<uint8_t, DorvikProfile::kSettings>;
    enum class Expect { Command, Parameter, Block, HostEcho };

    // The reply to a complete command; may start a block or an expected host echo.
    std::string Execute(uint8_t command, uint8_t parameter);
    std::string Information(uint8_t item) const;
    std::string Set(uint8_t command, uint8_t value);
    std::string Coefficient(uint8_t action);
    std::string State() const;
    // Bytes that answer no command of their own: an echo, a late acknowledge, the next byte
    // of a long reply.
    Exchange Unlogged(std::string reply) const;
    uint32_t BlockLength() const;
    void Reset();

    DorvikProfile profile_;
    Settings current_ {};
    Settings powerUp_ {}; // what the camera loads at power-up
    std::map<int, Settings> banks_;
    std::string coefficients_; // received or in use
    std::string storedCoefficients_; // kept over a power-cycle
    Expect expect_ = Expect::Command;
    uint8_t command_ = 0;
    std::string block_; // data block being received
    std::string longReply_; // a reply going out byte by byte, each after the host's echo
    size_t echoesDue_ = 0; // host echo bytes still to come
};

// A DORVIK camera from profile text; nullptr with `error` filled ("origin:line: message") when
// the profile is malformed.
std::unique_ptr<CameraModel> DorvikCameraFromText(
    std::string_view text, std::string_view origin, std::string *error);

} // namespace camsim
