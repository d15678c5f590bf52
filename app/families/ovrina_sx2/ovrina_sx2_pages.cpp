/*
 * Builds the family's Setup, Gain & Offset and Color Management pages from dialog templates plus
 * bindings that tie dialog controls to description entries and ControlIds, all on top of
 * CPlainRangePage. Style gives value controls a slider colour and optional caption and edit
 * widths. The colour matrix is handled by the Color page itself rather than the base page: nine
 * edits, each with a spin, are enabled by a check box. A typed or scrolled value is clamped to its
 * spin's range and sent through the driver only when it differs from lastValues_. ShowControlValue
 * fills lastValues_ when the camera reports a value.
 */
#include "families/ovrina_sx2/ovrina_sx2_pages.h"

#include "controls/value_control.h"
#include "families/common/family_driver.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace camvoy::families::ovrina_sx2 {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;

// Colours are given as 0x00BBGGRR.
constexpr ui::Rgb Colour(uint32_t bgr)
{
    // Splits the 0x00BBGGRR word low byte first, so 0x6432FF gives red 0xFF, green 0x32 and blue
    // 0x64.
    return {static_cast<uint8_t>(bgr & 0xFF), static_cast<uint8_t>((bgr >> 8) & 0xFF),
        static_cast<uint8_t>((bgr >> 16) & 0xFF)};
}

constexpr uint32_t kPlainSlider = 0xFFECDC;

// Does nothing when the page has no value control for the id; a width of zero or less leaves that
// width as the control already has it.
void Style(CFamilyPage &page, int id, uint32_t slider, int captionWidth, int editWidth)
{
    controls::CValueControl *control = page.ValueControl(id);
    if (control == nullptr)
        return;
    control->SetSliderColor(Colour(slider));
    control->ShowUnit(false);
    if (captionWidth > 0)
        control->SetCaptionWidth(captionWidth);
    if (editWidth > 0)
        control->SetEditWidth(editWidth);
}

// A decimal number with an optional sign, the whole text; nullopt otherwise.
std::optional<int32_t> Decimal(std::string_view text)
{
    // Only spaces are trimmed, and one leading plus is dropped because from_chars accepts a minus
    // but not a plus. So " +12 " gives 12, while "12a", an empty text and values beyond int32 all
    // give nullopt.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// --- Setup ---------------------------------------------------------------------------------

COvrinaSx2SetupPage::COvrinaSx2SetupPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Setup", 400, 250,
        {
            {kImageSourceGroup, ControlKind::GroupBox, "Image source", {8, 8, 384, 80}, 0, 0, {}},
            {kSensorImage, ControlKind::RadioButton, "Sensor image  - FFC inactive",
                {16, 26, 360, 18}, ui::style::kGroup, 0, {}},
            {kTestImage, ControlKind::RadioButton, "Test image", {16, 46, 360, 18}, 0, 0, {}},
            {kCorrectedImage, ControlKind::RadioButton, "Sensor Image  - FFC active",
                {16, 66, 360, 18}, 0, 0, {}},
            {kDataRateGroup, ControlKind::GroupBox, "Data rate", {8, 94, 186, 50}, 0, 0, {}},
            {kDataRateList, ControlKind::DropDownList, "", {16, 112, 170, 22}, 0, 0, {}},
            {kOutputModeGroup, ControlKind::GroupBox, "Output mode", {204, 94, 188, 50}, 0, 0, {}},
            {kOutputModeList, ControlKind::DropDownList, "", {212, 112, 172, 22}, 0, 0, {}},
            {kOutputFormatGroup, ControlKind::GroupBox, "Output format", {8, 150, 186, 50}, 0, 0,
                {}},
            {kOutputFormatList, ControlKind::DropDownList, "", {16, 168, 170, 22}, 0, 0, {}},
            {kSpecialModeGroup, ControlKind::GroupBox, "Special mode", {204, 150, 188, 50}, 0, 0,
                {}},
            {kSpecialModeList, ControlKind::DropDownList, "", {212, 168, 172, 22}, 0, 0, {}},
        },
        {
            {DescId::PATTERN, Kind::Radio, kImageSource, 0, kImageSourceGroup, {},
                {{kSensorImage, 0}, {kTestImage, 1}, {kCorrectedImage, 2}}, 0},
            {DescId::FRAME_RATE, Kind::DropDown, kDataRate, kDataRateList, kDataRateGroup, {}, {},
                0},
            {DescId::OUTPUT_NUMBER, Kind::DropDown, kOutputMode, kOutputModeList, kOutputModeGroup,
                {}, {}, 0},
            {DescId::OUTPUT_FORMAT, Kind::DropDown, kOutputFormat, kOutputFormatList,
                kOutputFormatGroup, {}, {}, 0},
            {DescId::SPECIAL_MODE, Kind::DropDown, kSpecialMode, kSpecialModeList,
                kSpecialModeGroup, {}, {}, 0},
        })
{
}

// A drop-down whose entry is not an item list is refused before the base page sees it. The radio
// binding adds tool tips to the first two buttons only, so the corrected-image button gets none
// here.
bool COvrinaSx2SetupPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    if (binding.kind == Kind::DropDown && entry.Kind() != description::DescKind::ItemList)
        return false;
    if (binding.kind == Kind::Radio) {
        // The tool tips of the first two sources.
        AddToolTip(kSensorImage, 11023);
        AddToolTip(kTestImage, 11024);
    }
    return CPlainRangePage::ApplyBinding(binding, entry);
}

// --- Gain & Offset -------------------------------------------------------------------------

COvrinaSx2GainPage::COvrinaSx2GainPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Gain & Offset", 400, 270,
        {
            {kGainGroup, ControlKind::GroupBox, "Analog gain", {8, 8, 384, 50}, 0, 0, {}},
            {kGainControl, ControlKind::Static, "Common", {16, 28, 368, 22}, 0, 0, {}},
            {kContrastGroup, ControlKind::GroupBox, "Contrast expansion", {8, 64, 384, 76}, 0, 0,
                {}},
            {kDigitalGainCaption, ControlKind::Static, "Digital gain", {16, 84, 90, 22}, 0, 0, {}},
            {kDigitalGainControl, ControlKind::Static, "", {110, 84, 274, 22}, 0, 0, {}},
            {kDigitalOffsetCaption, ControlKind::Static, "Digital offset", {16, 110, 90, 22}, 0, 0,
                {}},
            {kDigitalOffsetControl, ControlKind::Static, "", {110, 110, 274, 22}, 0, 0, {}},
            {kChannelGainGroup, ControlKind::GroupBox, "Gain balance", {8, 146, 188, 76}, 0, 0, {}},
            {kEvenGainControl, ControlKind::Static, "Even", {16, 166, 172, 22}, 0, 0, {}},
            {kOddGainControl, ControlKind::Static, "Odd", {16, 192, 172, 22}, 0, 0, {}},
            {kChannelOffsetGroup, ControlKind::GroupBox, "Offset balance", {204, 146, 188, 76}, 0,
                0, {}},
            {kEvenOffsetControl, ControlKind::Static, "Even", {212, 166, 172, 22}, 0, 0, {}},
            {kOddOffsetControl, ControlKind::Static, "Odd", {212, 192, 172, 22}, 0, 0, {}},
        },
        {
            {DescId::GAIN, Kind::Value, kGain, kGainControl, kGainGroup, {}, {}, 11006},
            {DescId::CONT_EXP_GAIN, Kind::Value, kDigitalGain, kDigitalGainControl, kContrastGroup,
                {kDigitalGainCaption, kDigitalOffsetCaption}, {}, 0},
            {DescId::CONT_EXP_OFFSET, Kind::Value, kDigitalOffset, kDigitalOffsetControl,
                kContrastGroup, {kDigitalGainCaption, kDigitalOffsetCaption}, {}, 0},
            {DescId::CHANNEL_GAINS, Kind::Value, kEvenGain, kEvenGainControl, kChannelGainGroup, {},
                {}, 11011},
            {DescId::CHANNEL_GAINS, Kind::Value, kOddGain, kOddGainControl, kChannelGainGroup, {},
                {}, 11010},
            {DescId::CHANNEL_OFFSETS, Kind::Value, kEvenOffset, kEvenOffsetControl,
                kChannelOffsetGroup, {}, {}, 11014},
            {DescId::CHANNEL_OFFSETS, Kind::Value, kOddOffset, kOddOffsetControl,
                kChannelOffsetGroup, {}, {}, 11013},
        })
{
}

// The digital gain and offset controls are disabled twice, both inside the value control and as
// dialog controls. ApplyBinding re-enables each one only when its own entry is applied, so an
// entry missing from the description leaves that control dead.
void COvrinaSx2GainPage::PreparePage()
{
    CPlainRangePage::PreparePage();
    Style(*this, kGainControl, kPlainSlider, 0, 0);
    for (int id : {kDigitalGainControl, kDigitalOffsetControl}) {
        Style(*this, id, kPlainSlider, 0, 0);
        // Each waits for its own description entry.
        if (controls::CValueControl *control = ValueControl(id))
            control->EnableControl(false);
        EnableControl(id, false);
    }
    // The four balance controls get a 25-wide caption and a 40-wide edit to fit the half-width
    // groups.
    for (int id : {kEvenGainControl, kOddGainControl, kEvenOffsetControl, kOddOffsetControl})
        Style(*this, id, kPlainSlider, 25, 40);
}

bool COvrinaSx2GainPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    // When the base page rejects the entry, the digital controls keep the disabled state set by
    // PreparePage.
    if (!CPlainRangePage::ApplyBinding(binding, entry))
        return false;
    if (binding.dialogId == kDigitalGainControl || binding.dialogId == kDigitalOffsetControl) {
        if (controls::CValueControl *control = ValueControl(binding.dialogId))
            control->EnableControl(true);
        EnableControl(binding.dialogId, true);
    }
    return true;
}

// --- Color Management ----------------------------------------------------------------------

namespace {

std::vector<ui::ControlTemplate> ColorControls()
{
    using P = COvrinaSx2ColorPage;
    std::vector<ui::ControlTemplate> controls {
        {P::kMatrixGroup, ControlKind::GroupBox, "Color Matrix", {8, 8, 384, 126}, 0, 0, {}},
        {P::kMatrixEnableBox, ControlKind::CheckBox, "Enable color matrix", {16, 26, 200, 18}, 0, 0,
            {}},
        {P::kWhiteBalanceGroup, ControlKind::GroupBox, "White Balance", {8, 140, 384, 104}, 0, 0,
            {}},
        {P::kRedControl, ControlKind::Static, "Red", {16, 160, 368, 22}, 0, 0, {}},
        {P::kGreenControl, ControlKind::Static, "Green", {16, 186, 368, 22}, 0, 0, {}},
        {P::kBlueControl, ControlKind::Static, "Blue", {16, 212, 368, 22}, 0, 0, {}},
    };
    // Places the edits in a 3 x 3 grid with row = index / 3 and column = index % 3. Index 5 gives
    // row 1 and column 2, so the edit sits at x 256, y 76, with its spin (id edit + 1, buddy edit)
    // 80 to the right.
    for (size_t index = 0; index < kMatrixCodes.size(); ++index) {
        const int row = static_cast<int>(index / 3);
        const int column = static_cast<int>(index % 3);
        const int edit = P::MatrixEdit(index);
        const ui::Rect rect {16 + column * 120, 50 + row * 26, 80, 22};
        controls.push_back({edit, ControlKind::Edit, "", rect, ui::style::kNumber, 0, {}});
        controls.push_back({edit + 1, ControlKind::Spin, "", {rect.x + 80, rect.y, 16, 22},
            ui::style::kSetBuddyInt, edit, {}});
    }
    return controls;
}

std::vector<PageControl> ColorBindings()
{
    using P = COvrinaSx2ColorPage;
    // Every edit and spin id is listed with the check box's binding.
    std::vector<int> matrix;
    for (size_t index = 0; index < kMatrixCodes.size(); ++index)
        matrix.insert(matrix.end(), {P::MatrixEdit(index), P::MatrixEdit(index) + 1});
    // The check box and the edits are the page's own (they send by themselves).
    std::vector<PageControl> bindings {
        {DescId::COLOR_MATRIX, Kind::Shown, 0, P::kMatrixEnableBox, P::kMatrixGroup, matrix, {}, 0},
    };
    // One binding per edit, carrying its spin, so ApplyBinding can give each spin the entry's
    // range.
    for (size_t index = 0; index < kMatrixCodes.size(); ++index)
        bindings.push_back({DescId::COLOR_MATRIX, Kind::Shown, 0, P::MatrixEdit(index),
            P::kMatrixGroup, {P::MatrixEdit(index) + 1}, {}, 0});
    // The white balance gains are ordinary value bindings handled by the base page.
    bindings.push_back({DescId::COLOR_GAINS, Kind::Value, kRedGain, P::kRedControl,
        P::kWhiteBalanceGroup, {}, {}, 0});
    bindings.push_back({DescId::COLOR_GAINS, Kind::Value, kGreenGain, P::kGreenControl,
        P::kWhiteBalanceGroup, {}, {}, 0});
    bindings.push_back({DescId::COLOR_GAINS, Kind::Value, kBlueGain, P::kBlueControl,
        P::kWhiteBalanceGroup, {}, {}, 0});
    return bindings;
}

} // namespace

COvrinaSx2ColorPage::COvrinaSx2ColorPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(
        host, driver, kTemplateId, "Color Management", 400, 252, ColorControls(), ColorBindings())
{
}

// The index runs in ControlId order, while the ids follow the grid columns. Index 1 (CRG, row 0,
// column 1) gives 1066 + 6 = 1072, index 3 (CGR) gives 1068, and index 8 gives 1082 with its spin
// at 1083.
int COvrinaSx2ColorPage::MatrixEdit(size_t index)
{
    // Edits run down the columns of input colours, each followed by its spin.
    const int row = static_cast<int>(index / 3);
    const int column = static_cast<int>(index % 3);
    return kFirstMatrixEdit + 6 * column + 2 * row;
}

// Each pair is a face and a slider colour in the 0x00BBGGRR layout. The matrix starts disabled
// until ShowControlValue or a click on the check box enables it.
void COvrinaSx2ColorPage::PreparePage()
{
    CPlainRangePage::PreparePage();
    const struct {
        int id;
        uint32_t face;
        uint32_t slider;
    } colours[] = {
        {kRedControl, 0xC4C4FF, 0x6432FF},
        {kGreenControl, 0xA3D0B4, 0x32AF64},
        {kBlueControl, 0xFFD4C4, 0xFF4B4B},
    };
    for (const auto &colour : colours) {
        Style(*this, colour.id, colour.slider, 28, 35);
        if (controls::CValueControl *control = ValueControl(colour.id))
            control->SetSliderBackColor(Colour(colour.face));
    }
    EnableMatrix(false);
}

// Matrix bindings bypass the base page and need a range, failing without one. Each edit binding
// sets its spin's limits from the range, and the check box binding only passes the range check.
bool COvrinaSx2ColorPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    if (binding.desc != DescId::COLOR_MATRIX)
        return CPlainRangePage::ApplyBinding(binding, entry);
    const description::CValueRange *range = entry.Range();
    if (range == nullptr)
        return false;
    if (binding.dialogId != kMatrixEnableBox)
        SetRange(binding.dialogId + 1, static_cast<int>(range->Min), static_cast<int>(range->Max));
    return true;
}

void COvrinaSx2ColorPage::EnableMatrix(bool enabled)
{
    for (size_t index = 0; index < kMatrixCodes.size(); ++index) {
        EnableControl(MatrixEdit(index), enabled);
        EnableControl(MatrixEdit(index) + 1, enabled);
    }
}

// Text that is not a number restores the last value shown, or stays as typed if none is known yet.
// A number is clamped between the spin's smaller and larger limit, so reversed limits still work.
// With limits -100 to 100, typing 250 shows 100, and sends 100 as ControlId 54 + index unless 100
// was already the last value. lastValues_ changes only when SetControl succeeds, so a failed send
// is tried again at the next commit.
void COvrinaSx2ColorPage::CommitElement(size_t index)
{
    const int edit = MatrixEdit(index);
    const std::optional<int32_t> typed = Decimal(Text(edit));
    if (!typed) {
        // Not a number: the edit shows the value it had.
        if (lastValues_[index])
            SetInt(edit, *lastValues_[index]);
        return;
    }
    const ui::Control *spin = Find(edit + 1);
    const int low = std::min(spin->state.minimum, spin->state.maximum);
    const int high = std::max(spin->state.minimum, spin->state.maximum);
    const int32_t value = std::clamp(*typed, low, high);
    SetInt(edit, value);
    SetPosition(edit + 1, value);
    if (lastValues_[index] == value)
        return;
    if (Driver().SetControl(kMatrixFirst + static_cast<ControlId>(index), value))
        lastValues_[index] = value;
}

// A click on the check box enables or disables the edits at once and sends 1 or 0 whatever
// SetControl returns.
void COvrinaSx2ColorPage::OnCommand(int id, int code)
{
    if (id == kMatrixEnableBox && code == ui::cmd::kClicked) {
        const bool checked = Check(kMatrixEnableBox) == 1;
        EnableMatrix(checked);
        Driver().SetControl(kMatrixEnable, checked ? 1 : 0);
        return;
    }
    // Every kill-focus notice stops here, also for controls outside the matrix; a matrix edit
    // commits its element.
    if (code == ui::cmd::kKillFocus) {
        for (size_t index = 0; index < kMatrixCodes.size(); ++index)
            if (MatrixEdit(index) == id)
                CommitElement(index);
        return;
    }
    CPlainRangePage::OnCommand(id, code);
}

// Only EndScroll commits, so dragging a matrix spin sends nothing until it is released. Every
// EndScroll stops here, while other scroll codes go to the base page.
void COvrinaSx2ColorPage::OnScroll(int id, ui::ScrollCode code, int position)
{
    if (code == ui::ScrollCode::EndScroll) {
        for (size_t index = 0; index < kMatrixCodes.size(); ++index)
            if (MatrixEdit(index) + 1 == id)
                CommitElement(index);
        return;
    }
    CPlainRangePage::OnScroll(id, code, position);
}

// Shows camera values. Recording a matrix value in lastValues_ means committing the same number
// afterwards sends nothing.
bool COvrinaSx2ColorPage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (controlId == kMatrixEnable) {
        SetCheck(kMatrixEnableBox, value != 0 ? 1 : 0);
        EnableMatrix(value != 0);
        return true;
    }
    // For ids below kMatrixFirst the subtraction wraps to a large index, but the id test rejects
    // those first. Id 63 gives index 9 and goes to the base page.
    const auto index = static_cast<size_t>(controlId - kMatrixFirst);
    if (controlId >= kMatrixFirst && index < kMatrixCodes.size()) {
        SetInt(MatrixEdit(index), value);
        SetPosition(MatrixEdit(index) + 1, value);
        lastValues_[index] = value;
        return true;
    }
    return CPlainRangePage::ShowControlValue(controlId, value);
}

} // namespace camvoy::families::ovrina_sx2
