/*
 * Defines five OVRINA X4 pages: Synoptic, Setup, Gain/Offset, Exposure and Contrast Exp. Each page
 * passes its control layout and its keyword-to-control bindings to CGenericFamilyPage, and
 * overrides ApplyBinding where a description entry needs different handling. The Gain/Offset page
 * adds one common slider each for gains and offsets. That slider moves the four channels together
 * and then follows their mean. The Exposure page enables the line period only in timing mode 1.
 */
#include "families/ovrina_x4/ovrina_x4_pages.h"

#include "controls/value_control.h"
#include "families/common/family_driver.h"

#include <algorithm>

namespace camvoy::families::ovrina_x4 {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;

// Channel controls and their camera ControlIds are consecutive, starting at firstControl and
// firstId.
constexpr int kChannels = 4;

// The slider colour of this family's value controls, with the parts a page hides.
void Style(CFamilyPage &page, int id, bool caption, bool unit)
{
    // A control that is not a value control is skipped without error.
    if (controls::CValueControl *control = page.ValueControl(id)) {
        control->SetSliderColor(kPlainSlider);
        control->ShowCaption(caption);
        control->ShowUnit(unit);
    }
}

} // namespace

// --- Synoptic ------------------------------------------------------------------------------

COvrinaX4SynopticPage::COvrinaX4SynopticPage(ui::Host &host, CFamilyDriver &driver)
    : CGenericFamilyPage(host, driver, kTemplateId, "Synoptic", 420, 250,
        {{kPicture, ControlKind::Picture, "", {10, 10, 400, 230}, ui::style::kSunken, 0, {}}},
        {{DescId::SYNOPTIC, Kind::Shown, 0, kPicture, 0, {}, {}, 0}})
{
}

void COvrinaX4SynopticPage::PreparePage()
{
    CGenericFamilyPage::PreparePage();
    // The base preparation runs before the picture is set.
    SetPicture(kPicture, kPictureName);
}

// --- Setup ---------------------------------------------------------------------------------

COvrinaX4SetupPage::COvrinaX4SetupPage(ui::Host &host, CFamilyDriver &driver)
    : CGenericFamilyPage(host, driver, kTemplateId, "Setup", 420, 190,
        {
            {kImageSourceGroup, ControlKind::GroupBox, "Image source", {8, 8, 198, 50}, 0, 0, {}},
            {kImageSourceList, ControlKind::DropDownList, "", {16, 26, 182, 22}, 0, 0, {}},
            {kOutputFormatGroup, ControlKind::GroupBox, "Output format", {214, 8, 198, 50}, 0, 0,
                {}},
            {kOutputFormatList, ControlKind::DropDownList, "", {222, 26, 182, 22}, 0, 0, {}},
            {kOutputModeGroup, ControlKind::GroupBox, "Output mode", {8, 66, 198, 50}, 0, 0, {}},
            {kOutputModeList, ControlKind::DropDownList, "", {16, 84, 182, 22}, 0, 0, {}},
            {kClockSpeedGroup, ControlKind::GroupBox, "Clock Speed", {214, 66, 198, 50}, 0, 0, {}},
            {kClockSpeedList, ControlKind::DropDownList, "", {222, 84, 182, 22}, 0, 0, {}},
            {kClockSourceGroup, ControlKind::GroupBox, "Clock source", {8, 124, 198, 50}, 0, 0, {}},
            {kClockSourceList, ControlKind::DropDownList, "", {16, 142, 182, 22}, 0, 0, {}},
            {kCalibrationGroup, ControlKind::GroupBox, "Digital Calibration", {214, 124, 198, 50},
                0, 0, {}},
            {kCalibrationList, ControlKind::DropDownList, "", {222, 142, 182, 22}, 0, 0, {}},
        },
        {
            {DescId::PATTERN, Kind::DropDown, kImageSource, kImageSourceList, kImageSourceGroup, {},
                {}, 0},
            {DescId::OUTPUT_FORMAT, Kind::DropDown, kOutputFormat, kOutputFormatList,
                kOutputFormatGroup, {}, {}, 0},
            {DescId::OUTPUT_MODE, Kind::DropDown, kOutputMode, kOutputModeList, kOutputModeGroup,
                {}, {}, 0},
            {DescId::CLOCK_SPEED, Kind::DropDown, kClockSpeed, kClockSpeedList, kClockSpeedGroup,
                {}, {}, 0},
            {DescId::CLOCK_SRC, Kind::DropDown, kClockSource, kClockSourceList, kClockSourceGroup,
                {}, {}, 0},
            {DescId::DIGITAL_CALIB, Kind::DropDown, kDigitalCalibration, kCalibrationList,
                kCalibrationGroup, {}, {}, 0},
        })
{
}

bool COvrinaX4SetupPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    // Only item-list entries can fill these drop-downs. Any other kind returns false without
    // calling the base class, which leaves the control unbound.
    return entry.Kind() == description::DescKind::ItemList
        && CGenericFamilyPage::ApplyBinding(binding, entry);
}

// --- Gain/Offset ---------------------------------------------------------------------------

namespace {

// Channel rows are 26 units apart: gains at y 56, 82, 108 and 134, and offsets at y 222, 248, 274
// and 300.
std::vector<ui::ControlTemplate> GainControls()
{
    using P = COvrinaX4GainPage;
    std::vector<ui::ControlTemplate> controls {
        {P::kGainGroup, ControlKind::GroupBox, "Gain", {8, 8, 404, 158}, 0, 0, {}},
        {P::kGainCaption, ControlKind::Static, "Common", {16, 30, 60, 18}, 0, 0, {}},
        {P::kGainSlider, ControlKind::Slider, "", {80, 26, 200, 24}, 0, 0, {}},
        {P::kOffsetGroup, ControlKind::GroupBox, "Offset", {8, 174, 404, 158}, 0, 0, {}},
        {P::kOffsetCaption, ControlKind::Static, "Common", {16, 196, 60, 18}, 0, 0, {}},
        {P::kOffsetSlider, ControlKind::Slider, "", {80, 192, 200, 24}, 0, 0, {}},
    };
    for (int channel = 0; channel < kChannels; ++channel) {
        // The channel captions are "1" to "4".
        const std::string caption = std::to_string(channel + 1);
        controls.push_back({P::kGainControl1 + channel, ControlKind::Static, caption,
            {16, 56 + 26 * channel, 388, 22}, 0, 0, {}});
        controls.push_back({P::kOffsetControl1 + channel, ControlKind::Static, caption,
            {16, 222 + 26 * channel, 388, 22}, 0, 0, {}});
    }
    return controls;
}

std::vector<PageControl> GainBindings()
{
    using P = COvrinaX4GainPage;
    std::vector<PageControl> bindings;
    const struct {
        DescId desc;
        ControlId firstId;
        int firstControl;
        int group;
        int slider;
        int caption;
    } kinds[] = {
        {DescId::GAIN, kGain1, P::kGainControl1, P::kGainGroup, P::kGainSlider, P::kGainCaption},
        {DescId::OFFSET, kOffset1, P::kOffsetControl1, P::kOffsetGroup, P::kOffsetSlider,
            P::kOffsetCaption},
    };
    // For each kind, the four channel bindings are pushed first and then the common slider's Shown
    // binding.
    for (const auto &kind : kinds) {
        for (int channel = 0; channel < kChannels; ++channel)
            bindings.push_back({kind.desc, Kind::Value, kind.firstId + channel,
                kind.firstControl + channel, kind.group, {}, {}, 0});
        // The common slider sends through the channels, so it has no ControlId of its own.
        bindings.push_back(
            {kind.desc, Kind::Shown, 0, kind.slider, kind.group, {kind.caption}, {}, 0});
    }
    return bindings;
}

} // namespace

COvrinaX4GainPage::COvrinaX4GainPage(ui::Host &host, CFamilyDriver &driver)
    : CGenericFamilyPage(
        host, driver, kTemplateId, "Gain/Offset", 420, 340, GainControls(), GainBindings())
{
}

bool COvrinaX4GainPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    const description::CValueRange *range = entry.Range();
    // The common slider needs no control setup of its own here, because each channel binding below
    // sets the slider's range.
    if (binding.kind == Kind::Shown)
        return range != nullptr; // the common slider takes the range with the channels
    controls::CValueControl *control = ValueControl(binding.dialogId);
    if (range == nullptr || control == nullptr)
        return false;
    // Gains go through ApplyRange because UseOf marks GAIN as Formula; offsets take the raw
    // Min/Max.
    const bool gain = binding.desc == DescId::GAIN;
    // Gains may be shown in physical units; offsets are the camera's numbers.
    if (gain)
        ApplyRange(*control, entry);
    else
        control->SetRange(range->Min, range->Max);
    Common &common = gain ? gains_ : offsets_;
    // The slider always gets the raw range, which is repeated once for each channel binding.
    // MoveChannels later clamps against these bounds.
    SetRange(common.slider, range->Min, range->Max);
    FollowChannels(common);
    return true;
}

void COvrinaX4GainPage::FollowChannels(Common &common)
{
    // A missing channel control adds nothing but the sum is still divided by four. For example,
    // channels 10, 11, 11, 12 give 44 / 4 = 11, and -1, -1, -1, 0 give 0.
    int sum = 0;
    for (int channel = 0; channel < kChannels; ++channel)
        if (const controls::CValueControl *control = ValueControl(common.firstControl + channel))
            sum += control->GetValue();
    common.position = sum / kChannels; // the mean, truncated toward zero
    SetPosition(common.slider, common.position);
}

void COvrinaX4GainPage::MoveChannels(Common &common, int position)
{
    // The step is measured from the cached mean, not from the slider's previous position.
    int step = position - common.position;
    if (step == 0)
        return;
    const ui::Control *slider = Find(common.slider);
    const int minimum = slider->state.minimum;
    const int maximum = slider->state.maximum;
    // All four channel controls are required; if any is missing, nothing moves.
    std::array<controls::CValueControl *, kChannels> channels {};
    for (int channel = 0; channel < kChannels; ++channel) {
        channels[static_cast<size_t>(channel)] = ValueControl(common.firstControl + channel);
        if (channels[static_cast<size_t>(channel)] == nullptr)
            return;
    }
    // The channels move together by as much as the one nearest the bound can move.
    for (const controls::CValueControl *channel : channels) {
        // For example, with range 0–255, channels 250, 240, 200, 100 and a slider move from 197 to
        // 207, the step of 10 is cut to 255 - 250 = 5. The channels become 255, 245, 205, 105, and
        // their spread is kept.
        if (step < 0)
            step = std::max(step, minimum - channel->GetValue());
        else
            step = std::min(step, maximum - channel->GetValue());
    }
    if (step == 0) {
        // A channel already at the bound: the slider goes back to where the channels are.
        FollowChannels(common);
        return;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        controls::CValueControl &control = *channels[static_cast<size_t>(channel)];
        control.SetValue(control.GetValue() + step);
        // Each channel is sent to the camera under its own ControlId, firstId plus the channel
        // number.
        Driver().SetControl(common.firstId + channel, control.GetValue());
    }
    // The slider settles on the new truncated mean, which can differ from the position asked for:
    // 202 rather than 207 in the example above.
    FollowChannels(common);
}

void COvrinaX4GainPage::OnScroll(int id, ui::ScrollCode code, int position)
{
    // Only EndScroll is ignored, so every intermediate drag position moves the channels.
    if (code == ui::ScrollCode::EndScroll)
        return;
    if (id == gains_.slider)
        MoveChannels(gains_, position);
    else if (id == offsets_.slider)
        MoveChannels(offsets_, position);
}

void COvrinaX4GainPage::OnNotify(int id, int code)
{
    CGenericFamilyPage::OnNotify(id, code);
    if (code != ui::notify::kValueChanged)
        return;
    // After a user change to any channel, the matching common slider moves to the new mean.
    for (Common *common : {&gains_, &offsets_})
        if (id >= common->firstControl && id < common->firstControl + kChannels)
            FollowChannels(*common);
}

bool COvrinaX4GainPage::ShowControlValue(ControlId controlId, int32_t value)
{
    // Only values the base page owns re-sync the common sliders; both sliders are refreshed,
    // because the id is not checked against either kind.
    if (!CGenericFamilyPage::ShowControlValue(controlId, value))
        return false;
    FollowChannels(gains_);
    FollowChannels(offsets_);
    return true;
}

// --- Exposure ------------------------------------------------------------------------------

COvrinaX4ExposurePage::COvrinaX4ExposurePage(ui::Host &host, CFamilyDriver &driver)
    : CGenericFamilyPage(host, driver, kTemplateId, "Exposure", 420, 190,
        {
            {kTimingGroup, ControlKind::GroupBox, "Timing mode", {8, 8, 404, 50}, 0, 0, {}},
            {kTimingList, ControlKind::DropDownList, "", {16, 26, 280, 22}, 0, 0, {}},
            {kIntegrationGroup, ControlKind::GroupBox, "Integration Time", {8, 66, 404, 54}, 0, 0,
                {}},
            {kIntegrationControl, ControlKind::Static, "|µs", {16, 88, 388, 22}, 0, 0, {}},
            {kLinePeriodGroup, ControlKind::GroupBox, "Line Period", {8, 128, 404, 54}, 0, 0, {}},
            {kLinePeriodControl, ControlKind::Static, "|µs", {16, 150, 388, 22}, 0, 0, {}},
        },
        {
            {DescId::TIMING_MODE, Kind::DropDown, kTimingMode, kTimingList, kTimingGroup, {}, {},
                0},
            {DescId::INTEG_TIME, Kind::Value, kIntegration, kIntegrationControl, kIntegrationGroup,
                {}, {}, 11015},
            {DescId::LINE_PERIOD, Kind::Value, kLinePeriod, kLinePeriodControl, kLinePeriodGroup,
                {}, {}, 11058},
        })
{
}

void COvrinaX4ExposurePage::PreparePage()
{
    CGenericFamilyPage::PreparePage();
    // Captions are hidden and units shown for both exposure values.
    Style(*this, kIntegrationControl, false, true);
    Style(*this, kLinePeriodControl, false, true);
}

void COvrinaX4ExposurePage::EnableLinePeriod(int32_t timingMode)
{
    // Any timing mode other than 1 disables the line period control.
    EnableControl(kLinePeriodControl, timingMode == 1);
}

void COvrinaX4ExposurePage::OnCommand(int id, int code)
{
    CGenericFamilyPage::OnCommand(id, code);
    // The mode is taken from the selected item's data, not its index; with no selection (-1), the
    // enablement is left as it is.
    if (id == kTimingList && code == ui::cmd::kSelChange && Selection(id) >= 0)
        EnableLinePeriod(static_cast<int32_t>(ItemData(id, Selection(id))));
}

bool COvrinaX4ExposurePage::ShowControlValue(ControlId controlId, int32_t value)
{
    const bool owned = CGenericFamilyPage::ShowControlValue(controlId, value);
    // A "syn" value reported by the camera also updates the line period enablement, just as a user
    // selection does.
    if (owned && controlId == kTimingMode)
        EnableLinePeriod(value);
    return owned;
}

// --- Contrast Exp. -------------------------------------------------------------------------

COvrinaX4ContrastPage::COvrinaX4ContrastPage(ui::Host &host, CFamilyDriver &driver)
    : CGenericFamilyPage(host, driver, kTemplateId, "Contrast Exp.", 420, 130,
        {
            {kGainGroup, ControlKind::GroupBox, "Digital Gain", {8, 8, 404, 54}, 0, 0, {}},
            {kGainControl, ControlKind::Static, "Gain", {16, 30, 388, 22}, 0, 0, {}},
            {kOffsetGroup, ControlKind::GroupBox, "Digital Offset", {8, 70, 404, 54}, 0, 0, {}},
            {kOffsetControl, ControlKind::Static, "Offset", {16, 92, 388, 22}, 0, 0, {}},
        },
        {
            {DescId::DIGITAL_GAIN, Kind::Value, kDigitalGain, kGainControl, kGainGroup, {}, {}, 0},
            {DescId::DIGITAL_OFFSET, Kind::Value, kDigitalOffset, kOffsetControl, kOffsetGroup, {},
                {}, 0},
        })
{
}

void COvrinaX4ContrastPage::PreparePage()
{
    CGenericFamilyPage::PreparePage();
    // The Contrast Exp. controls hide both caption and unit.
    Style(*this, kGainControl, false, false);
    Style(*this, kOffsetControl, false, false);
}

bool COvrinaX4ContrastPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    const description::CValueRange *range = entry.Range();
    controls::CValueControl *control = ValueControl(binding.dialogId);
    if (range == nullptr || control == nullptr)
        return false;
    // The raw range is used with no formula, matching the PlainRange use UseOf gives the contrast
    // keywords; without a range or a value control, the binding fails.
    control->SetRange(range->Min, range->Max);
    return true;
}

} // namespace camvoy::families::ovrina_x4
