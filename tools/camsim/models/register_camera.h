// A camera of the binary register protocol (the PYRAL family): requests and replies are
// frames (start byte 0x5A, 16-bit little-endian payload length, payload, XOR of the payload,
// end byte 0xA5); a request reads or writes 1 to 61 bytes of a register space built from the
// register map of a description file; the reply carries a status byte and, for a read, the
// bytes read.
#pragma once

#include "models/camera_model.h"
#include "models/register_profile.h"
#include "models/register_space.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

class RegisterCamera : public CameraModel {
public:
    // Statuses the camera answers with, besides the register space's.
    static constexpr uint8_t kBadFrame = 0x01;
    static constexpr uint8_t kBadChecksum = 0x02;
    static constexpr uint8_t kUnknownCommand = 0x10;
    static constexpr uint8_t kNoAccess = RegisterSpace::kNoAccess;
    static constexpr uint8_t kOutOfRange = RegisterSpace::kOutOfRange;

    // nullptr with `error` filled (the profile line at fault) when the profile names an
    // address that is no register of the map, or a value that does not fit its register.
    static std::unique_ptr<RegisterCamera> Create(
        const RegisterProfile &profile, std::vector<MapRegister> registers, ProfileError *error);

    std::vector<Exchange> Receive(std::string_view bytes) override;
    void PowerCycle() override;
    LineSettings Line() const override;
    std::string Spoil(std::string reply, const Fault &fault) const override;

    // The bytes of a run of registers as the camera holds them; empty when the run leaves
    // the register space.
    std::string Peek(uint32_t address, uint32_t count) const;

private:
    // A bank register with the registers of its group.
    struct Bank {
        RegisterBank definition;
        int index; // of the bank register in the space
        std::vector<size_t> members;
    };

    // A run of the camera's own work (a calibration, a table generation) seen in its status.
    struct Sequence {
        RegisterSequence definition;
        int trigger; // index of the trigger register in the space
        size_t next; // the word the next status read loads
        bool running;
    };

    RegisterCamera(const RegisterProfile &profile, RegisterSpace space);

    // The frames complete in the bytes received so far; bytes outside a frame are dropped.
    std::vector<std::string> TakeFrames(std::string_view bytes);
    std::string Answer(const std::string &frame);
    std::string Write(uint32_t address, std::string_view bytes);
    // The status of a write's new values of the rate and bank registers: 0 or out of range.
    uint8_t CheckSideEffects(uint32_t address, uint32_t count) const;
    void RunBanks(uint32_t address, uint32_t count);
    // A write to a trigger register starts (or, with 0, stops) its sequence.
    void StartSequences(uint32_t address, uint32_t count);
    // A read of a status register moves its running sequence one word on.
    void StepSequences(uint32_t address, uint32_t count);
    void SetStatus(uint32_t address, uint32_t word);
    // The run of `count` bytes at `address` covers part of register `index`.
    bool Touches(uint32_t address, uint32_t count, int index) const;

    RegisterSpace space_;
    std::optional<RateRegister> rate_;
    int rateIndex_; // of the rate register in the space, -1 without one
    std::vector<Bank> banks_;
    std::vector<Sequence> sequences_;
    RegisterSpace::Contents factory_;
    RegisterSpace::Contents powerUp_; // what the camera loads at power-up
    std::map<std::string, std::map<uint32_t, RegisterSpace::Contents>> saved_; // group, bank
    std::string pending_; // bytes of a frame not yet complete
};

} // namespace camsim
