// The OVRINA SX2 colour line-scan cameras: single-letter commands for the image controls,
// three-letter commands for the 3 x 3 colour matrix, banked configuration, white balance,
// colour matrix, FPN and PRNU, calibrations the camera runs on its own while the program
// watches, and the coefficient transfers of the manual calibration page (checked blocks of
// ten with a base offset per pixel parity).
#pragma once

#include "calibration/calibration_host.h"
#include "families/common/ascii_family_driver.h"
#include "families/common/keyword_use.h"
#include "families/common/manual_calibration_page.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace camvoy::families::ovrina_sx2 {

class COvrinaSx2SetupPage;
class COvrinaSx2GainPage;
class COvrinaSx2ColorPage;
class COvrinaSx2AutoCalibrationPage;

// Status flag bits: what changed in the camera and is not saved in a bank yet.
inline constexpr uint32_t kFlagWhiteBalance = 0x0100;
inline constexpr uint32_t kFlagColorMatrix = 0x0200;
inline constexpr uint32_t kFlagFpn = 0x0400;
inline constexpr uint32_t kFlagPrnu = 0x0800;

class COvrinaSx2Driver : public CAsciiFamilyDriver, public calibration::CCalibrationHost {
public:
    // Every command may take the camera this long (bank saves write flash, "!=8" follows a
    // calibration).
    static constexpr uint32_t kCommandTimeoutMs = 10000;
    // Each coefficient block.
    static constexpr uint32_t kBlockTimeoutMs = 1000;
    // Offsets travel as their distance from their parity's base, in one byte.
    static constexpr uint32_t kOffsetCap = 255;

    enum PageSlot : size_t {
        kSetupSlot,
        kGainSlot,
        kExposureSlot,
        kColorSlot,
        kAutoCalibrationSlot,
        kCalibrationSlot,
        kSaveRestoreSlot,
    };

    using CAsciiFamilyDriver::CAsciiFamilyDriver;

    uint32_t Attach(int32_t protocolHandle) override;
    uint32_t Open(int32_t protocolHandle, const std::string &descriptionPath) override;
    core::CameraFamily GetFamily() const override { return core::CameraFamily::OVRINA_SX2; }
    uint32_t ErrorBase() const override { return 42000; }
    // How the family's pages take a description keyword.
    static KeywordUse UseOf(description::DescId id);

    // Straight through the protocol library: SendCommand calls it after "!=8".
    void GetVersions(char *buffer, size_t size) override;

    bool SaveConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreFactory() override;
    bool SaveWhiteBalance(uint16_t bank) override;
    bool RestoreWhiteBalance(uint16_t bank) override;
    bool SaveColorMatrix(uint16_t bank) override;
    bool RestoreColorMatrix(uint16_t bank) override;
    bool SaveFpn(uint16_t bank) override;
    bool RestoreFpn(uint16_t bank) override;
    bool SavePrnu(uint16_t bank) override;
    bool RestorePrnu(uint16_t bank) override;
    // "!=4": the camera's calibration status word; false when the camera did not answer.
    bool GetCalibrationStatus(uint16_t &status) override;
    // "!=9": stops a running calibration.
    bool AbortCalibration() override;

    uint32_t SendCommand(const char *command, char *reply, size_t size) override;
    bool ReadCameraState() override;
    bool ParseStatusLine(const char *line) override;
    // The sensor width from the identity text (characters 10 and 11), given to the manual
    // calibration page; the identity is kept for IsInterpolatedSource.
    void UpdateSensorWidth();
    uint32_t SensorWidth() const { return sensorWidth_; }

    // Receives the software version text after each "!=8" (the camera information page).
    void SetVersionsListener(std::function<void(const std::u16string &)> listener)
    {
        versionsListener_ = std::move(listener);
    }

    // While a calibration run's exchanges go out on a job's thread, what they bring for the
    // pages (state lines, the version text) is kept; ShowHeldPageUpdates, on the window's
    // thread once the job has returned, shows it in the order it came.
    void HoldPageUpdates();
    void ShowHeldPageUpdates();

    // Tests that watch a silent camera shorten the time a command may take.
    void SetCommandTimeout(uint32_t milliseconds) { commandTimeoutMs_ = milliseconds; }

    // --- calibration host ---------------------------------------------------------------
    // "QZ7" at characters 5 to 7 of the identity read at open (in any case).
    bool IsInterpolatedSource() const override;
    // Gains come out of a build with the unity gain in them; the camera adds its own.
    void OnCoefficientsBuilt(
        size_t count, uint32_t *gains, uint32_t *offsets, uint32_t formatWord) override;
    void GetCoefficientMaxima(uint32_t formatWord, uint32_t &gainMax, uint32_t &offsetMax) override;
    // In checked blocks of ten, offsets less their parity base, then the base pair; a job
    // with the transfer dialog, 1223 when cancelled.
    uint32_t SendCoefficients(const uint32_t *gains, const uint32_t *offsets, size_t pixelCount,
        uint32_t formatWord) override;
    // The arrays change only when every block and the base pair arrived intact.
    uint32_t ReadCoefficients(
        uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t formatWord) override;

    COvrinaSx2SetupPage *SetupPage() const;
    COvrinaSx2GainPage *GainPage() const;
    COvrinaSx2ColorPage *ColorPage() const;
    COvrinaSx2AutoCalibrationPage *AutoCalibrationPage() const;
    CFamilyPage *SaveRestorePage() const { return Pages().at(kSaveRestoreSlot).get(); }
    // nullptr before the pages exist and when the description brings no PRNU entry.
    CManualCalibrationPage *CalibrationPage() const;

protected:
    void CreatePages() override;
    void FillDescriptionTable() override;
    void FillCommandTables() override;

private:
    bool SendBank(const char *code, uint16_t bank);
    // One exchange on the link, as a transfer job makes it (no report, no flags).
    bool Exchange(const std::string &command, char *answer, size_t size, uint32_t timeoutMs);
    // A failed block command past the known sensor width becomes 13012.
    uint32_t BlockFailure(const char *command, uint32_t code) const;
    void PublishVersions();

    uint32_t sensorWidth_ = 0;
    uint32_t commandTimeoutMs_ = kCommandTimeoutMs;
    std::u16string identity_;
    std::function<void(const std::u16string &)> versionsListener_;
    bool holdingUpdates_ = false;
    // Held state lines, and version texts (each "!=8" gives one), in arrival order.
    std::vector<std::variant<std::string, std::u16string>> heldUpdates_;
};

} // namespace camvoy::families::ovrina_sx2
