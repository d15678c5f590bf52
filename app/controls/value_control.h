// The composite control of almost every numeric setting: caption, slider, edit box with a
// spin button, and unit, in one row. It holds a whole-number register value and shows either
// that value or a physical value converted from it (linear scaling or description formulas);
// a typed physical value is converted back. A changed register value is reported to the
// owning page as notification -800.
#pragma once

#include "camvoy/ui/dialog.h"

#include <string>
#include <string_view>

namespace camvoy::controls {

class CValueControl : public ui::Dialog {
public:
    static constexpr int kTemplateId = 181;
    static constexpr int kIdCaption = 1089;
    static constexpr int kIdSlider = 1086;
    static constexpr int kIdEdit = 1087;
    static constexpr int kIdSpin = 1088;
    static constexpr int kIdUnit = 1093;
    // The custom-control class under which a page embeds the control.
    static constexpr const char *kClassName = "ValueControl";

    enum Mode { kPlain = 0, kScaled = 1, kFormula = 2 };

    explicit CValueControl(ui::Host &host);

    // Takes the place, text and id of a placeholder control of the page, which disappears.
    // False when the placeholder does not exist.
    bool Create(int placeholderId, ui::Dialog &page);

    // "Gain|dB": the caption before the first "|", the unit after it.
    void SetCaption(std::string_view text);
    void SetUnit(std::string text);
    void ShowCaption(bool show);
    void ShowUnit(bool show);
    void SetCaptionWidth(int pixels);
    void SetUnitWidth(int pixels);
    void SetEditWidth(int pixels);
    // Tool tip of the slider, the edit box and the spin button.
    void SetToolTip(const std::string &text);
    // Caption, slider, spin and unit follow; the edit box keeps its own state.
    void EnableControl(bool enabled);
    void SetSliderColor(ui::Rgb colour);
    void SetSliderBackColor(ui::Rgb colour);

    void SetRange(int minimum, int maximum);
    void SetScaledRange(int minimum, int maximum, float physicalMinimum, float physicalMaximum);
    void SetFormulaRange(
        int minimum, int maximum, std::string fromRegister, std::string toRegister);

    // Shows a register value without notifying the page.
    void SetValue(int value);
    int GetValue() const;

    Mode GetMode() const { return mode_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    void SetStep(int step) { step_ = step; }
    // The confirmation that Enter triggers; the renderer swallows the key.
    void ConfirmEdit();

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
    bool OnOk() override;

private:
    void BuildTemplate();
    void ApplyRange();
    void Refresh(bool notify);
    std::string FormatValue(int value) const;
    // The register value of a typed text; false when a formula fails.
    bool ParseValue(const std::string &text, int &value) const;
    void SetPositions(int value);
    void Layout();
    // The caption's width: as set, or wider when its text needs it.
    int CaptionWidth() const;

    Mode mode_ = kPlain;
    int minimum_ = 0;
    int maximum_ = 100;
    int step_ = 1;
    float physicalMinimum_ = 0.0f;
    float physicalMaximum_ = 100.0f;
    std::string fromRegister_;
    std::string toRegister_;
    int decimals_ = 1;
    int lastValue_ = -1;
    std::string lastAppliedText_;
    bool showCaption_ = true;
    bool showUnit_ = true;
    int captionWidth_ = 60;
    int unitWidth_ = 40;
    int editWidth_ = 60;
};

} // namespace camvoy::controls
