#include "controls/value_control.h"

#include "controls/formula_evaluator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace camvoy::controls {

namespace {

constexpr int kSpinWidth = 16;
// Template pixels are laid out for a font whose letters average 6 pixels; a caption longer
// than its width would be cut, so the caption takes what its text needs (with a pixel of
// slack per letter for wide ones) and the slider gives way.
constexpr int kCaptionPixelsPerLetter = 7;
constexpr int kCaptionPadding = 4;
constexpr int kDefaultWidth = 300;
constexpr int kDefaultHeight = 22;

// A double brought into [minimum, maximum] before it becomes an int, so that no
// conversion can overflow whatever a formula or the operator produced.
int ClampToRange(double value, int minimum, int maximum)
{
    if (std::isnan(value))
        return minimum;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(minimum), static_cast<double>(maximum)));
}

// Rounds to the nearest whole number with halves toward zero (2.5 gives 2, -2.5 gives -2).
double RoundHalfTowardZero(double value)
{
    return value >= 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
}

// The leading decimal number of a text, 0 when it does not begin with one. Always with a
// point for decimals: the desktop's locale must not change what a typed value means.
double ReadNumber(const std::string &text)
{
    const char *first = text.c_str();
    const char *last = first + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        // Beyond a double: a negative exponent means a tiny number, else a huge one.
        const std::string_view number(first, static_cast<size_t>(end - first));
        const size_t exponent = number.find_first_of("eE");
        if (exponent != std::string_view::npos && exponent + 1 < number.size()
            && number[exponent + 1] == '-')
            return 0.0;
        return *first == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return error == std::errc() ? value : 0.0;
}

// The shown value with `decimals` digits after a point, whatever the desktop's locale.
std::string FormatFixed(double value, int decimals)
{
    char text[400];
    const auto [end, error]
        = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : "Error";
}

long long ReadWholeNumber(const std::string &text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

CValueControl::CValueControl(ui::Host &host)
    : ui::Dialog(host, kTemplateId, "", kDefaultWidth, kDefaultHeight)
{
    BuildTemplate();
}

void CValueControl::BuildTemplate()
{
    using ui::ControlKind;
    AddControl({kIdCaption, ControlKind::Static, "Caption", {}, 0, 0, {}});
    AddControl({kIdSlider, ControlKind::Slider, "", {}, 0, 0, {}});
    AddControl({kIdEdit, ControlKind::Edit, "", {}, ui::style::kRight, 0, {}});
    AddControl({kIdSpin, ControlKind::Spin, "", {}, 0, kIdEdit, {}});
    AddControl({kIdUnit, ControlKind::Static, "unit", {}, 0, 0, {}});
    Layout();
}

bool CValueControl::Create(int placeholderId, ui::Dialog &page)
{
    const ui::Control *placeholder = page.Find(placeholderId);
    if (placeholder == nullptr)
        return false;
    const ui::Rect rect = placeholder->tmpl.rect;
    const std::string text = placeholder->tmpl.caption;
    page.RemoveControl(placeholderId);
    page.AddControl({placeholderId, ui::ControlKind::Custom, "", rect, 0, 0, kClassName});
    page.SetChild(placeholderId, this);
    SetParent(&page, placeholderId);
    SetSize(rect.width, rect.height);
    SetCaption(text);
    Layout();
    Init();
    return true;
}

void CValueControl::SetCaption(std::string_view text)
{
    const size_t bar = text.find('|');
    SetText(kIdCaption, std::string(text.substr(0, bar)));
    SetText(
        kIdUnit, bar == std::string_view::npos ? std::string() : std::string(text.substr(bar + 1)));
    Layout();
}

void CValueControl::SetUnit(std::string text)
{
    SetText(kIdUnit, std::move(text));
    ShowUnit(true);
}

void CValueControl::ShowCaption(bool show)
{
    showCaption_ = show;
    Layout();
}

void CValueControl::ShowUnit(bool show)
{
    showUnit_ = show;
    Layout();
}

void CValueControl::SetCaptionWidth(int pixels)
{
    captionWidth_ = std::max(0, pixels);
    Layout();
}

void CValueControl::SetUnitWidth(int pixels)
{
    unitWidth_ = std::max(0, pixels);
    Layout();
}

void CValueControl::SetEditWidth(int pixels)
{
    editWidth_ = std::max(0, pixels);
    Layout();
}

void CValueControl::SetToolTip(const std::string &text)
{
    for (int id : {kIdSlider, kIdEdit, kIdSpin})
        ui::Dialog::SetToolTip(id, text);
}

void CValueControl::EnableControl(bool enabled)
{
    for (int id : {kIdCaption, kIdSlider, kIdSpin, kIdUnit})
        Enable(id, enabled);
}

void CValueControl::SetSliderColor(ui::Rgb colour)
{
    const ui::Control *slider = Find(kIdSlider);
    SetColours(kIdSlider, colour, slider->state.faceColour);
}

void CValueControl::SetSliderBackColor(ui::Rgb colour)
{
    const ui::Control *slider = Find(kIdSlider);
    SetColours(kIdSlider, slider->state.windowColour, colour);
}

void CValueControl::SetRange(int minimum, int maximum)
{
    mode_ = kPlain;
    minimum_ = minimum;
    maximum_ = maximum;
    physicalMinimum_ = static_cast<float>(minimum);
    physicalMaximum_ = static_cast<float>(maximum);
    ApplyRange();
}

void CValueControl::SetScaledRange(
    int minimum, int maximum, float physicalMinimum, float physicalMaximum)
{
    mode_ = kScaled;
    minimum_ = minimum;
    maximum_ = maximum;
    physicalMinimum_ = physicalMinimum;
    physicalMaximum_ = physicalMaximum;
    ApplyRange();
}

void CValueControl::SetFormulaRange(
    int minimum, int maximum, std::string fromRegister, std::string toRegister)
{
    mode_ = kFormula;
    minimum_ = minimum;
    maximum_ = maximum;
    physicalMinimum_ = static_cast<float>(minimum);
    physicalMaximum_ = static_cast<float>(maximum);
    fromRegister_ = std::move(fromRegister);
    toRegister_ = std::move(toRegister);
    ApplyRange();
}

void CValueControl::ApplyRange()
{
    ui::Dialog::SetRange(kIdSlider, minimum_, maximum_);
    ui::Dialog::SetRange(kIdSpin, minimum_, maximum_);
    // The value may have been clamped and the way it shows has changed; the camera hears
    // of it only when the operator or the page sets a value.
    Refresh(false);
}

void CValueControl::SetValue(int value)
{
    SetPositions(value);
    Refresh(false);
}

int CValueControl::GetValue() const
{
    return Position(kIdSlider);
}

void CValueControl::SetPositions(int value)
{
    // The slider keeps its position within its range; the spin follows the slider.
    SetPosition(kIdSlider, value);
    SetPosition(kIdSpin, GetValue());
}

std::string CValueControl::FormatValue(int value) const
{
    char text[64];
    if (mode_ == kPlain) {
        std::snprintf(text, sizeof text, "%d", value);
        return text;
    }
    double shown = 0;
    if (mode_ == kScaled) {
        const double span = static_cast<double>(maximum_) - minimum_;
        const double fraction = span == 0 ? 0 : (value - static_cast<double>(minimum_)) / span;
        shown = fraction * (static_cast<double>(physicalMaximum_) - physicalMinimum_)
            + physicalMinimum_;
    } else {
        CFormulaEvaluator evaluator;
        evaluator.AddVariable("REG", value);
        if (evaluator.Evaluate(fromRegister_, shown) != nullptr)
            return "Error";
    }
    return FormatFixed(shown, decimals_);
}

bool CValueControl::ParseValue(const std::string &text, int &value) const
{
    switch (mode_) {
    case kPlain:
        value = ClampToRange(static_cast<double>(ReadWholeNumber(text)), minimum_, maximum_);
        return true;
    case kScaled: {
        const double physicalSpan = static_cast<double>(physicalMaximum_) - physicalMinimum_;
        const double x = ReadNumber(text);
        double offset = physicalSpan == 0
            ? 0
            : (static_cast<double>(maximum_) - minimum_) * (x - physicalMinimum_) / physicalSpan;
        value = ClampToRange(std::trunc(offset) + minimum_, minimum_, maximum_);
        return true;
    }
    case kFormula: {
        CFormulaEvaluator evaluator;
        evaluator.AddVariable("CTRL", ReadNumber(text));
        double result = 0;
        if (evaluator.Evaluate(toRegister_, result) != nullptr)
            return false;
        value = ClampToRange(RoundHalfTowardZero(result), minimum_, maximum_);
        return true;
    }
    }
    return false;
}

void CValueControl::Refresh(bool notify)
{
    const int value = GetValue();
    SetText(kIdEdit, FormatValue(value));
    // What the control shows itself counts as applied: confirming it unchanged sends nothing.
    lastAppliedText_ = Text(kIdEdit);
    if (value != lastValue_) {
        lastValue_ = value;
        if (notify)
            NotifyParent(ui::notify::kValueChanged);
    }
}

void CValueControl::ConfirmEdit()
{
    const std::string text = Text(kIdEdit);
    if (text == lastAppliedText_)
        return;
    int value = 0;
    if (ParseValue(text, value)) {
        SetPositions(value);
        Refresh(true);
    }
    Refresh(true);
}

void CValueControl::OnInitDialog()
{
    ApplyRange();
    Refresh(true);
}

void CValueControl::OnCommand(int id, int code)
{
    if (id != kIdEdit)
        return;
    if (code == ui::cmd::kSetFocus)
        lastAppliedText_ = Text(kIdEdit);
    else if (code == ui::cmd::kKillFocus)
        ConfirmEdit();
}

void CValueControl::OnScroll(int id, ui::ScrollCode code, int position)
{
    if (code == ui::ScrollCode::EndScroll)
        return;
    if (id == kIdSlider) {
        SetPosition(kIdSpin, position);
        Refresh(true);
    } else if (id == kIdSpin) {
        // The spin moved by one click; the register moves by the step.
        // The slider still holds the value before the click.
        const int current = GetValue();
        const int delta = position > current ? 1 : position < current ? -1 : 0;
        const long long next
            = static_cast<long long>(current) + static_cast<long long>(step_) * delta;
        SetPositions(static_cast<int>(std::clamp<long long>(next, minimum_, maximum_)));
        Refresh(true);
    }
}

bool CValueControl::OnOk()
{
    ConfirmEdit();
    return false; // Enter is swallowed: the control never ends
}

int CValueControl::CaptionWidth() const
{
    const int needed
        = static_cast<int>(Text(kIdCaption).size()) * kCaptionPixelsPerLetter + kCaptionPadding;
    return std::max(captionWidth_, needed);
}

void CValueControl::Layout()
{
    const int width = Width();
    const int height = Height();
    const int captionWidth = showCaption_ ? CaptionWidth() : 0;
    const int unitWidth = showUnit_ ? unitWidth_ : 0;
    const int editGroup = editWidth_ + kSpinWidth - 2;

    const ui::Rect caption = Find(kIdCaption)->tmpl.rect;
    MoveControl(kIdCaption, {caption.x, 0, CaptionWidth(), height});
    Show(kIdCaption, showCaption_);
    const int sliderX = showCaption_ ? caption.x + captionWidth + 1 : caption.x;
    const int sliderWidth = std::max(0, width - captionWidth - unitWidth - editGroup - 5);
    MoveControl(kIdSlider, {sliderX, 0, sliderWidth, height});
    const int editX = width - unitWidth - editGroup - 1;
    MoveControl(kIdEdit, {editX, 0, editWidth_, height});
    MoveControl(kIdSpin, {editX + editWidth_ - 2, 0, kSpinWidth, height});
    MoveControl(kIdUnit, {width - unitWidth_, 0, unitWidth_, height});
    Show(kIdUnit, showUnit_);
}

} // namespace camvoy::controls
