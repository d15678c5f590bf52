// The PYRAL area-scan cameras on the binary register protocol. Page controls are bound to
// registers or to bit fields of registers: a change is written as a line of the register
// language through the terminal's sink, so every write shows in the terminal and goes through
// the camera's register map; reads go straight to the protocol library. The driver also runs
// the terminal's register accesses, keeps the unsaved-settings flags by register address,
// moves the look-up table and the offset coefficients in chunks, and waits for the camera's
// own calibration and table generation.
#pragma once

#include "calibration/calibration_host.h"
#include "description/desc_id.h"
#include "families/common/family_driver.h"
#include "families/common/keyword_use.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace camvoy::ui {
class Host;
class PropertySheet;
class JobControl;
} // namespace camvoy::ui

namespace camvoy::terminal {
class CRegister;
}

namespace camvoy::families {
class CFamilyPage;
class CManualCalibrationPage;
class CSaveRestorePage;
} // namespace camvoy::families

namespace camvoy::families::pyral {

class CPyralSetupPage;
class CPyralLutPage;
class CPyralCalibrationPage;
class CPyralRoiPage;

// Register code: the address in the upper 16 bits, the first bit of a field in the lower 16
// bits, or kWholeRegister.
using RegisterCode = uint32_t;
inline constexpr uint32_t kWholeRegister = 0xFFFF;
constexpr RegisterCode WholeRegister(uint32_t address)
{
    return (address << 16) | kWholeRegister;
}
constexpr RegisterCode FieldOf(uint32_t address, uint32_t firstBit)
{
    return (address << 16) | firstBit;
}

// Camera registers the driver uses by address.
namespace reg {
inline constexpr uint32_t kBaudRate = 0x0001;
inline constexpr uint32_t kIdentity = 0x0040;
inline constexpr uint32_t kVersions = 0x0080;
inline constexpr uint32_t kUserText = 0x00C0;
inline constexpr uint32_t kStatus = 0x0100;
inline constexpr uint32_t kSaveConfig = 0x0109;
inline constexpr uint32_t kRestoreConfig = 0x010A;
inline constexpr uint32_t kSaveFpn = 0x010B;
inline constexpr uint32_t kRestoreFpn = 0x010C;
inline constexpr uint32_t kSaveLut = 0x010D;
inline constexpr uint32_t kRestoreLut = 0x010E;
inline constexpr uint32_t kCalibration = 0x0200;
inline constexpr uint32_t kGamma = 0x0300;
inline constexpr uint32_t kOffsets = 0x1000;
inline constexpr uint32_t kLut = 0x2000;
} // namespace reg

// Bits of the status word at reg::kStatus.
namespace status {
inline constexpr uint32_t kCalibrationFailed = 0x0100;
inline constexpr uint32_t kPixelsTooHigh = 0x0200;
inline constexpr uint32_t kPixelsTooLow = 0x0400;
inline constexpr uint32_t kCalibrating = 0x0800;
inline constexpr uint32_t kLutGenerating = 0x1000;
} // namespace status

// Unsaved-settings flags besides kFlagSettingsChanged.
inline constexpr uint32_t kFlagOffsetsChanged = 0x0400;
inline constexpr uint32_t kFlagLutChanged = 0x1000;

class CPyralDriver : public CFamilyDriver, public calibration::CCalibrationHost {
public:
    static constexpr uint32_t kTimeoutMs = 2000;
    // The register protocol's largest transfer.
    static constexpr uint32_t kMaxChunk = 61;
    // How often the camera's calibration and table generation are polled.
    static constexpr unsigned kPollMs = 500;
    // Status reads failing this long in a row end a calibration as failed.
    static constexpr unsigned kSilenceMs = 30000;
    // A description's sensor width above this is refused as corrupt.
    static constexpr uint64_t kMaxSensorWidth = 1u << 20;
    // Offsets only: one component, 8-bit whole offsets.
    static constexpr uint32_t kFormatWord = 0x01000200;

    CPyralDriver(ui::Host &host, ui::PropertySheet &sheet);
    ~CPyralDriver() override;

    // How the family's pages take each keyword of its description files.
    static KeywordUse UseOf(description::DescId id);

    uint32_t Attach(int32_t protocolHandle) override;
    void Close(bool closeLink) override;
    void GetIdentity(char *buffer, size_t size) override;
    void GetInfo1(char *buffer, size_t size) override;
    void GetVersions(char *buffer, size_t size) override;
    core::CameraFamily GetFamily() const override { return core::CameraFamily::PYRAL; }
    bool SetControl(ControlId controlId, int32_t value) override;
    bool GetControl(ControlId controlId, int32_t &value) override;
    bool AccessRegisters(
        terminal::tRegAccessRequest &request, bool notifyPages, bool report) override;
    bool SaveConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreConfig(uint16_t kind, uint16_t bank) override;
    bool RestoreFactory() override;
    bool SaveFpn(uint16_t bank) override;
    bool RestoreFpn(uint16_t bank) override;
    bool SaveLut(uint16_t bank) override;
    bool RestoreLut(uint16_t bank) override;
    bool GetCalibrationWord(uint32_t &word) override;
    bool AbortCalibration() override;
    uint32_t ReadLut(uint32_t *entries, size_t count) override;
    uint32_t SendLut(const uint32_t *entries, size_t count) override;
    uint32_t GetRegisterSize(uint32_t address, uint32_t &wordBytes, uint32_t &length) override;
    bool RegisterChanged(uint32_t address, uint32_t value) override;
    void ShowSaveRestorePage() override;
    uint32_t LastError(int32_t protocolHandle) override;
    uint32_t Open(int32_t protocolHandle, const std::string &descriptionPath) override; // 37
    virtual bool ReadCameraState(); // 38
    // One transfer with the unsaved-settings bookkeeping: 0, 1167 when not connected, or the
    // protocol's error.
    virtual uint32_t TransferRegisters(uint8_t operation, uint32_t address, uint32_t byteCount,
        uint8_t *data, uint32_t timeLimit); // 39
    virtual void ApplyUnboundEntry(const std::string &attributes); // 40

    // --- what the manual calibration page asks of the camera ----------------------------
    uint32_t SendCoefficients(const uint32_t *gains, const uint32_t *offsets, size_t pixelCount,
        uint32_t formatWord) override;
    uint32_t ReadCoefficients(
        uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t formatWord) override;

    // Entries of the look-up table (the length of the register at reg::kLut); 0 when the map
    // has none.
    uint32_t LutLength();
    // Runs the camera's off-line FPN calibration and waits for its end as a job: 0 done,
    // 2 or 3 done with a warning, -1 cancelled, -2 not started, -3 failed (also when the
    // camera fell silent, which the terminal then says with the link's error).
    int RunOfflineCalibration();
    // Tests watch a silent camera with a shorter limit.
    void SetSilenceLimit(unsigned milliseconds) { silenceMs_ = milliseconds; }
    // Waits as a job until the camera's table generation ends; false when cancelled.
    bool WaitForLutGeneration();

    int32_t ProtocolHandle() const { return handle_; }
    ui::Host &Host() const { return host_; }
    // The pages in tab order; a slot whose page was removed as empty holds nullptr.
    const std::vector<std::unique_ptr<CFamilyPage>> &Pages() const { return pages_; }
    CPyralSetupPage *SetupPage() const;
    CPyralLutPage *LutPage() const;
    CPyralCalibrationPage *OfflineCalibrationPage() const;
    CPyralRoiPage *RoiPage() const;
    CManualCalibrationPage *CalibrationPage() const;
    CSaveRestorePage *SaveRestorePage() const;

    struct CodeEntry {
        ControlId control = 0;
        CFamilyPage *page = nullptr;
    };
    const std::map<ControlId, RegisterCode> &ControlTable() const { return byControl_; }
    const std::map<RegisterCode, CodeEntry> &CodeTable() const { return byCode_; }

private:
    void CreatePages();
    void DestroyPages();
    void FillTables();
    uint32_t ApplyDescriptionFile(const std::string &path);
    void RemoveEmptyPages();
    void Bind(ControlId control, RegisterCode code, CFamilyPage *page);
    // Shows one value on the page that shows the register code; false when none does.
    bool HandToPages(RegisterCode code, int32_t value);
    // Every word of a register read from the camera, to the pages that show it.
    bool ShowRegister(uint32_t address, uint32_t wordBytes, uint32_t length,
        const terminal::CRegister *withFields, uint32_t fieldCount, const uint8_t *bytes);
    bool ShowWord(uint32_t address, uint32_t wordBytes, const terminal::CRegister *withFields,
        uint32_t fieldCount, const uint8_t *word);
    bool Execute(const char *format, uint32_t bank);
    // Reads `bytes` bytes at the address straight through the protocol (no bookkeeping).
    bool ReadDirect(uint32_t address, uint8_t *data, uint32_t bytes);
    void ReadText(uint32_t address, char *buffer, size_t size);
    // Moves `totalBytes` (0: the whole block) of the block at `base` in chunks, as a job
    // with progress; 0 or the error.
    uint32_t BlockTransfer(
        uint8_t operation, uint32_t base, uint32_t *entries, size_t count, uint32_t totalBytes);
    void NoteTransfer(uint8_t operation, uint32_t address);
    enum class WaitEnd { Done, Cancelled, Silent };
    // When the camera last answered a status read, and the link's error after a failed
    // exchange since.
    struct SilenceWatch {
        std::chrono::steady_clock::time_point lastAnswer;
        uint32_t linkError = 0;
    };
    bool SilentTooLong(const SilenceWatch &silence) const;
    // Polls the status word every kPollMs as a job until `done` says the wait is over
    // (`last` is the last word read) or it is cancelled; with `silence`, also until the
    // reads have failed for the silence limit.
    WaitEnd PollStatus(const std::string &caption, const std::function<bool(uint32_t)> &done,
        uint32_t &last, SilenceWatch *silence);
    // Why a silent camera ended the calibration, in the terminal.
    void ReportSilence(uint32_t linkError) const;

    ui::Host &host_;
    ui::PropertySheet &sheet_;
    std::vector<std::unique_ptr<CFamilyPage>> pages_;
    std::map<description::DescId, CFamilyPage *> descriptions_;
    std::map<ControlId, RegisterCode> byControl_;
    std::map<RegisterCode, CodeEntry> byCode_;
    uint32_t offsetAreaEnd_ = 0;
    uint32_t lutAreaEnd_ = 0;
    unsigned silenceMs_ = kSilenceMs;
};

} // namespace camvoy::families::pyral
