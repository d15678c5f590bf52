// The DORVIK colour line-scan cameras: every setting is one command byte with a one-byte
// value over the two-byte command protocol, the camera reports its whole state as 64
// (command, value) pairs, and the pages are fixed (no description file). The driver also
// builds the part number and version texts, runs the terminal's small command language and
// moves flat-field coefficients to and from the camera.
#pragma once

#include "calibration/calibration_host.h"
#include "families/common/family_driver.h"
#include "families/common/manual_calibration_page.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace camvoy::ui {
class Host;
class PropertySheet;
class JobControl;
} // namespace camvoy::ui

namespace camvoy::families {
class CFamilyPage;
class CSaveRestorePage;
} // namespace camvoy::families

namespace camvoy::families::dorvik {

class CDorvikSetupPage;
class CDorvikGainsPage;
class CDorvikOffsetPage;
class CDorvikExposurePage;
class CDorvikAdvancedPage;

class CDorvikDriver : public CFamilyDriver, public calibration::CCalibrationHost {
public:
    // Time-out of the settings, information and state commands.
    static constexpr uint32_t kTimeoutMs = 2000;
    // Time-out of each coefficient transfer.
    static constexpr uint32_t kTransferTimeoutMs = 60000;
    // The coefficient format: 3 components, 14-bit gains, 10-bit offsets.
    static constexpr uint32_t kFormatWord = 0x0338C280;

    // The host serves the pages and runs the transfers; the sheet receives the pages. Neither
    // is owned; both outlive the driver.
    CDorvikDriver(ui::Host &host, ui::PropertySheet &sheet);
    ~CDorvikDriver() override;

    uint32_t Attach(int32_t protocolHandle) override;
    void Close(bool closeLink) override;
    void GetIdentity(char *buffer, size_t size) override;
    void GetInfo1(char *buffer, size_t size) override;
    void GetVersions(char *buffer, size_t size) override;
    core::CameraFamily GetFamily() const override { return core::CameraFamily::DORVIK; }
    bool SetControl(ControlId controlId, int32_t value) override;
    bool SendText(const char *text, bool report) override;
    bool SaveConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreFactory() override;
    void ShowSaveRestorePage() override;
    uint32_t LastError(int32_t protocolHandle) override;
    virtual bool ReadCameraState(); // 37

    // --- what the manual calibration page asks of the camera ----------------------------
    // Sends pixelCount x components coefficients (3 bytes each) in one block and has the
    // camera store them; a job (Cancel is honoured before the store). 0 or the error.
    uint32_t SendCoefficients(const uint32_t *gains, const uint32_t *offsets, size_t pixelCount,
        uint32_t formatWord) override;
    // Reads the camera's coefficients into the arrays (pixelCount x components each); a job.
    uint32_t ReadCoefficients(
        uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t formatWord) override;
    // Pixels of the camera's sensor; 0 when the camera does not say.
    uint32_t SensorWidth();

    bool HexadecimalMode() const { return hexadecimal_; }
    int32_t ProtocolHandle() const { return handle_; }

    // The pages in tab order (nullptr before Attach and after Close).
    CDorvikSetupPage *SetupPage() const { return setup_; }
    CDorvikGainsPage *GainsPage() const { return gains_; }
    CDorvikOffsetPage *OffsetPage() const { return offset_; }
    CDorvikExposurePage *ExposurePage() const { return exposure_; }
    CDorvikAdvancedPage *AdvancedPage() const { return advanced_; }
    CManualCalibrationPage *CalibrationPage() const { return calibration_; }
    CSaveRestorePage *SaveRestorePage() const { return saveRestore_; }
    const std::vector<std::unique_ptr<CFamilyPage>> &Pages() const { return pages_; }

private:
    void CreatePages();
    void DestroyPages();
    void ShowPairs(std::span<const uint8_t> state);
    // One setting or raw command with its reply printed; false (and the error printed) when
    // it fails.
    bool SendSetting(uint8_t command, uint8_t value);
    // An information item's reply; false when the command fails.
    bool Information(uint8_t item, uint8_t *reply, uint32_t size);
    // Runs a coefficient transfer as a job; its result, or 1223 when it was cancelled first.
    uint32_t Transfer(const std::function<uint32_t(ui::JobControl &)> &work);
    void Print(uint32_t messageClass, const std::string &text);

    ui::Host &host_;
    ui::PropertySheet &sheet_;
    bool hexadecimal_ = false;
    std::vector<std::unique_ptr<CFamilyPage>> pages_;
    std::map<uint8_t, CFamilyPage *> pageOfCommand_;
    CDorvikSetupPage *setup_ = nullptr;
    CDorvikGainsPage *gains_ = nullptr;
    CDorvikOffsetPage *offset_ = nullptr;
    CDorvikExposurePage *exposure_ = nullptr;
    CDorvikAdvancedPage *advanced_ = nullptr;
    CManualCalibrationPage *calibration_ = nullptr;
    CSaveRestorePage *saveRestore_ = nullptr;
};

} // namespace camvoy::families::dorvik
