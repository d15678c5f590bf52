/*
 * Builds the PYRAL family's property pages from control templates and binding tables handed to
 * CGenericFamilyPage, and adds the behaviour those tables cannot express. CPyralPage handles Shown
 * bindings whose dialog control is a check box: clicks send 0 or 1 to the driver, and values from
 * the driver set the check, both then calling the CheckChanged hook. The setup page turns its five
 * radio buttons into the FPN mode and test image fields and back again. The calibration page runs
 * the off-line calibration and shows a result text, and the ROI page passes the four region values
 * through a region editor, takes axis ranges from the description and lets scripts read and change
 * its values and lists by name.
 */
#include "families/pyral/pyral_pages.h"

#include "families/pyral/pyral_driver.h"

#include "camvoy/ui/host.h"
#include "controls/value_control.h"
#include "core/error_display.h"
#include "core/message_format.h"
#include "core/string_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace camvoy::families::pyral {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;

// Template makers for the page layouts; each fills only id, kind, caption and rectangle, leaving
// the style and the remaining fields zero or empty.
ui::ControlTemplate Box(int id, const char *caption, ui::Rect rect)
{
    return {id, ControlKind::GroupBox, caption, rect, 0, 0, {}};
}
ui::ControlTemplate Placeholder(int id, const char *caption, ui::Rect rect)
{
    return {id, ControlKind::Static, caption, rect, 0, 0, {}};
}
ui::ControlTemplate List(int id, ui::Rect rect)
{
    return {id, ControlKind::DropDownList, "", rect, 0, 0, {}};
}
ui::ControlTemplate CheckBox(int id, const char *caption, ui::Rect rect)
{
    return {id, ControlKind::CheckBox, caption, rect, 0, 0, {}};
}
ui::ControlTemplate Button(int id, const char *caption, ui::Rect rect)
{
    return {id, ControlKind::PushButton, caption, rect, 0, 0, {}};
}

// Binding makers: a Value or DropDown binding ties a description entry and its ControlId to one
// dialog control inside a group box; a check-box binding is Shown, has no group and names the
// check box as its dialog control.
PageControl ValueBinding(DescId desc, ControlId control, int placeholder, int group)
{
    return {desc, Kind::Value, control, placeholder, group, {}, {}, 0, 0};
}
PageControl ListBinding(DescId desc, ControlId control, int list, int group)
{
    return {desc, Kind::DropDown, control, list, group, {}, {}, 0, 0};
}
PageControl CheckBoxBinding(DescId desc, ControlId control, int check)
{
    return {desc, Kind::Shown, control, check, 0, {}, {}, 0, 0};
}

} // namespace

// --- check boxes --------------------------------------------------------------------------

CPyralDriver &CPyralPage::Pyral() const
{
    // Pages reach the family's own driver calls, such as the off-line calibration, through this
    // cast.
    return static_cast<CPyralDriver &>(Driver());
}

const PageControl *CPyralPage::CheckBinding(ControlId controlId) const
{
    for (const PageControl &binding : Bindings()) {
        // Bindings with ControlId 0 are skipped, so entries such as TEST_IMAGE that only show or
        // hide dialog controls never count as check boxes.
        if (binding.kind != Kind::Shown || controlId == 0 || binding.controlId != controlId)
            continue;
        const ui::Control *item = Find(binding.dialogId);
        // Only a Shown binding whose dialog control was built as a CheckBox qualifies; the first
        // such match in table order is returned.
        if (item != nullptr && item->tmpl.kind == ControlKind::CheckBox)
            return &binding;
    }
    return nullptr;
}

bool CPyralPage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (const PageControl *binding = CheckBinding(controlId)) {
        // Any nonzero value checks the box; the hook sees the same state the operator would.
        SetCheck(binding->dialogId, value != 0 ? 1 : 0);
        CheckChanged(*binding, value != 0);
        return true;
    }
    return CGenericFamilyPage::ShowControlValue(controlId, value);
}

bool CPyralPage::ReadControlValue(ControlId controlId, int32_t &value)
{
    if (const PageControl *binding = CheckBinding(controlId)) {
        // Any check state other than 1 reads as 0.
        value = Check(binding->dialogId) == 1 ? 1 : 0;
        return true;
    }
    return CGenericFamilyPage::ReadControlValue(controlId, value);
}

void CPyralPage::OnCommand(int id, int code)
{
    if (code == ui::cmd::kClicked) {
        for (const PageControl &binding : Bindings()) {
            // Comparing pointers makes sure this binding is the very one CheckBinding picks for
            // its ControlId, so a click on a control that is no check box, or on a second binding
            // of the same id, falls through to the base handler.
            if (binding.dialogId != id || CheckBinding(binding.controlId) != &binding)
                continue;
            const bool checked = Check(id) == 1;
            // The state goes to the driver before the hook runs, so the hook sees the camera
            // already asked to change.
            Driver().SetControl(binding.controlId, checked ? 1 : 0);
            CheckChanged(binding, checked);
            return;
        }
    }
    CGenericFamilyPage::OnCommand(id, code);
}

// --- Setup ----------------------------------------------------------------------------------

const std::vector<ImageSource> &ImageSources()
{
    // Each entry pairs a caption with the FPN mode and test image fields it sets; the index is the
    // radio button's offset from kFirstSource.
    static const std::vector<ImageSource> sources = {
        {"Sensor image  - FPN inactive", 0, 0},
        {"Sensor Image           - FPN off-line active", 1, 0},
        {"Sensor Image           - FPN on-line active", 3, 0},
        {"Static test image", 0, 1},
        {"Dynamic test image", 0, 2},
    };
    return sources;
}

int ImageSourceOf(int32_t fpnMode, int32_t testImage)
{
    // Checked in this order, so FPN mode 1 or 3 wins over any test image. Example: (3, 0) gives 2
    // and (0, 2) gives 4; unlisted pairs such as (2, 0) or (1, 1) give 0 and 1 respectively.
    if (fpnMode == 1)
        return 1;
    if (fpnMode == 3)
        return 2;
    if (fpnMode == 0 && testImage == 1)
        return 3;
    if (fpnMode == 0 && testImage == 2)
        return 4;
    return 0;
}

namespace {

std::vector<ui::ControlTemplate> SetupControls()
{
    std::vector<ui::ControlTemplate> controls
        = {Box(CPyralSetupPage::kSourceGroup, "Image source", {8, 8, 384, 132})};
    // Buttons stack 22 units apart starting at y 26, so the fifth sits at y 114 and ends at 132,
    // inside the group box.
    int y = 26;
    int id = CPyralSetupPage::kFirstSource;
    for (const ImageSource &source : ImageSources()) {
        // Only the first button carries the group style, which makes the five buttons one radio
        // group.
        controls.push_back({id, ControlKind::RadioButton, source.caption, {16, y, 360, 18},
            id == CPyralSetupPage::kFirstSource ? ui::style::kGroup : 0u, 0, {}});
        ++id;
        y += 22;
    }
    controls.push_back(Box(CPyralSetupPage::kOutputModeGroup, "Output mode", {8, 146, 186, 50}));
    controls.push_back(List(CPyralSetupPage::kOutputModeList, {16, 164, 170, 22}));
    controls.push_back(
        Box(CPyralSetupPage::kOutputFormatGroup, "Output format", {204, 146, 188, 50}));
    controls.push_back(List(CPyralSetupPage::kOutputFormatList, {212, 164, 172, 22}));
    return controls;
}

std::vector<std::pair<int, int32_t>> SourceButtons(int first, int count)
{
    std::vector<std::pair<int, int32_t>> buttons;
    // Each pair maps a button id to the value it stands for; with (0, 5) that is 1002→0 through
    // 1006→4.
    for (int i = first; i < count; ++i)
        buttons.emplace_back(CPyralSetupPage::kFirstSource + i, i);
    return buttons;
}

} // namespace

// The image sources are one radio group that PATTERN brings; its two test images show only
// when TEST_IMAGE is described too. The page sends the two fields of the choice itself.
CPyralSetupPage::CPyralSetupPage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "Setup", 400, 210, SetupControls(),
        {
            {DescId::PATTERN, Kind::Radio, 0, 0, kSourceGroup, {}, SourceButtons(0, 5), 0, 0},
            {DescId::TEST_IMAGE, Kind::Shown, 0, 0, kSourceGroup,
                {kFirstSource + 3, kFirstSource + 4}, {}, 0, 0},
            ListBinding(
                DescId::OUTPUT_MODE, control::kOutputMode, kOutputModeList, kOutputModeGroup),
            ListBinding(DescId::OUTPUT_FORMAT, control::kOutputFormat, kOutputFormatList,
                kOutputFormatGroup),
        })
{
}

void CPyralSetupPage::OnCommand(int id, int code)
{
    // Ids outside the five buttons give a choice outside 0..4 and go to the base handler.
    const int choice = id - kFirstSource;
    if (code == ui::cmd::kClicked && choice >= 0
        && choice < static_cast<int>(ImageSources().size())) {
        const ImageSource &source = ImageSources()[static_cast<size_t>(choice)];
        // The cached fields are updated before sending, so a later report of only one field still
        // combines with the choice made here.
        fpnMode_ = source.fpnMode;
        testImage_ = source.testImage;
        Driver().SetControl(control::kFpnMode, source.fpnMode);
        Driver().SetControl(control::kTestImage, source.testImage);
        // Returning here keeps the base handler from acting on the radio click as well.
        return;
    }
    CPyralPage::OnCommand(id, code);
}

bool CPyralSetupPage::ApplyDescription(const description::CControlDescription &entry)
{
    const bool applied = CPyralPage::ApplyDescription(entry);
    // Once a TEST_IMAGE entry has applied, the flag stays set for all later entries.
    testImages_ = testImages_ || (applied && entry.id == DescId::TEST_IMAGE);
    // Set after the base call on every entry, so whatever visibility the base gives the two test
    // image buttons is replaced by the flag.
    for (int button : {kFirstSource + 3, kFirstSource + 4})
        ShowControl(button, testImages_);
    return applied;
}

bool CPyralSetupPage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (controlId != control::kFpnMode && controlId != control::kTestImage)
        return CPyralPage::ShowControlValue(controlId, value);
    (controlId == control::kFpnMode ? fpnMode_ : testImage_) = value;
    // Example: with fpnMode_ 0 cached and testImage 2 reported, choice is 4 and only button 1006
    // is checked.
    const int choice = ImageSourceOf(fpnMode_, testImage_);
    for (int i = 0; i < static_cast<int>(ImageSources().size()); ++i)
        SetCheck(kFirstSource + i, i == choice ? 1 : 0);
    return true;
}

int CPyralSetupPage::ImageSourceChoice() const
{
    // Returns the first checked button's offset, or -1 when none is checked.
    for (int i = 0; i < static_cast<int>(ImageSources().size()); ++i)
        if (Check(kFirstSource + i) == 1)
            return i;
    return -1;
}

// --- Gain & Offset, Exposure, Advanced --------------------------------------------------------

CPyralGainPage::CPyralGainPage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "Gain & Offset", 400, 220,
        {
            Box(1020, "Analog gain", {8, 8, 384, 46}),
            Placeholder(kAnalogGainControl, "Gain|dB", {16, 24, 368, 22}),
            Box(1022, "Numeric gain", {8, 60, 384, 70}),
            Placeholder(kNumericGainControl, "Gain", {16, 76, 368, 22}),
            CheckBox(kEnableGainCheck, "Enable  numeric gain", {16, 102, 200, 18}),
            Box(1024, "Numeric offset", {8, 136, 384, 70}),
            Placeholder(kNumericOffsetControl, "Offset", {16, 152, 368, 22}),
            CheckBox(kEnableOffsetCheck, "Enable numeric offset", {16, 178, 200, 18}),
        },
        {
            ValueBinding(DescId::ANALOG_GAIN, control::kAnalogGain, kAnalogGainControl, 1020),
            ValueBinding(DescId::NUMERIC_GAIN, control::kNumericGain, kNumericGainControl, 1022),
            ValueBinding(
                DescId::NUMERIC_OFFSET, control::kNumericOffset, kNumericOffsetControl, 1024),
            CheckBoxBinding(
                DescId::ENABLE_NUMERIC_GAIN, control::kEnableNumericGain, kEnableGainCheck),
            CheckBoxBinding(
                DescId::ENABLE_NUMERIC_OFFSET, control::kEnableNumericOffset, kEnableOffsetCheck),
        })
{
}

// Each value or list is bound with its group box id, so the box and its control belong together on
// the page.
CPyralExposurePage::CPyralExposurePage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "Exposure", 400, 170,
        {
            Box(1030, "Shutter aperture", {8, 8, 384, 46}),
            Placeholder(kShutterControl, "Shutter|\xC2\xB5s", {16, 24, 368, 22}),
            Box(1032, "Timing mode", {8, 60, 384, 50}),
            List(kTimingModeList, {16, 78, 368, 22}),
            Box(1034, "Trigger source", {8, 116, 384, 50}),
            List(kTriggerSourceList, {16, 134, 368, 22}),
        },
        {
            ValueBinding(DescId::SHUTTER_TIME, control::kShutter, kShutterControl, 1030),
            ListBinding(DescId::TIMING_MODE, control::kTimingMode, kTimingModeList, 1032),
            ListBinding(DescId::TRIGGER_SOURCE, control::kTriggerSource, kTriggerSourceList, 1034),
        })
{
}

// The two threshold values carry group 0, since they sit under their check boxes without a group
// box of their own.
CPyralAdvancedPage::CPyralAdvancedPage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "Advanced", 400, 300,
        {
            Box(1050, "ERS integration time", {8, 8, 384, 46}),
            Placeholder(kIntegrationControl, "Integration|%", {16, 24, 368, 22}),
            Box(1052, "Trigger active edge", {8, 60, 186, 50}),
            List(kTriggerEdgeList, {16, 78, 170, 22}),
            Box(1054, "Shutter active edge", {204, 60, 188, 50}),
            List(kShutterEdgeList, {212, 78, 172, 22}),
            CheckBox(kHotPixelCheck, "Hot pixel correction", {16, 124, 200, 18}),
            Placeholder(kHotThresholdControl, "Threshold", {16, 146, 368, 22}),
            CheckBox(kDeadPixelCheck, "Dead pixel correction", {16, 180, 200, 18}),
            Placeholder(kDeadThresholdControl, "Threshold", {16, 202, 368, 22}),
        },
        {
            ValueBinding(DescId::INTEG_TIME, control::kIntegration, kIntegrationControl, 1050),
            ListBinding(DescId::TRIGGER_ACTIVE_EDGE, control::kTriggerEdge, kTriggerEdgeList, 1052),
            ListBinding(DescId::SHUTTER_ACTIVE_EDGE, control::kShutterEdge, kShutterEdgeList, 1054),
            CheckBoxBinding(DescId::ENABLE_HOT_PIXEL, control::kHotPixel, kHotPixelCheck),
            ValueBinding(
                DescId::HOT_PIXEL_DETECTION, control::kHotThreshold, kHotThresholdControl, 0),
            CheckBoxBinding(DescId::ENABLE_DEAD_PIXEL, control::kDeadPixel, kDeadPixelCheck),
            ValueBinding(
                DescId::DEAD_PIXEL_DETECTION, control::kDeadThreshold, kDeadThresholdControl, 0),
        })
{
}

// --- Calibration off-line ---------------------------------------------------------------------

CPyralCalibrationPage::CPyralCalibrationPage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "Calibration off-line", 400, 200,
        {
            Box(kGroup, "FPN calibration", {8, 8, 384, 184}),
            Button(kStartButton, "Start FPN", {16, 28, 120, 26}),
            {kResultText, ControlKind::Edit, "", {16, 62, 368, 120},
                ui::style::kReadOnly | ui::style::kMultiLine, 0, {}},
        },
        {
            {DescId::CALIBRATION_OFF_LINE, Kind::Shown, 0, kStartButton, kGroup, {kResultText}, {},
                0, 0},
        })
{
}

void CPyralCalibrationPage::ShowResult(int result)
{
    // Codes -3..3 pick a string-table id; 1 and any code not listed use the default id.
    uint32_t text = 10021;
    switch (result) {
    case -3:
        text = 10019;
        break;
    case -2:
        text = 10022;
        break;
    case -1:
        text = 10020;
        break;
    case 0:
        text = 10016;
        break;
    case 2:
        text = 10017;
        break;
    case 3:
        text = 10018;
        break;
    default:
        text = 10021;
        break;
    }
    // The chosen text is loaded and placed into the message format 10014 before it fills the
    // read-only result box.
    SetText(kResultText, core::FormatString(10014, {core::LoadString(text)}));
}

void CPyralCalibrationPage::OnCommand(int id, int code)
{
    if (id == kStartButton && code == ui::cmd::kClicked) {
        // Code 1 takes the default text and is set before the calibration call, whose own result
        // then replaces it.
        ShowResult(1);
        ShowResult(Pyral().RunOfflineCalibration());
        return;
    }
    CPyralPage::OnCommand(id, code);
}

// --- ROI ------------------------------------------------------------------------------------

namespace {

// One of the four region values: name is what scripts use, axis is 0 for x and 1 for y, start
// tells a start from a size.
struct RoiValue {
    const char *name;
    DescId desc;
    ControlId control;
    int axis;
    bool start;
};

constexpr RoiValue kRoiValues[] = {
    {"ROI_X1", DescId::ROI_X1, control::kRoiStartX, 0, true},
    {"ROI_Y1", DescId::ROI_Y1, control::kRoiStartY, 1, true},
    {"ROI_SIZE_X", DescId::ROI_SIZE_X, control::kRoiSizeX, 0, false},
    {"ROI_SIZE_Y", DescId::ROI_SIZE_Y, control::kRoiSizeY, 1, false},
};

// Both lookups return nullptr when no entry matches.
const RoiValue *RoiValueOf(ControlId control)
{
    for (const RoiValue &value : kRoiValues)
        if (value.control == control)
            return &value;
    return nullptr;
}

const RoiValue *RoiValueNamed(std::string_view name)
{
    for (const RoiValue &value : kRoiValues)
        if (name == value.name)
            return &value;
    return nullptr;
}

// Binds a region value as Shown to the editor's placeholder in the region group; values reach the
// editor through ShowControlValue and leave it through OnNotify.
PageControl RoiBinding(DescId desc, ControlId control)
{
    return {desc, Kind::Shown, control, CPyralRoiPage::kEditorArea, CPyralRoiPage::kRegionGroup, {},
        {}, 0, 0};
}

} // namespace

CPyralRoiPage::CPyralRoiPage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "ROI", 400, 290,
        {
            Box(kRegionGroup, "Region of interest", {8, 8, 384, 214}),
            Placeholder(kEditorArea, "", {14, 22, 372, 196}),
            Box(kSubsamplingGroup, "Subsampling", {8, 228, 186, 50}),
            List(kSubsamplingList, {16, 246, 170, 22}),
            Box(kBinningGroup, "Binning", {204, 228, 188, 50}),
            List(kBinningList, {212, 246, 172, 22}),
        },
        {
            RoiBinding(DescId::ROI_X1, control::kRoiStartX),
            RoiBinding(DescId::ROI_Y1, control::kRoiStartY),
            RoiBinding(DescId::ROI_SIZE_X, control::kRoiSizeX),
            RoiBinding(DescId::ROI_SIZE_Y, control::kRoiSizeY),
            ListBinding(
                DescId::SUBSAMPLING, control::kSubsampling, kSubsamplingList, kSubsamplingGroup),
            ListBinding(DescId::BINING, control::kBinning, kBinningList, kBinningGroup),
        })
    , editor_(std::make_unique<controls::CRoiEditor>(host))
{
}

CPyralRoiPage::~CPyralRoiPage() = default;

void CPyralRoiPage::PreparePage()
{
    editor_->Create(kEditorArea, *this);
    CPyralPage::PreparePage();
}

bool CPyralRoiPage::ApplyDescription(const description::CControlDescription &entry)
{
    // Entries without a range, and entries that are not region values, go only to the base.
    const description::CValueRange *range = entry.Range();
    for (const RoiValue &value : kRoiValues) {
        if (value.desc != entry.id || range == nullptr)
            continue;
        controls::CRoiEditor::Range &axis = ranges_[value.axis];
        (value.start ? axis.startMin : axis.sizeMin) = std::min(range->Min, range->Max);
        (value.start ? axis.startMax : axis.sizeMax) = std::max(range->Min, range->Max);
        Init();
        // Both axes are passed each time, so the editor always holds the latest known range for x
        // and y.
        editor_->SetRanges(ranges_[0], ranges_[1]);
    }
    return CPyralPage::ApplyDescription(entry);
}

void CPyralRoiPage::Place(int axis, int32_t start, int32_t size, bool startReported)
{
    controls::CRoiEditor &e = *editor_;
    const int currentStart = axis == 0 ? e.StartX() : e.StartY();
    // An unchanged start is written only when the camera reported the start itself.
    const auto setStart = [&] {
        if (startReported || start != currentStart)
            axis == 0 ? e.SetStartX(start) : e.SetStartY(start);
    };
    const auto setSize = [&] { axis == 0 ? e.SetSizeX(size) : e.SetSizeY(size); };
    // Example: start 100 size 1900 moving to start 300 size 1700. Setting the start first would
    // briefly pair 300 with 1900, ending at 2200; setting the size first gives 100+1700, then
    // 300+1700 ends at 2000.
    if (start > currentStart) {
        setSize(); // the smaller region first, then the move
        setStart();
    } else {
        setStart();
        setSize();
    }
}

bool CPyralRoiPage::ShowControlValue(ControlId controlId, int32_t value)
{
    const RoiValue *shown = RoiValueOf(controlId);
    if (shown == nullptr)
        return CPyralPage::ShowControlValue(controlId, value);
    // The partner is the other half of the same axis: a start pairs with its size and a size with
    // its start.
    const ControlId partner = shown->axis == 0
        ? (shown->start ? control::kRoiSizeX : control::kRoiStartX)
        : (shown->start ? control::kRoiSizeY : control::kRoiStartY);
    int32_t other = 0;
    // The driver's value is tried first and the editor's current value second; with neither,
    // nothing is shown and false is returned.
    if (!Driver().GetControl(partner, other) && !ReadControlValue(partner, other))
        return false;
    // Example: kRoiSizeX 800 arrives with start x 120 known, giving Place(0, 120, 800, false).
    if (shown->start)
        Place(shown->axis, value, other, true);
    else
        Place(shown->axis, other, value, false);
    return true;
}

bool CPyralRoiPage::ReadControlValue(ControlId controlId, int32_t &value)
{
    switch (controlId) {
    case control::kRoiStartX:
        // The editor, not a dialog control, holds the four region values.
        value = editor_->StartX();
        return true;
    case control::kRoiStartY:
        value = editor_->StartY();
        return true;
    case control::kRoiSizeX:
        value = editor_->SizeX();
        return true;
    case control::kRoiSizeY:
        value = editor_->SizeY();
        return true;
    default:
        return CPyralPage::ReadControlValue(controlId, value);
    }
}

// The editor names the value the operator changed; only that one is written.
void CPyralRoiPage::OnNotify(int id, int code)
{
    if (id != kEditorArea || code != ui::notify::kValueChanged) {
        CPyralPage::OnNotify(id, code);
        return;
    }
    // Only the item the editor reports as changed is sent; any other item sends nothing.
    switch (editor_->ChangedItem()) {
    case controls::CRoiEditor::kStartX:
        Driver().SetControl(control::kRoiStartX, editor_->StartX());
        break;
    case controls::CRoiEditor::kStartY:
        Driver().SetControl(control::kRoiStartY, editor_->StartY());
        break;
    case controls::CRoiEditor::kSizeX:
        Driver().SetControl(control::kRoiSizeX, editor_->SizeX());
        break;
    case controls::CRoiEditor::kSizeY:
        Driver().SetControl(control::kRoiSizeY, editor_->SizeY());
        break;
    }
}

int CPyralRoiPage::ListOf(std::string_view name) const
{
    // Unknown names give 0, which callers treat as no list.
    if (name == "SUBSAMPLING")
        return kSubsamplingList;
    if (name == "BINING")
        return kBinningList;
    return 0;
}

std::vector<std::string> CPyralRoiPage::ControlNames() const
{
    std::vector<std::string> names;
    // The four region names are offered only while the editor area is visible; each list only
    // while its own list is visible.
    if (IsVisible(kEditorArea))
        for (const RoiValue &value : kRoiValues)
            names.emplace_back(value.name);
    for (const char *list : {"SUBSAMPLING", "BINING"})
        if (IsVisible(ListOf(list)))
            names.emplace_back(list);
    return names;
}

std::optional<std::string> CPyralRoiPage::ControlText(std::string_view name) const
{
    if (const RoiValue *value = RoiValueNamed(name)) {
        const controls::CRoiEditor &e = *editor_;
        // The editor's edit field for that value is read as text, not its number.
        const int edit = value->start ? controls::CRoiEditor::kStartEdit[value->axis]
                                      : controls::CRoiEditor::kSizeEdit[value->axis];
        return e.Text(edit);
    }
    if (const int list = ListOf(name)) {
        const int selected = Selection(list);
        // A list with no selection reads as an empty string; names neither region value nor list
        // give nullopt.
        return selected < 0 ? std::string() : ItemText(list, selected);
    }
    return std::nullopt;
}

std::string CPyralRoiPage::ChangeControl(std::string_view name, std::string_view text)
{
    if (const RoiValue *value = RoiValueNamed(name)) {
        const int edit = value->start ? controls::CRoiEditor::kStartEdit[value->axis]
                                      : controls::CRoiEditor::kSizeEdit[value->axis];
        // A disabled edit cannot take a value, so the reason is returned as text instead.
        if (!editor_->IsEnabled(edit))
            return "not available on the page now (auto center)";
        // The text goes in as typed and then leaves the edit, so the editor checks and reports it
        // as it would an operator's entry.
        editor_->UserEdited(edit, std::string(text));
        editor_->UserLeftEdit(edit);
        return {};
    }
    const int list = ListOf(name);
    if (list == 0)
        return "no such control";
    // The first item whose text matches, or whose data printed in decimal matches, is selected;
    // "2" picks an item with data 2. An empty string means success.
    for (int i = 0; i < ItemCount(list); ++i) {
        if (ItemText(list, i) == text || std::to_string(ItemData(list, i)) == text) {
            UserSelected(list, i);
            return {};
        }
    }
    return "no item \"" + std::string(text) + "\" in the list";
}

} // namespace camvoy::families::pyral
