// The OVRINA X4 line-scan cameras: three-letter commands with decimal values, four-channel
// gains and offsets, factory settings with the camera's identity, banked configuration and
// correction coefficients, and the coefficient transfers of the manual calibration page.
#pragma once

#include "calibration/calibration_host.h"
#include "families/common/ascii_family_driver.h"
#include "families/common/keyword_use.h"
#include "families/common/manual_calibration_page.h"

namespace camvoy::families::ovrina_x4 {

class COvrinaX4SynopticPage;
class COvrinaX4SetupPage;
class COvrinaX4GainPage;
class COvrinaX4ExposurePage;
class COvrinaX4ContrastPage;
class COvrinaX4FactoryPage;

// Status flag bits: coefficients written to the camera and not saved in a bank.
inline constexpr uint32_t kFlagFpnWritten = 0x0400;
inline constexpr uint32_t kFlagPrnuWritten = 0x0800;

// What the manual calibration page is set up with: one line of the sensor's width, 12 bits.
struct CalibrationGeometry {
    uint32_t width = 0;
    uint32_t lines = 1;
    uint32_t bits = 12;
};

class COvrinaX4Driver : public CAsciiFamilyDriver, public calibration::CCalibrationHost {
public:
    // Every command may take the camera this long (bank saves write flash).
    static constexpr uint32_t kCommandTimeoutMs = 7000;
    // Each coefficient block.
    static constexpr uint32_t kBlockTimeoutMs = 1000;

    enum PageSlot : size_t {
        kSynopticSlot,
        kSetupSlot,
        kGainSlot,
        kExposureSlot,
        kContrastSlot,
        kSaveRestoreSlot,
        kFactorySlot,
        kCalibrationSlot,
    };

    using CAsciiFamilyDriver::CAsciiFamilyDriver;

    uint32_t Attach(int32_t protocolHandle) override { return AttachFamily(protocolHandle); }
    core::CameraFamily GetFamily() const override { return core::CameraFamily::OVRINA_X4; }
    uint32_t ErrorBase() const override { return 43000; }

    bool SaveConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreFactory() override;
    bool SaveFpn(uint16_t bank) override;
    bool RestoreFpn(uint16_t bank) override;
    bool SavePrnu(uint16_t bank) override;
    bool RestorePrnu(uint16_t bank) override;

    uint32_t SendCommand(const char *command, char *reply, size_t size) override;
    bool ReadCameraState() override;
    bool ParseStatusLine(const char *line) override;
    // How the family's pages take a description keyword.
    static KeywordUse UseOf(description::DescId id);

    // --- calibration host ---------------------------------------------------------------
    // Gains come out of a build with the unity gain in them; the camera adds its own.
    void OnCoefficientsBuilt(
        size_t count, uint32_t *gains, uint32_t *offsets, uint32_t formatWord) override;
    void GetCoefficientMaxima(uint32_t formatWord, uint32_t &gainMax, uint32_t &offsetMax) override;
    // In checked blocks of ten, as a job with the transfer dialog; 1223 when cancelled.
    uint32_t SendCoefficients(const uint32_t *gains, const uint32_t *offsets, size_t pixelCount,
        uint32_t formatWord) override;
    // The arrays change only when every block arrived intact.
    uint32_t ReadCoefficients(
        uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t formatWord) override;

    const CalibrationGeometry &Geometry() const { return geometry_; }

    COvrinaX4SynopticPage *SynopticPage() const;
    COvrinaX4SetupPage *SetupPage() const;
    COvrinaX4GainPage *GainPage() const;
    COvrinaX4ExposurePage *ExposurePage() const;
    COvrinaX4ContrastPage *ContrastPage() const;
    CFamilyPage *SaveRestorePage() const { return Pages().at(kSaveRestoreSlot).get(); }
    COvrinaX4FactoryPage *FactoryPage() const;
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

    CalibrationGeometry geometry_;
};

} // namespace camvoy::families::ovrina_x4
