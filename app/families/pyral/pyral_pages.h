// The PYRAL pages. Each page is described by tables (CGenericFamilyPage); check boxes send
// their state, and the pages with more than single controls (the image source, the look-up
// table, the off-line calibration and the region of interest) handle those themselves.
#pragma once

#include "controls/roi_editor.h"
#include "families/common/generic_family_page.h"
#include "families/common/named_controls.h"
#include "families/pyral/lut_table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace camvoy::families::pyral {

class CPyralDriver;

// ControlIds of the PYRAL pages (the driver binds each to a register or a field).
namespace control {
inline constexpr ControlId kFpnMode = 42;
inline constexpr ControlId kTestImage = 102;
inline constexpr ControlId kOutputMode = 45;
inline constexpr ControlId kOutputFormat = 43;
inline constexpr ControlId kShutter = 80;
inline constexpr ControlId kTimingMode = 1;
inline constexpr ControlId kTriggerSource = 81;
inline constexpr ControlId kAnalogGain = 82;
inline constexpr ControlId kNumericGain = 83;
inline constexpr ControlId kNumericOffset = 84;
inline constexpr ControlId kEnableNumericGain = 85;
inline constexpr ControlId kEnableNumericOffset = 86;
inline constexpr ControlId kGamma = 87;
inline constexpr ControlId kEnableLut = 88;
inline constexpr ControlId kIntegration = 35;
inline constexpr ControlId kTriggerEdge = 89;
inline constexpr ControlId kShutterEdge = 90;
inline constexpr ControlId kHotPixel = 91;
inline constexpr ControlId kDeadPixel = 92;
inline constexpr ControlId kHotThreshold = 93;
inline constexpr ControlId kDeadThreshold = 94;
inline constexpr ControlId kRoiStartX = 95;
inline constexpr ControlId kRoiStartY = 96;
inline constexpr ControlId kRoiSizeX = 97;
inline constexpr ControlId kRoiSizeY = 98;
inline constexpr ControlId kSubsampling = 99;
inline constexpr ControlId kBinning = 103;
inline constexpr ControlId kSaveBank = 65;
inline constexpr ControlId kRestoreBank = 66;
} // namespace control

// A page whose Shown check boxes send and show their state (0 or 1).
class CPyralPage : public CGenericFamilyPage {
public:
    using CGenericFamilyPage::CGenericFamilyPage;

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    bool ReadControlValue(ControlId controlId, int32_t &value) override;

protected:
    void OnCommand(int id, int code) override;
    CPyralDriver &Pyral() const;
    // The check box binding of the control; nullptr when the control is no check box.
    const PageControl *CheckBinding(ControlId controlId) const;
    virtual void CheckChanged(const PageControl &, bool) { }
};

// The five image sources and the two fields they set.
struct ImageSource {
    const char *caption;
    int32_t fpnMode; // field 0x0202.3
    int32_t testImage; // field 0x0204.0
};
const std::vector<ImageSource> &ImageSources();
// The choice the camera's two fields stand for.
int ImageSourceOf(int32_t fpnMode, int32_t testImage);

class CPyralSetupPage : public CPyralPage {
public:
    static constexpr int kTemplateId = 175;
    static constexpr int kSourceGroup = 1001;
    static constexpr int kFirstSource = 1002; // five radio buttons in table order
    static constexpr int kOutputModeGroup = 1010;
    static constexpr int kOutputModeList = 1011;
    static constexpr int kOutputFormatGroup = 1012;
    static constexpr int kOutputFormatList = 1013;

    CPyralSetupPage(ui::Host &host, CFamilyDriver &driver);
    bool ApplyDescription(const description::CControlDescription &entry) override;
    bool ShowControlValue(ControlId controlId, int32_t value) override;
    int ImageSourceChoice() const;

protected:
    void OnCommand(int id, int code) override;

private:
    int32_t fpnMode_ = 0;
    int32_t testImage_ = 0;
    bool testImages_ = false; // the description offers the test images
};

class CPyralGainPage : public CPyralPage {
public:
    static constexpr int kTemplateId = 177;
    static constexpr int kAnalogGainControl = 1021;
    static constexpr int kNumericGainControl = 1023;
    static constexpr int kNumericOffsetControl = 1025;
    static constexpr int kEnableGainCheck = 1026;
    static constexpr int kEnableOffsetCheck = 1027;
    CPyralGainPage(ui::Host &host, CFamilyDriver &driver);
};

class CPyralExposurePage : public CPyralPage {
public:
    static constexpr int kTemplateId = 179;
    static constexpr int kShutterControl = 1031;
    static constexpr int kTimingModeList = 1033;
    static constexpr int kTriggerSourceList = 1035;
    CPyralExposurePage(ui::Host &host, CFamilyDriver &driver);
};

class CPyralAdvancedPage : public CPyralPage {
public:
    static constexpr int kTemplateId = 176;
    static constexpr int kIntegrationControl = 1051;
    static constexpr int kTriggerEdgeList = 1053;
    static constexpr int kShutterEdgeList = 1055;
    static constexpr int kHotPixelCheck = 1056;
    static constexpr int kHotThresholdControl = 1057;
    static constexpr int kDeadPixelCheck = 1058;
    static constexpr int kDeadThresholdControl = 1059;
    CPyralAdvancedPage(ui::Host &host, CFamilyDriver &driver);
};

class CPyralLutPage : public CPyralPage {
public:
    static constexpr int kTemplateId = 178;
    static constexpr int kGammaGroup = 1040;
    static constexpr int kGammaEdit = 1041;
    static constexpr int kGammaSpin = 1042;
    static constexpr int kGenerate = 1043;
    static constexpr int kEnableCheck = 1044;
    static constexpr int kReadButton = 1045;
    static constexpr int kSendButton = 1046;
    static constexpr int kLoadButton = 1047;
    static constexpr int kSaveButton = 1048;
    static constexpr int kCurve = 1049;

    CPyralLutPage(ui::Host &host, CFamilyDriver &driver);

    bool ApplyDescription(const description::CControlDescription &entry) override;
    bool ShowControlValue(ControlId controlId, int32_t value) override;
    const CLutTable &Table() const { return table_; }
    // The gamma index the edit stands for.
    int GammaIndex() const { return gammaIndex_; }
    // A typed gamma value, clamped to the range and truncated to steps of 1/8.
    void TypeGamma(const std::string &text);
    // The table as it stands (after a read or a load) is ready to be saved and sent.
    bool TableReady() const { return tableReady_; }
    // The identity table of the camera's length.
    void ResetTable(size_t entries);
    // Loads a table file: 0, kLutValuesClamped (the table is loaded), or the error.
    uint32_t LoadTableFile(const std::string &path);

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
    void CheckChanged(const PageControl &binding, bool checked) override;

private:
    void ShowGamma();
    void ShowCurve();
    void EnableGeneration(bool enable);
    void Generate();
    void ReadTable();
    void LoadTable();
    void SaveTable();
    void MarkReady();

    CLutTable table_;
    int gammaIndex_ = 8;
    int gammaMin_ = 0;
    int gammaMax_ = 255;
    bool tableReady_ = false;
};

class CPyralCalibrationPage : public CPyralPage {
public:
    static constexpr int kTemplateId = 180;
    static constexpr int kGroup = 1060;
    static constexpr int kStartButton = 1061;
    static constexpr int kResultText = 1062;
    CPyralCalibrationPage(ui::Host &host, CFamilyDriver &driver);
    // Shows the calibration's result code as the page's message.
    void ShowResult(int result);

protected:
    void OnCommand(int id, int code) override;
};

// The region of interest in the region-of-interest editor, with subsampling and binning.
// Scripts name its values after their description keywords.
class CPyralRoiPage : public CPyralPage, public CNamedControls {
public:
    static constexpr int kTemplateId = 182;
    static constexpr int kRegionGroup = 1070;
    static constexpr int kEditorArea = 1071;
    static constexpr int kSubsamplingGroup = 1075;
    static constexpr int kSubsamplingList = 1076;
    static constexpr int kBinningGroup = 1077;
    static constexpr int kBinningList = 1078;
    CPyralRoiPage(ui::Host &host, CFamilyDriver &driver);
    ~CPyralRoiPage() override;

    controls::CRoiEditor &Editor() { return *editor_; }
    bool ApplyDescription(const description::CControlDescription &entry) override;
    // A start is shown together with the camera's size of the same axis, and a size with
    // its start, so that the region never pairs a new start with an old size.
    bool ShowControlValue(ControlId controlId, int32_t value) override;
    bool ReadControlValue(ControlId controlId, int32_t &value) override;

    // CNamedControls
    std::vector<std::string> ControlNames() const override;
    std::optional<std::string> ControlText(std::string_view name) const override;
    std::string ChangeControl(std::string_view name, std::string_view text) override;

protected:
    void PreparePage() override;
    void OnNotify(int id, int code) override;

private:
    // Shows the camera's start and size of one axis, in the order that keeps the region
    // inside the sensor at each step; a reported start switches auto centre off.
    void Place(int axis, int32_t start, int32_t size, bool startReported);
    int ListOf(std::string_view name) const;

    std::unique_ptr<controls::CRoiEditor> editor_;
    controls::CRoiEditor::Range ranges_[2];
};

} // namespace camvoy::families::pyral
