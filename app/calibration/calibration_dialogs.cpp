/*
 * Builds two modal dialogs for the calibration page from lists of controls in code. The raw-file
 * dialog is constructed with the page's current selection and line geometry, and OnInitDialog
 * fills its controls. Browse can replace the path through the host's file dialog. On OK the dialog
 * parses the header size and copies the path, header and checked layout back into the selection
 * that Selection() returns. The adjustment dialog only displays a build's statistics, and hides
 * the gain column when the page works offset-only.
 */
#include "calibration/calibration_dialogs.h"

#include "camvoy/ui/host.h"
#include "core/message_format.h"

#include <charconv>

namespace camvoy::calibration {

namespace {

using ui::ControlKind;

// Pipe-separated filter for the host file dialog: raw files first, then all files.
constexpr const char *kRawFilter = "RAW Files (*.raw)|*.raw|All Files(*.*)|*.*||";

} // namespace

// Each entry pairs a radio id with the component count and bit depth it selects. OnInitDialog
// enables only the entries whose component count equals the page's, and checks the one whose bits
// also match the selection. For example, 1 component and 12 bits leaves 1202 to 1205 enabled and
// checks 1204.
const CRawFileDialog::Layout CRawFileDialog::kLayouts[7] = {
    {1202, "  8-bits", 1, 8},
    {1203, " 16-bits (10-bits per Component)", 1, 10},
    {1204, " 16-bits (12-bits per Component)", 1, 12},
    {1205, " 16-bits (16-bits per Component)", 1, 16},
    {1207, " 32-bits ARGB (8-bits per Component)", 3, 8},
    {1208, " 32-bits ARGB (10-bits per Component)", 3, 10},
    {1209, " 48-bits ARGB (12-bits per Component)", 3, 12},
};

CRawFileDialog::CRawFileDialog(ui::Host &host, RawFileSelection selection, uint32_t width,
    uint32_t lines, uint16_t components, bool interpolatedSource)
    : Dialog(host, kTemplateId, "Select Raw File", 330, 300)
    , selection_(std::move(selection))
    , width_(width)
    , lines_(lines)
    , components_(components)
    , interpolatedSource_(interpolatedSource)
{
    AddControl({0, ControlKind::Static, "File :", {10, 14, 40, 16}, 0, 0, {}});
    AddControl({kPathEdit, ControlKind::Edit, "", {50, 10, 236, 22}, 0, 0, {}});
    AddControl({kBrowse, ControlKind::PushButton, "...", {290, 10, 30, 22}, 0, 0, {}});
    AddControl({0, ControlKind::Static, "Header size :", {10, 44, 80, 16}, 0, 0, {}});
    AddControl({kHeaderEdit, ControlKind::Edit, "0", {94, 40, 70, 22},
        ui::style::kNumber | ui::style::kRight, 0, {}});
    AddControl({kInformation, ControlKind::Static, "", {10, 72, 150, 16}, 0, 0, {}});
    AddControl({kComponents, ControlKind::Static, "", {170, 72, 150, 16}, 0, 0, {}});
    AddControl({kLayoutGroup, ControlKind::GroupBox, "Pixel format", {10, 94, 310, 158}, 0, 0, {}});
    // The seven radio buttons stack 19 units apart from y 112, so the last starts at 226 and ends
    // at 244, inside the group box that runs to 252.
    int y = 112;
    for (const Layout &layout : kLayouts) {
        // Only the first radio carries the group style, so all seven start as one group.
        AddControl({layout.radio, ControlKind::RadioButton, layout.text, {20, y, 290, 18},
            layout.radio == kLayouts[0].radio ? ui::style::kGroup : 0u, 0, {}});
        y += 19;
    }
    AddControl(
        {kInterpolationWarning, ControlKind::Static, "Warning : File must not be interpolated",
            {10, 258, 200, 32}, ui::style::kMultiLine, 0, {}});
    AddControl(
        {ui::kIdOk, ControlKind::PushButton, "OK", {214, 262, 50, 24}, ui::style::kDefault, 0, {}});
    AddControl({ui::kIdCancel, ControlKind::PushButton, "Cancel", {270, 262, 50, 24}, 0, 0, {}});
}

void CRawFileDialog::OnInitDialog()
{
    SetText(kPathEdit, selection_.path);
    SetInt(kHeaderEdit, selection_.headerSize);
    // A single-line source shows only its width, through string 10008. With two or more lines the
    // text is width x lines, e.g. "2048 x 512".
    SetText(kInformation,
        lines_ < 2 ? core::FormatString(10008, {static_cast<int64_t>(width_)})
                   : std::to_string(width_) + " x " + std::to_string(lines_));
    SetText(kComponents, core::FormatString(10007, {static_cast<int64_t>(components_)}));
    for (const Layout &layout : kLayouts) {
        Enable(layout.radio, layout.components == components_);
        SetCheck(layout.radio,
            layout.components == components_ && layout.bits == selection_.bits ? 1 : 0);
    }
    Show(kInterpolationWarning, interpolatedSource_);
}

void CRawFileDialog::OnCommand(int id, int code)
{
    // Only a click on the browse button does anything here.
    if (id != kBrowse || code != ui::cmd::kClicked)
        return;
    ui::FileDialogRequest request;
    request.initialPath = Text(kPathEdit);
    request.filter = kRawFilter;
    request.mustExist = true;
    // A cancelled file dialog gives no value and leaves the typed path in place; the chosen file
    // must exist.
    if (const std::optional<std::string> path = GetHost().FileDialog(request))
        SetText(kPathEdit, *path);
}

bool CRawFileDialog::OnOk()
{
    const std::string header = Text(kHeaderEdit);
    uint32_t headerSize = 0;
    // The whole text must be an unsigned decimal that fits 32 bits. "", "-1" and "12a" all fail,
    // beep and keep the dialog open with focus on the field.
    const auto [end, error]
        = std::from_chars(header.data(), header.data() + header.size(), headerSize);
    if (error != std::errc() || end != header.data() + header.size()) {
        GetHost().Beep();
        SetFocus(kHeaderEdit);
        return false;
    }
    selection_.path = Text(kPathEdit);
    selection_.headerSize = headerSize;
    // Falls back to the page's component count. The loop below then takes the component count and
    // bits of the checked radio; when none is checked, the opening bits stay.
    selection_.components = components_;
    for (const Layout &layout : kLayouts) {
        if (Check(layout.radio) == 1) {
            selection_.components = layout.components;
            selection_.bits = layout.bits;
        }
    }
    return true;
}

CAdjustmentDialog::CAdjustmentDialog(ui::Host &host, const tFFCOut &statistics, bool offsetOnly)
    : Dialog(host, kTemplateId, "Calibration adjustement", 300, 170)
    , statistics_(statistics)
    , offsetOnly_(offsetOnly)
{
    // The label y values also set the rows of the edit boxes below; each label sits 3 units lower
    // so its text lines up with its edit box.
    const struct {
        int id;
        const char *text;
        int y;
    } labels[] = {{kMaxLabel, "Max", 36}, {kAverageLabel, "Average", 66}, {kMinLabel, "Min", 96}};
    for (const auto &label : labels)
        AddControl(
            {label.id, ControlKind::Static, label.text, {10, label.y + 3, 60, 16}, 0, 0, {}});
    const struct {
        int group;
        const char *caption;
        int x;
        int ids[3];
    } columns[] = {{kGroupA, "Coeff A", 76, {kMaxA, kAverageA, kMinA}},
        {kGroupB, "Coeff B", 186, {kMaxB, kAverageB, kMinB}}};
    for (const auto &column : columns) {
        AddControl({column.group, ControlKind::GroupBox, column.caption, {column.x, 10, 104, 120},
            0, 0, {}});
        // The row index picks both the edit id from the column and the y of the matching label, so
        // ids must follow the Max, Average, Min order of the labels.
        for (int row = 0; row < 3; ++row)
            AddControl(
                {column.ids[row], ControlKind::Edit, "", {column.x + 12, labels[row].y, 80, 22},
                    ui::style::kReadOnly | ui::style::kRight, 0, {}});
    }
    AddControl(
        {ui::kIdOk, ControlKind::PushButton, "OK", {125, 138, 50, 24}, ui::style::kDefault, 0, {}});
}

void CAdjustmentDialog::OnInitDialog()
{
    // Coeff A shows the response statistics and Coeff B the valid dark levels, both from the copy
    // taken at construction.
    SetInt(kMaxA, statistics_.responseMax);
    SetInt(kAverageA, statistics_.responseMean);
    SetInt(kMinA, statistics_.responseMin);
    SetInt(kMaxB, statistics_.validDarkMax);
    SetInt(kAverageB, statistics_.validDarkMean);
    SetInt(kMinB, statistics_.validDarkMin);
    // In offset-only mode the whole Coeff A column and the row labels are hidden, leaving only the
    // Coeff B group with its values.
    if (offsetOnly_) {
        for (int id : {kGroupA, kMaxA, kAverageA, kMinA, kMaxLabel, kAverageLabel, kMinLabel})
            Show(id, false);
    }
}

} // namespace camvoy::calibration
