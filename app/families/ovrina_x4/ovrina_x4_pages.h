// The OVRINA X4 family's image pages: Synoptic (a picture of the camera's signal chain),
// Setup (six lists), Gain/Offset (four channels each, with a common slider that moves them
// together), Exposure (timing mode, integration time, line period) and Contrast Exp.
// (digital gain and offset).
#pragma once

#include "families/common/generic_family_page.h"

#include <array>

namespace camvoy::families::ovrina_x4 {

// ControlIds of the family.
inline constexpr ControlId kTimingMode = 1; // "syn"
inline constexpr ControlId kGain1 = 5; // "ga1" to "ga4": 5 to 8
inline constexpr ControlId kUnusedGr1 = 10; // "gr1": no control
inline constexpr ControlId kDigitalGain = 21; // "gnu"
inline constexpr ControlId kOffset1 = 23; // "oa1" to "oa4": 23 to 26
inline constexpr ControlId kDigitalOffset = 29; // "ncv"
inline constexpr ControlId kAntiBlooming = 34; // "vae"
inline constexpr ControlId kIntegration = 35; // "int"
inline constexpr ControlId kLinePeriod = 36; // "per"
inline constexpr ControlId kImageSource = 42; // "mod"
inline constexpr ControlId kOutputFormat = 43; // "ouf"
inline constexpr ControlId kOutputMode = 45; // "out"
inline constexpr ControlId kClockSpeed = 50; // "clk"
inline constexpr ControlId kClockSource = 51; // "cls"
inline constexpr ControlId kDigitalCalibration = 52; // "nuc"
inline constexpr ControlId kCameraId = 63; // "#"
inline constexpr ControlId kLock = 64; // "*"
inline constexpr ControlId kClamp1 = 75; // "cp1" to "cp4": 75 to 78
inline constexpr ControlId kVoltageReference = 79; // "ref"

// Colours are given as 0x00BBGGRR.
inline constexpr ui::Rgb kPlainSlider {0xDC, 0xEC, 0xFF};

class COvrinaX4SynopticPage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 169;
    static constexpr int kPicture = 1000;
    // The renderer's name of the picture.
    static constexpr const char *kPictureName = "synoptic_ovrina_x4";

    COvrinaX4SynopticPage(ui::Host &host, CFamilyDriver &driver);

protected:
    void PreparePage() override;
};

class COvrinaX4SetupPage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 166;
    static constexpr int kOutputModeGroup = 1013;
    static constexpr int kOutputModeList = 1015;
    static constexpr int kImageSourceList = 1016;
    static constexpr int kClockSpeedGroup = 1017;
    static constexpr int kClockSpeedList = 1018;
    static constexpr int kClockSourceGroup = 1019;
    static constexpr int kClockSourceList = 1020;
    static constexpr int kCalibrationGroup = 1021;
    static constexpr int kCalibrationList = 1022;
    static constexpr int kImageSourceGroup = 1095;
    static constexpr int kOutputFormatGroup = 1099;
    static constexpr int kOutputFormatList = 1100;

    COvrinaX4SetupPage(ui::Host &host, CFamilyDriver &driver);

protected:
    // Every keyword of this page is a list of choices; anything else is not applied.
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
};

class COvrinaX4GainPage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 165;
    static constexpr int kGainGroup = 1000;
    static constexpr int kOffsetGroup = 1001;
    static constexpr int kGainControl1 = 1003; // to 1006
    static constexpr int kGainSlider = 1007;
    static constexpr int kOffsetControl1 = 1008; // to 1011
    static constexpr int kOffsetSlider = 1012;
    static constexpr int kOffsetCaption = 1046;
    static constexpr int kGainCaption = 1048;

    COvrinaX4GainPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;

protected:
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
    void OnNotify(int id, int code) override;

private:
    struct Common {
        int slider;
        int firstControl; // dialog id of channel 1
        ControlId firstId; // ControlId of channel 1
        int position; // where the slider stood after the last move
    };
    void MoveChannels(Common &common, int position);
    // The slider at the truncated mean of its four channels.
    void FollowChannels(Common &common);

    Common gains_ {kGainSlider, kGainControl1, kGain1, 0};
    Common offsets_ {kOffsetSlider, kOffsetControl1, kOffset1, 0};
};

class COvrinaX4ExposurePage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 164;
    static constexpr int kIntegrationControl = 1033;
    static constexpr int kIntegrationGroup = 1034;
    static constexpr int kLinePeriodGroup = 1035;
    static constexpr int kLinePeriodControl = 1036;
    static constexpr int kTimingGroup = 1097;
    static constexpr int kTimingList = 1098;

    COvrinaX4ExposurePage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;

private:
    // The line period is the camera's to set only in timing mode 1.
    void EnableLinePeriod(int32_t timingMode);
};

class COvrinaX4ContrastPage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 167;
    static constexpr int kGainControl = 1035;
    static constexpr int kGainGroup = 1036;
    static constexpr int kOffsetControl = 1037;
    static constexpr int kOffsetGroup = 1038;

    COvrinaX4ContrastPage(ui::Host &host, CFamilyDriver &driver);

protected:
    void PreparePage() override;
    // Plain ranges only: the camera takes the shown numbers themselves.
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
};

} // namespace camvoy::families::ovrina_x4
