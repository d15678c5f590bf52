// The DORVIK pages: Setup, Gains, Offset, Exposure and Advanced. Each control sends the
// command bytes of its setting through the driver and shows what the camera reports for
// them; a report never sends anything.
#pragma once

#include "families/dorvik/dorvik_codec.h"
#include "families/dorvik/dorvik_page.h"

#include <array>

namespace camvoy::families::dorvik {

// Image sources (0xD2), clocking mode, PRNU and data output (0xD0).
class CDorvikSetupPage : public CDorvikPage {
public:
    static constexpr int kTemplateId = 156;
    static constexpr int kSourceGroup = 1100;
    static constexpr int SourceSlider(int colour) { return 1113 + colour; }
    static constexpr int kModeGroup = 1105;
    static constexpr int kNormalMode = 1106;
    static constexpr int kAutoClocking = 1107;
    static constexpr int kPrnuGroup = 1120;
    static constexpr int kPrnuDisable = 1121;
    static constexpr int kPrnuEnable = 1122;
    static constexpr int kOutputGroup = 1123;
    static constexpr int kOutputList = 1124;

    CDorvikSetupPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    ImageSourceFields ImageSource() const;
    OutputFields Output() const;

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;

private:
    uint8_t outputLowBits_ = 0; // bits 0 and 1 of the last 0xD0 value
};

// Analog gains in pairs with the "Common Gain" slider, and the digital gains.
class CDorvikGainsPage : public CDorvikPage {
public:
    static constexpr int kTemplateId = 152;
    static constexpr int kAnalogGroup = 1100;
    static constexpr int GainControl(int colour) { return 1110 + colour; }
    static constexpr int EvenEdit(int colour) { return 1120 + colour; }
    static constexpr int EvenSpin(int colour) { return 1130 + colour; }
    static constexpr int kCommonCaption = 1103;
    static constexpr int kCommonSlider = 1104;
    static constexpr int kCommonValue = 1105;
    static constexpr int kDigitalGroup = 1140;
    static constexpr int DigitalEdit(int colour) { return 1144 + colour; }
    static constexpr int DigitalSpin(int colour) { return 1147 + colour; }

    CDorvikGainsPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    // The six analog gains: odd and even of red, green and blue.
    std::array<int, 6> AnalogGains() const;
    int CommonGain() const { return Position(kCommonSlider); }

protected:
    void PreparePage() override;
    void OnNotify(int id, int code) override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
    void PairsChanged() override;

private:
    void MoveCommonGain(int position);
    void ShowDigitalGain(int colour, int k);
};

// Red, green and blue offsets, 10 bits each.
class CDorvikOffsetPage : public CDorvikPage {
public:
    static constexpr int kTemplateId = 153;
    static constexpr int OffsetControl(int colour) { return 1110 + colour; }

    CDorvikOffsetPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    int Offset(int colour) const { return offsets_[static_cast<size_t>(colour)]; }

protected:
    void PreparePage() override;
    void OnNotify(int id, int code) override;

private:
    std::array<int, 3> offsets_ {};
};

// The integration control (0xCC): common or individual input, and each colour controlled or
// over the full period.
class CDorvikExposurePage : public CDorvikPage {
public:
    static constexpr int kTemplateId = 143;
    static constexpr int kCommonInput = 1101;
    static constexpr int kIndividualInput = 1102;
    static constexpr int IntegrationSlider(int colour) { return 1116 + colour; }

    CDorvikExposurePage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    IntegrationFields Integration() const;

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
};

// The shifter register, the preamp gains and the dark levels.
class CDorvikAdvancedPage : public CDorvikPage {
public:
    static constexpr int kTemplateId = 157;
    static constexpr int kShifterSlider = 1101;
    static constexpr int ShifterLabel(int position) { return 1110 + position; }
    static constexpr int PreampControl(int colour) { return 1120 + colour; }
    static constexpr int DarkControl(int colour) { return 1123 + colour; }
    static constexpr int PreampEdit(int colour) { return 1130 + colour; }
    static constexpr int DarkEdit(int colour) { return 1133 + colour; }
    static constexpr int PreampSpin(int colour) { return 1140 + colour; }
    static constexpr int DarkSpin(int colour) { return 1143 + colour; }

    CDorvikAdvancedPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;

protected:
    void PreparePage() override;
    void OnNotify(int id, int code) override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
};

} // namespace camvoy::families::dorvik
