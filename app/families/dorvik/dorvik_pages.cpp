/*
 * Builds the control templates of the five DORVIK pages and wires each page's controls to its
 * camera settings. Every page follows the same order. A free function builds the template list
 * handed to the CDorvikPage constructor. The constructor registers script names and, on Gains and
 * Advanced, pair rows. PreparePage sets ranges and starting states. The On* handlers send settings
 * through Driver().SetControl, while ShowControlValue only updates controls from a report. Gains
 * and Advanced hand their odd/even rows to the base Pair* helpers first and handle their own
 * controls only when those return false.
 */
#include "families/dorvik/dorvik_pages.h"

#include "controls/value_control.h"
#include "families/common/family_driver.h"

#include <algorithm>

namespace camvoy::families::dorvik {

namespace {

using ui::ControlKind;
using Kind = NamedItem::Kind;

// Both tables are indexed by colour 0..2 in red, green, blue order, the same index every
// per-colour id function on the pages takes.
constexpr const char *kColourNames[] = {"RED", "GREEN", "BLUE"};
constexpr const char *kColourLetters[] = {"R", "G", "B"};

// Name(1, "GAIN") gives "GREEN_GAIN"; colour must be 0..2 because kColourNames is indexed
// unchecked.
std::string Name(int colour, const char *what)
{
    return std::string(kColourNames[colour]) + "_" + what;
}

// A slider's position changes the setting once it is let go (or moved by the keyboard),
// not while it is dragged.
bool Settled(ui::ScrollCode code)
{
    // Every other scroll code counts as settled, including the one sent on release and keyboard
    // steps.
    return code != ui::ScrollCode::ThumbTrack && code != ui::ScrollCode::EndScroll;
}

ui::ControlTemplate Group(int id, const char *caption, ui::Rect rect)
{
    // The sixth template field is the buddy control, 0 for none, as the spin built in
    // AddEvenColumn shows.
    return {id, ControlKind::GroupBox, caption, rect, 0, 0, {}};
}

ui::ControlTemplate Label(int id, std::string caption, ui::Rect rect, uint32_t style = 0)
{
    return {id, ControlKind::Static, std::move(caption), rect, style, 0, {}};
}

ui::ControlTemplate Slider(int id, ui::Rect rect, uint32_t style = 0)
{
    return {id, ControlKind::Slider, "", rect, style, 0, {}};
}

ui::ControlTemplate Radio(int id, const char *caption, ui::Rect rect, bool first)
{
    // kGroup on the first radio starts a new group, so Mode, PRNU and Input radios each toggle
    // only among themselves.
    return {id, ControlKind::RadioButton, caption, rect, first ? ui::style::kGroup : 0u, 0, {}};
}

// The "Even pixels" column of a pair row: the difference d and its spin button.
void AddEvenColumn(std::vector<ui::ControlTemplate> &controls, int edit, int spin, ui::Rect rect)
{
    // The edit starts at "0", matching d = 0 in every PairRow the constructors add.
    controls.push_back({edit, ControlKind::Edit, "0", rect, 0, 0, {}});
    // The spin sits flush right of the edit, 16 pixels wide and the same height, with the edit as
    // its integer buddy.
    controls.push_back({spin, ControlKind::Spin, "", {rect.x + rect.width, rect.y, 16, rect.height},
        ui::style::kSetBuddyInt, edit, {}});
}

} // namespace

// --- Setup ----------------------------------------------------------------------------------

namespace {
// Laid out so the four column labels line up with slider positions 0..3: label i is centred at x =
// 30 + 89i.
std::vector<ui::ControlTemplate> SetupControls()
{
    using P = CDorvikSetupPage;
    std::vector<ui::ControlTemplate> controls {
        Group(P::kSourceGroup, "Image source", {8, 8, 384, 112})};
    const char *sources[] = {"Normal", "Pattern", "Black", "White"};
    // Column labels take ids 1101..1104, just below kModeGroup (1105), so the count must stay at
    // four.
    for (int i = 0; i < 4; ++i)
        controls.push_back(
            Label(1101 + i, sources[i], {30 + i * 89, 26, 80, 16}, ui::style::kCentre));
    for (int colour = 0; colour < 3; ++colour) {
        const int y = 46 + colour * 24;
        // Row letters take 1110..1112; the sliders follow at SourceSlider 1113..1115.
        controls.push_back(Label(1110 + colour, kColourLetters[colour], {20, y + 4, 20, 16}));
        controls.push_back(Slider(P::SourceSlider(colour), {60, y, 288, 24}));
    }
    controls.push_back(Group(P::kModeGroup, "Mode", {8, 126, 186, 72}));
    controls.push_back(Radio(P::kNormalMode, "Normal", {16, 146, 170, 18}, true));
    controls.push_back(Radio(P::kAutoClocking, "Auto clocking", {16, 170, 170, 18}, false));
    controls.push_back(Group(P::kPrnuGroup, "PRNU", {204, 126, 188, 44}));
    controls.push_back(Radio(P::kPrnuDisable, "Disable", {212, 144, 84, 18}, true));
    controls.push_back(Radio(P::kPrnuEnable, "Enable", {300, 144, 84, 18}, false));
    controls.push_back(Group(P::kOutputGroup, "Data output", {204, 174, 188, 48}));
    // The drop-down is created empty; PreparePage fills it.
    controls.push_back(
        {P::kOutputList, ControlKind::DropDownList, "", {212, 192, 172, 22}, 0, 0, {}});
    return controls;
}
} // namespace

CDorvikSetupPage::CDorvikSetupPage(ui::Host &host, CFamilyDriver &driver)
    : CDorvikPage(host, driver, kTemplateId, "Setup", 400, 230, SetupControls())
{
    // Each SOURCE slider is named by position, so a script can use "Pattern" for position 1.
    for (int colour = 0; colour < 3; ++colour)
        AddNamed({Name(colour, "SOURCE"), Kind::Slider, SourceSlider(colour),
            {"Normal", "Pattern", "Black", "White"}, {}, 0});
    // Each radio pair maps a button id to its value: MODE 0 is Normal and 1 is Auto clocking.
    AddNamed({"MODE", Kind::Radio, 0, {}, {{kNormalMode, 0}, {kAutoClocking, 1}}, 0});
    AddNamed({"PRNU", Kind::Radio, 0, {}, {{kPrnuDisable, 0}, {kPrnuEnable, 1}}, 0});
    AddNamed({"DATA_OUTPUT", Kind::DropDown, kOutputList, {}, {}, 0});
}

void CDorvikSetupPage::PreparePage()
{
    for (int colour = 0; colour < 3; ++colour)
        SetRange(SourceSlider(colour), 0, 3);
    // Item data equals the index here, but Output reads the data, not the index, so items added
    // from a report keep their own value.
    SetItems(kOutputList, {{"Output 0", 0}, {"Output 1", 1}, {"Output 2", 2}, {"Output 3", 3}});
    SetSelection(kOutputList, 0);
    SetCheck(kNormalMode, 1);
    SetCheck(kPrnuDisable, 1);
}

// Clocking is 1 only when Auto clocking is checked, whatever the Normal button shows.
ImageSourceFields CDorvikSetupPage::ImageSource() const
{
    return {Position(SourceSlider(0)), Position(SourceSlider(1)), Position(SourceSlider(2)),
        Check(kAutoClocking) == 1 ? 1 : 0};
}

OutputFields CDorvikSetupPage::Output() const
{
    // A selection below zero (nothing selected) sends data output 0.
    const int selected = Selection(kOutputList);
    // outputLowBits_ comes from the last 0xD0 report and is sent back unchanged, so a send keeps
    // the two bits the page has no control for.
    return {Check(kPrnuEnable) == 1 ? 1 : 0,
        selected < 0 ? 0 : static_cast<int>(ItemData(kOutputList, selected)), outputLowBits_};
}

void CDorvikSetupPage::OnCommand(int id, int code)
{
    // Each setting packs fields of several controls into one byte, so any change re-reads and
    // sends all of them.
    if ((id == kNormalMode || id == kAutoClocking) && code == ui::cmd::kClicked)
        Driver().SetControl(setting::kImageSource, PackImageSource(ImageSource()));
    else if ((id == kPrnuDisable || id == kPrnuEnable) && code == ui::cmd::kClicked)
        Driver().SetControl(setting::kOutput, PackOutput(Output()));
    else if (id == kOutputList && code == ui::cmd::kSelChange)
        Driver().SetControl(setting::kOutput, PackOutput(Output()));
}

void CDorvikSetupPage::OnScroll(int id, ui::ScrollCode code, int)
{
    // The range test needs the three source slider ids to be consecutive.
    if (id >= SourceSlider(0) && id <= SourceSlider(2) && Settled(code))
        Driver().SetControl(setting::kImageSource, PackImageSource(ImageSource()));
}

bool CDorvikSetupPage::ShowControlValue(ControlId controlId, int32_t value)
{
    // Only the low byte of the report is unpacked.
    const auto byte = static_cast<uint8_t>(value);
    if (controlId == setting::kImageSource) {
        const ImageSourceFields fields = UnpackImageSource(byte);
        SetPosition(SourceSlider(0), fields.red);
        SetPosition(SourceSlider(1), fields.green);
        SetPosition(SourceSlider(2), fields.blue);
        // Any clocking value other than 1 checks Normal.
        SetCheck(fields.clocking == 1 ? kAutoClocking : kNormalMode, 1);
        return true;
    }
    if (controlId == setting::kOutput) {
        const OutputFields fields = UnpackOutput(byte);
        outputLowBits_ = fields.lowBits;
        SetCheck(fields.prnu == 1 ? kPrnuEnable : kPrnuDisable, 1);
        // A choice the list does not offer is added, so that sending again keeps it.
        if (FindItemData(kOutputList, fields.dataOutput) < 0)
            AddItem(kOutputList, "Output " + std::to_string(fields.dataOutput), fields.dataOutput);
        // Example: a report with data output 5 adds "Output 5" with data 5, and this line then
        // selects it.
        SetSelection(kOutputList, FindItemData(kOutputList, fields.dataOutput));
        return true;
    }
    return false;
}

// --- Gains ----------------------------------------------------------------------------------

namespace {
// Each GainControl label is a placeholder; its text "R", "G" or "B" becomes the caption of the
// value control the base creates over it.
std::vector<ui::ControlTemplate> GainsControls()
{
    using P = CDorvikGainsPage;
    std::vector<ui::ControlTemplate> controls {
        Group(P::kAnalogGroup, "Analog gain", {8, 8, 384, 152}),
        Label(1101, "Odd pixels", {40, 24, 250, 16}, ui::style::kCentre),
        Label(1102, "Even pixels", {300, 24, 80, 16}, ui::style::kCentre),
    };
    for (int colour = 0; colour < 3; ++colour) {
        const int y = 42 + colour * 28;
        controls.push_back(Label(P::GainControl(colour), kColourLetters[colour], {16, y, 280, 22}));
        AddEvenColumn(controls, P::EvenEdit(colour), P::EvenSpin(colour), {300, y, 60, 22});
    }
    controls.push_back(Label(P::kCommonCaption, "Common Gain", {16, 132, 84, 20}));
    controls.push_back(Slider(P::kCommonSlider, {100, 128, 220, 24}));
    // kCommonValue shows the same mean as the slider position, as text.
    controls.push_back(Label(P::kCommonValue, "0", {326, 132, 50, 20}));
    controls.push_back(Group(P::kDigitalGroup, "Digital gain", {8, 166, 384, 56}));
    for (int colour = 0; colour < 3; ++colour) {
        const int x = 16 + colour * 124;
        controls.push_back(
            Label(1141 + colour, std::string(kColourLetters[colour]) + "     x", {x, 190, 52, 20}));
        // The digital edit is read-only and its spin has no buddy: ShowDigitalGain writes 2 to the
        // power k into it.
        controls.push_back({P::DigitalEdit(colour), ControlKind::Edit, "1", {x + 52, 188, 44, 22},
            ui::style::kReadOnly, 0, {}});
        controls.push_back(
            {P::DigitalSpin(colour), ControlKind::Spin, "", {x + 96, 188, 16, 22}, 0, 0, {}});
    }
    return controls;
}
} // namespace

CDorvikGainsPage::CDorvikGainsPage(ui::Host &host, CFamilyDriver &driver)
    : CDorvikPage(host, driver, kTemplateId, "Gains", 400, 230, GainsControls())
{
    // Each colour uses four consecutive commands: red's odd high is 0xC0, even high 0xC1, odd low
    // 0xC2 and even low 0xC3; green starts at 0xC4 and blue at 0xC8.
    const uint8_t odd[] = {0xC0, 0xC4, 0xC8};
    for (int colour = 0; colour < 3; ++colour) {
        // Rows are added in red, green, blue order, which AnalogGains relies on when indexing
        // rows_ by colour.
        AddPairRow({odd[colour], static_cast<uint8_t>(odd[colour] + 1), true, kGainMaximum,
            GainControl(colour), EvenEdit(colour), EvenSpin(colour), 0, 0});
        AddNamed({Name(colour, "GAIN"), Kind::Value, GainControl(colour), {}, {}, 0});
        AddNamed({Name(colour, "GAIN_EVEN_DIFF"), Kind::Edit, EvenEdit(colour), {}, {}, 0});
    }
    AddNamed({"COMMON_GAIN", Kind::Slider, kCommonSlider, {}, {}, 0});
    for (int colour = 0; colour < 3; ++colour)
        AddNamed({Name(colour, "DIGITAL_GAIN"), Kind::PowerOfTwo, DigitalSpin(colour), {}, {},
            DigitalEdit(colour)});
}

void CDorvikGainsPage::PreparePage()
{
    // Pair rows are prepared before PairsChanged and after nothing else, so the common slider
    // starts at the mean of the rows' initial values.
    PreparePairRows();
    SetRange(kCommonSlider, 0, kGainMaximum);
    for (int colour = 0; colour < 3; ++colour) {
        // Spin positions 0..7 show as 1..128 in the edit.
        SetRange(DigitalSpin(colour), 0, 7);
        ShowDigitalGain(colour, 0);
    }
    PairsChanged();
}

std::array<int, 6> CDorvikGainsPage::AnalogGains() const
{
    std::array<int, 6> values {};
    // The size test keeps the read in bounds should fewer than three rows exist. Example: v = 100
    // and d = -4 give odd 100 and even 96.
    for (size_t colour = 0; colour < 3 && colour < rows_.size(); ++colour) {
        values[2 * colour] = rows_[colour].v;
        values[2 * colour + 1] = rows_[colour].Even();
    }
    return values;
}

void CDorvikGainsPage::PairsChanged()
{
    // Called by the base after any row change, so the common slider and its text always follow the
    // six analog gains.
    const int mean = MeanGain(AnalogGains());
    SetPosition(kCommonSlider, mean);
    SetInt(kCommonValue, mean);
}

void CDorvikGainsPage::MoveCommonGain(int position)
{
    const int shift = CommonGainShift(AnalogGains(), position);
    // All rows are shown before any is sent, so the display is whole before the commands go out. d
    // is unchanged, so the even values move by the same shift.
    if (shift != 0) {
        for (PairRow &row : rows_) {
            row.v += shift;
            ShowPair(row);
        }
        for (const PairRow &row : rows_)
            SendPair(row);
    }
    // Runs even when shift is 0, setting the slider back to the mean it was moved away from.
    PairsChanged();
}

void CDorvikGainsPage::ShowDigitalGain(int colour, int k)
{
    SetPosition(DigitalSpin(colour), k);
    // The clamp keeps the shift within 0..7; k = 3 shows 8.
    SetInt(DigitalEdit(colour), 1 << std::clamp(k, 0, 7));
}

void CDorvikGainsPage::OnNotify(int id, int code)
{
    PairNotified(id, code);
}

void CDorvikGainsPage::OnCommand(int id, int code)
{
    PairCommand(id, code);
}

void CDorvikGainsPage::OnScroll(int id, ui::ScrollCode code, int position)
{
    // Row spins and edits are handled first; only unclaimed ids reach the slider and digital
    // spins.
    if (PairScrolled(id, code, position))
        return;
    if (id == kCommonSlider) {
        if (Settled(code))
            MoveCommonGain(position);
        return;
    }
    for (int colour = 0; colour < 3; ++colour) {
        // Every code but EndScroll sends, so each spin step reaches the camera. The command for
        // colour c is kRedDigitalGain + c.
        if (id == DigitalSpin(colour) && code != ui::ScrollCode::EndScroll) {
            ShowDigitalGain(colour, position);
            Driver().SetControl(setting::kRedDigitalGain + colour, position);
        }
    }
}

bool CDorvikGainsPage::ShowControlValue(ControlId controlId, int32_t value)
{
    // The id is cut to a byte because row commands are bytes.
    if (ShowPairValue(static_cast<uint8_t>(controlId), value))
        return true;
    for (int colour = 0; colour < 3; ++colour) {
        if (controlId == setting::kRedDigitalGain + colour) {
            // Reports outside 0..7 are clamped before showing.
            ShowDigitalGain(colour, std::clamp(value, 0, 7));
            return true;
        }
    }
    return false;
}

// --- Offset ---------------------------------------------------------------------------------

namespace {
std::vector<ui::ControlTemplate> OffsetControls()
{
    // The colour labels are placeholders for the value controls PreparePage creates over them.
    std::vector<ui::ControlTemplate> controls {Group(1100, "Offset", {8, 8, 384, 100})};
    const char *captions[] = {"Red", "Green", "Blue"};
    for (int colour = 0; colour < 3; ++colour)
        controls.push_back(Label(CDorvikOffsetPage::OffsetControl(colour), captions[colour],
            {16, 30 + colour * 26, 368, 22}));
    return controls;
}
} // namespace

CDorvikOffsetPage::CDorvikOffsetPage(ui::Host &host, CFamilyDriver &driver)
    : CDorvikPage(host, driver, kTemplateId, "Offset", 400, 116, OffsetControls())
{
    for (int colour = 0; colour < 3; ++colour)
        AddNamed({Name(colour, "OFFSET"), Kind::Value, OffsetControl(colour), {}, {}, 0});
}

void CDorvikOffsetPage::PreparePage()
{
    for (int colour = 0; colour < 3; ++colour)
        CreateValue(OffsetControl(colour), 1023, 50);
}

void CDorvikOffsetPage::OnNotify(int id, int code)
{
    // Changes while Preparing() reports true send nothing.
    if (code != ui::notify::kValueChanged || Preparing())
        return;
    for (int colour = 0; colour < 3; ++colour) {
        if (id != OffsetControl(colour))
            continue;
        const int value = ValueControl(id)->GetValue();
        // The cache is kept so a later report of just one half can be combined with the other
        // half.
        offsets_[static_cast<size_t>(colour)] = value;
        // Colour c uses kRedOffsetHigh + 2c for the high part and the next command for the low
        // bits, sent in that order.
        const auto high = static_cast<uint8_t>(setting::kRedOffsetHigh + 2 * colour);
        Driver().SetControl(high, HighByte(value));
        Driver().SetControl(high + 1, LowBits(value));
    }
}

bool CDorvikOffsetPage::ShowControlValue(ControlId controlId, int32_t value)
{
    const auto byte = static_cast<uint8_t>(value);
    // A report replaces only the half its command names and keeps the cached other half.
    for (int colour = 0; colour < 3; ++colour) {
        const int high = setting::kRedOffsetHigh + 2 * colour;
        int &offset = offsets_[static_cast<size_t>(colour)];
        if (controlId == high)
            offset = WithHighByte(offset, byte);
        else if (controlId == high + 1)
            offset = WithLowBits(offset, byte);
        else
            continue;
        // The control can be missing before PreparePage has run; then only the cache changes.
        if (controls::CValueControl *control = ValueControl(OffsetControl(colour)))
            control->SetValue(offset);
        return true;
    }
    return false;
}

// --- Exposure -------------------------------------------------------------------------------

namespace {
std::vector<ui::ControlTemplate> ExposureControls()
{
    using P = CDorvikExposurePage;
    std::vector<ui::ControlTemplate> controls {
        Group(1100, "Integration control", {8, 8, 384, 130}),
        Radio(P::kCommonInput, "Common", {16, 28, 120, 18}, true),
        Radio(P::kIndividualInput, "Individual", {150, 28, 120, 18}, false),
    };
    // Each row reads letter, "Controlled", slider, "Full Period", so slider position 0 sits next
    // to "Controlled" and 1 next to "Full Period".
    for (int colour = 0; colour < 3; ++colour) {
        const int y = 58 + colour * 26;
        controls.push_back(Label(1110 + colour, kColourLetters[colour], {20, y + 2, 20, 16}));
        controls.push_back(
            Label(1113 + colour, "Controlled", {44, y + 2, 80, 16}, ui::style::kRight));
        controls.push_back(Slider(P::IntegrationSlider(colour), {130, y - 2, 60, 24}));
        controls.push_back(Label(1119 + colour, "Full Period", {196, y + 2, 90, 16}));
    }
    return controls;
}
} // namespace

CDorvikExposurePage::CDorvikExposurePage(ui::Host &host, CFamilyDriver &driver)
    : CDorvikPage(host, driver, kTemplateId, "Exposure", 400, 146, ExposureControls())
{
    // INPUT_MODE 0 is Common and 1 is Individual.
    AddNamed({"INPUT_MODE", Kind::Radio, 0, {}, {{kCommonInput, 0}, {kIndividualInput, 1}}, 0});
    for (int colour = 0; colour < 3; ++colour)
        AddNamed({Name(colour, "INTEGRATION"), Kind::Slider, IntegrationSlider(colour),
            {"Controlled", "Full Period"}, {}, 0});
}

void CDorvikExposurePage::PreparePage()
{
    for (int colour = 0; colour < 3; ++colour)
        SetRange(IntegrationSlider(colour), 0, 1);
    SetCheck(kCommonInput, 1);
}

IntegrationFields CDorvikExposurePage::Integration() const
{
    // Input mode is 1 only when Individual is checked.
    return {Check(kIndividualInput) == 1 ? 1 : 0, Position(IntegrationSlider(0)),
        Position(IntegrationSlider(1)), Position(IntegrationSlider(2))};
}

void CDorvikExposurePage::OnCommand(int id, int code)
{
    // The whole integration byte is sent on each click, since it packs all four fields.
    if ((id == kCommonInput || id == kIndividualInput) && code == ui::cmd::kClicked)
        Driver().SetControl(setting::kIntegration, PackIntegration(Integration()));
}

void CDorvikExposurePage::OnScroll(int id, ui::ScrollCode code, int)
{
    // The range test needs the three integration slider ids to be consecutive.
    if (id >= IntegrationSlider(0) && id <= IntegrationSlider(2) && Settled(code))
        Driver().SetControl(setting::kIntegration, PackIntegration(Integration()));
}

bool CDorvikExposurePage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (controlId != setting::kIntegration)
        return false;
    // Only the low byte of the report is unpacked.
    const IntegrationFields fields = UnpackIntegration(static_cast<uint8_t>(value));
    SetCheck(fields.inputMode == 1 ? kIndividualInput : kCommonInput, 1);
    SetPosition(IntegrationSlider(0), fields.red);
    SetPosition(IntegrationSlider(1), fields.green);
    SetPosition(IntegrationSlider(2), fields.blue);
    return true;
}

// --- Advanced -------------------------------------------------------------------------------

namespace {
// kShifterLabels[p] names shifter position p; its label sits at y = 32 + 29p, so position 0 is at
// the top.
constexpr const char *kShifterLabels[]
    = {"16384", "8192", "4096", "2048", "1024", "512", "256", "128"};

std::vector<ui::ControlTemplate> AdvancedControls()
{
    using P = CDorvikAdvancedPage;
    std::vector<ui::ControlTemplate> controls {
        Group(1100, "Shifter Reg", {8, 8, 90, 256}),
        Slider(P::kShifterSlider, {16, 28, 28, 226}, ui::style::kVertical),
    };
    for (int position = 0; position < 8; ++position)
        controls.push_back(Label(
            P::ShifterLabel(position), kShifterLabels[position], {46, 32 + position * 29, 48, 16}));
    // One table drives both blocks: group g gets labels g + 1 and g + 2, so Preamp uses 1102..1104
    // and Dark 1105..1107, clear of ShifterLabel's 1110..1117.
    const struct {
        int group;
        const char *caption;
        int y;
        int (*value)(int);
        int (*edit)(int);
        int (*spin)(int);
    } groups[] = {
        {1102, "Preamp gain", 8, P::PreampControl, P::PreampEdit, P::PreampSpin},
        {1105, "Dark level", 138, P::DarkControl, P::DarkEdit, P::DarkSpin},
    };
    for (const auto &group : groups) {
        controls.push_back(Group(group.group, group.caption, {104, group.y, 288, 126}));
        controls.push_back(
            Label(group.group + 1, "Odd pixels", {112, group.y + 18, 184, 16}, ui::style::kCentre));
        controls.push_back(
            Label(group.group + 2, "Even pixels", {300, group.y + 18, 80, 16}, ui::style::kCentre));
        for (int colour = 0; colour < 3; ++colour) {
            const int y = group.y + 38 + colour * 28;
            controls.push_back(
                Label(group.value(colour), kColourLetters[colour], {112, y, 184, 22}));
            AddEvenColumn(controls, group.edit(colour), group.spin(colour), {300, y, 56, 22});
        }
    }
    return controls;
}
} // namespace

CDorvikAdvancedPage::CDorvikAdvancedPage(ui::Host &host, CFamilyDriver &driver)
    : CDorvikPage(host, driver, kTemplateId, "Advanced", 400, 272, AdvancedControls())
{
    // The names come from the same table as the labels, so a script can use "4096" for position 2.
    AddNamed({"SHIFTER_REG", Kind::Slider, kShifterSlider,
        std::vector<std::string>(std::begin(kShifterLabels), std::end(kShifterLabels)), {}, 0});
    for (int colour = 0; colour < 3; ++colour) {
        // Preamp rows are not 10-bit: colour c sends v with kRedPreamp + 2c and v + d with the
        // next command, within 0..63.
        const auto preamp = static_cast<uint8_t>(setting::kRedPreamp + 2 * colour);
        AddPairRow({preamp, static_cast<uint8_t>(preamp + 1), false, 63, PreampControl(colour),
            PreampEdit(colour), PreampSpin(colour), 0, 0});
        AddNamed({Name(colour, "PREAMP"), Kind::Value, PreampControl(colour), {}, {}, 0});
        AddNamed({Name(colour, "PREAMP_EVEN_DIFF"), Kind::Edit, PreampEdit(colour), {}, {}, 0});
    }
    for (int colour = 0; colour < 3; ++colour) {
        // Dark rows follow the same scheme from kRedDark, within 0..255.
        const auto dark = static_cast<uint8_t>(setting::kRedDark + 2 * colour);
        AddPairRow({dark, static_cast<uint8_t>(dark + 1), false, 255, DarkControl(colour),
            DarkEdit(colour), DarkSpin(colour), 0, 0});
        AddNamed({Name(colour, "DARK"), Kind::Value, DarkControl(colour), {}, {}, 0});
        AddNamed({Name(colour, "DARK_EVEN_DIFF"), Kind::Edit, DarkEdit(colour), {}, {}, 0});
    }
}

void CDorvikAdvancedPage::PreparePage()
{
    // Eight positions, 0..7, one for each shifter label.
    SetRange(kShifterSlider, 0, 7);
    PreparePairRows();
}

void CDorvikAdvancedPage::OnNotify(int id, int code)
{
    PairNotified(id, code);
}

void CDorvikAdvancedPage::OnCommand(int id, int code)
{
    PairCommand(id, code);
}

void CDorvikAdvancedPage::OnScroll(int id, ui::ScrollCode code, int position)
{
    if (PairScrolled(id, code, position))
        return;
    // The shifter sends its position as the value.
    if (id == kShifterSlider && Settled(code))
        Driver().SetControl(setting::kShifter, position);
}

bool CDorvikAdvancedPage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (controlId == setting::kShifter) {
        // The shifter is tested before the pair rows, and reports are clamped to its 0..7 range.
        SetPosition(kShifterSlider, std::clamp(value, 0, 7));
        return true;
    }
    // Returns false when no preamp or dark row has the command.
    return ShowPairValue(static_cast<uint8_t>(controlId), value);
}

} // namespace camvoy::families::dorvik
