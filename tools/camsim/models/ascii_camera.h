// A camera of the ASCII families: commands are text lines closed by a carriage return,
// replies are optional answer text and a status line (">OK" or ">" and an error number).
#pragma once

#include "models/ascii_profile.h"
#include "models/camera_model.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

class AsciiCamera : public CameraModel {
public:
    // Statuses the camera answers with.
    static constexpr int kUnknownCommand = 16;
    static constexpr int kValueOutOfRange = 34;
    static constexpr int kCheckMismatch = 35; // a coefficient block's check number is wrong
    static constexpr int kLocked = 36; // a factory command on a locked camera

    explicit AsciiCamera(AsciiProfile profile);

    std::vector<Exchange> Receive(std::string_view bytes) override;
    void PowerCycle() override;
    LineSettings Line() const override;
    std::string Spoil(std::string reply, const Fault &fault) const override;

    // The value "!=3" reports for a code; empty for an unknown one.
    std::string Value(const std::string &code) const;

private:
    using Values = std::map<std::string, std::string>;

    std::string Execute(const std::string &command);
    std::string RunQuery(const AsciiQuery &query);
    std::string Set(const AsciiSetting &setting, std::string_view value);
    std::string UseBank(const AsciiBank &bank, std::string_view value);
    void UseCoefficientBank(const AsciiBank &bank, int64_t number);
    std::string WriteBlock(const AsciiCoefficients &store, std::string_view value);
    std::string ReadBlock(const AsciiCoefficients &store, std::string_view value);
    // A block that lies within the pixels, or the base pair of a store that has one.
    static bool BlockFits(const AsciiCoefficients &store, int64_t position, int64_t count);
    std::string CalibrationStatus();
    std::string Identify(std::string_view value);
    std::string Lock(std::string_view value);
    bool Guarded(const std::string &code) const;
    std::string StateLines() const;
    Values GroupOf(const Values &values, const std::string &group) const;
    void Apply(const Values &values);
    // The strips rule: the status to refuse the setting with, or 0.
    int CheckStrips(const std::string &code, std::string_view value) const;

    AsciiProfile profile_;
    Values factory_;
    Values current_;
    Values powerUp_; // what the camera loads at power-up
    std::map<std::string, std::map<int64_t, Values>> banks_; // group, bank number
    using Coefficients = std::vector<uint16_t>;
    std::map<std::string, Coefficients> coefficients_; // by group
    std::map<std::string, Coefficients> powerUpCoefficients_;
    std::map<std::string, std::map<int64_t, Coefficients>> coefficientBanks_;
    std::string identity_;
    bool locked_ = false;
    std::string pending_; // bytes of a command not yet closed
    bool overflow_ = false;
    // The calibration run going on, if any, and the status word it left.
    std::optional<std::chrono::steady_clock::time_point> runEnds_;
    std::string runKind_;
    int64_t calibrationStatus_ = 0;
};

} // namespace camsim
