/*
 * Implements a composite control that edits a sensor region on each axis as a start, a size and a
 * derived stop equal to start + size - 1. BuildTemplate lays out captions, edits, spins and
 * sliders, a check box, and two read-only edits that draw the sensor frame and the region. Create
 * puts this dialog into a page in place of a placeholder. Operator input arrives through
 * OnCommand, OnScroll and OnOk and funnels into SetStart and SetSize. Those update axes_, rewrite
 * the other controls through Refresh, notify the page and move the region rectangle through
 * Redraw. lastStart and lastSize suppress work when a control reports an unchanged value.
 */
#include "controls/roi_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace camvoy::controls {

namespace {

using ui::ControlKind;

constexpr int kRegion = 1142; // the region drawn inside the frame
constexpr int kWidth = 372;
constexpr int kHeight = 196;
// The frame and region edits both start with this rectangle; Redraw later shrinks the region edit
// within it.
constexpr ui::Rect kFrameRect {236, 8, 112, 112};
constexpr ui::Rgb kSensorColour {40, 40, 40};
constexpr ui::Rgb kRegionColour {120, 200, 255};

constexpr const char *kCaptions[3][2]
    = {{"X start", "Y start"}, {"X stop", "Y stop"}, {"X size", "Y size"}};

} // namespace

CRoiEditor::CRoiEditor(ui::Host &host)
    : ui::Dialog(host, kTemplateId, "", kWidth, kHeight)
{
    BuildTemplate();
}

void CRoiEditor::BuildTemplate()
{
    // Per-row arrays of the id pairs, indexed [row][axis]. One loop places the start, stop and
    // size rows for X in the column at x 8 and for Y in the column at x 120, with rows at y 8, 36
    // and 64.
    const int *edits[3] = {kStartEdit, kStopEdit, kSizeEdit};
    const int *spins[3] = {kStartSpin, kStopSpin, kSizeSpin};
    const int *captions[3] = {kStartCaption, kStopCaption, kSizeCaption};
    for (int axis = 0; axis < 2; ++axis) {
        for (int row = 0; row < 3; ++row) {
            const int x = 8 + axis * 112;
            const int y = 8 + row * 28;
            AddControl({captions[row][axis], ControlKind::Static, kCaptions[row][axis],
                {x, y + 3, 44, 18}, 0, 0, {}});
            AddControl({edits[row][axis], ControlKind::Edit, "0", {x + 46, y, 44, 22},
                ui::style::kRight, 0, {}});
            AddControl({spins[row][axis], ControlKind::Spin, "", {x + 90, y, 14, 22}, 0,
                edits[row][axis], {}});
        }
    }
    AddControl({kStartSlider[0], ControlKind::Slider, "", {8, 96, 216, 22}, 0, 0, {}});
    AddControl({kSizeSlider[0], ControlKind::Slider, "", {8, 122, 216, 22}, 0, 0, {}});
    AddControl(
        {kStartSlider[1], ControlKind::Slider, "", {352, 8, 8, 112}, ui::style::kVertical, 0, {}});
    AddControl(
        {kSizeSlider[1], ControlKind::Slider, "", {362, 8, 8, 112}, ui::style::kVertical, 0, {}});
    AddControl({kAutoCenter, ControlKind::CheckBox, "Auto center", {8, 154, 120, 18}, 0, 0, {}});
    // Two empty read-only edits: the toolkits fill an edit with its window colour.
    AddControl({kFrame, ControlKind::Edit, "", kFrameRect, ui::style::kReadOnly, 0, {}});
    AddControl({kRegion, ControlKind::Edit, "", kFrameRect, ui::style::kReadOnly, 0, {}});
    SetColours(kFrame, kSensorColour, kSensorColour);
    SetColours(kRegion, kRegionColour, kRegionColour);
}

// Returns false and changes nothing when the page has no control with that id. Otherwise a custom
// control with the same id and rectangle replaces the placeholder, and this dialog becomes its
// child. Init runs before ApplyRanges and Refresh, which set the ranges and texts of this dialog's
// controls.
bool CRoiEditor::Create(int placeholderId, ui::Dialog &page)
{
    const ui::Control *placeholder = page.Find(placeholderId);
    if (placeholder == nullptr)
        return false;
    const ui::Rect rect = placeholder->tmpl.rect;
    page.RemoveControl(placeholderId);
    page.AddControl({placeholderId, ControlKind::Custom, "", rect, 0, 0, kClassName});
    page.SetChild(placeholderId, this);
    SetParent(&page, placeholderId);
    Init();
    ApplyRanges();
    Refresh();
    return true;
}

// Only the control ranges change here; start and size keep their values.
void CRoiEditor::SetRanges(const Range &x, const Range &y)
{
    axes_[0].range = x;
    axes_[1].range = y;
    ApplyRanges();
    Redraw();
}

void CRoiEditor::ApplyRanges()
{
    for (int axis = 0; axis < 2; ++axis) {
        const Range &r = axes_[axis].range;
        SetRange(kStartSlider[axis], r.startMin, r.startMax);
        SetRange(kStartSpin[axis], r.startMin, r.startMax);
        SetRange(kSizeSlider[axis], r.sizeMin, r.sizeMax);
        SetRange(kSizeSpin[axis], r.sizeMin, r.sizeMax);
        // The stop spin spans from start + size - 1 at the smallest values to the largest. For
        // example, startMin 0, sizeMin 1 and sizeMax 1920 give a range of 0..1919.
        SetRange(kStopSpin[axis], r.startMin + r.sizeMin - 1, r.sizeMax + r.startMin - 1);
    }
}

// 2.6 gives ceil(2.1) = 3, and -2.6 gives floor(-2.1) = -3.
int CRoiEditor::RoundHalfTowardZero(double value)
{
    return static_cast<int>(value >= 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// Sets each value together with its last-seen copy, so a control that echoes these values back is
// ignored. The sliders are moved here because Refresh updates only edits and spins. Centring goes
// through SetStart with notification on, so a start that moves is still reported to the page.
void CRoiEditor::SetRegion(int startX, int startY, int sizeX, int sizeY)
{
    const int starts[2] = {startX, startY};
    const int sizes[2] = {sizeX, sizeY};
    for (int axis = 0; axis < 2; ++axis) {
        Axis &a = axes_[axis];
        a.start = a.lastStart = starts[axis];
        a.size = a.lastSize = sizes[axis];
        SetPosition(kStartSlider[axis], a.start);
        SetPosition(kSizeSlider[axis], a.size);
    }
    Refresh();
    if (autoCenter_) {
        Centre(0);
        Centre(1);
    } else {
        Redraw();
    }
}

// A value equal to lastStart returns at once. fromSlider skips moving the slider that the operator
// is dragging. The start is not range-checked here.
void CRoiEditor::SetStart(int axis, int value, bool notify, bool fromSlider)
{
    Axis &a = axes_[axis];
    if (value == a.lastStart)
        return;
    a.start = a.lastStart = value;
    if (!fromSlider)
        SetPosition(kStartSlider[axis], value);
    Refresh();
    if (notify)
        Notify(axis == 0 ? kStartX : kStartY);
    // A start that pushes the region past sizeMax reduces the size, which is also notified. For
    // example, sizeMax 1920, size 1000 and start 1200 give a size of 720.
    if (a.start + a.size > a.range.sizeMax)
        SetSize(axis, a.range.sizeMax - a.start, true, false, false);
    else
        Redraw();
}

// `forced` runs the update even when the value equals lastSize. A size that does not fit leaves
// axes_ unchanged, and Refresh puts the edits and spins back to the stored values. With auto
// centre on, a new size re-centres the start, which may send a second notification.
void CRoiEditor::SetSize(int axis, int value, bool notify, bool forced, bool fromSlider)
{
    Axis &a = axes_[axis];
    if (value == a.lastSize && !forced)
        return;
    if (a.start + value > a.range.sizeMax) {
        // It does not fit: the slider goes back to the largest size that does.
        if (fromSlider)
            SetPosition(kSizeSlider[axis], a.range.sizeMax - a.start);
        Refresh();
        return;
    }
    a.size = a.lastSize = value;
    if (!fromSlider)
        SetPosition(kSizeSlider[axis], value);
    Refresh();
    if (notify)
        Notify(axis == 0 ? kSizeX : kSizeY);
    Redraw();
    if (autoCenter_)
        Centre(axis);
}

// Centres within the unused extent, rounding half toward zero: sizeMax 1920 and size 1397 give
// 261.5, which becomes 261. It goes through SetStart with notification on.
void CRoiEditor::Centre(int axis)
{
    const Axis &a = axes_[axis];
    SetStart(axis, RoundHalfTowardZero((a.range.sizeMax - a.size) * 0.5), true, false);
}

void CRoiEditor::CameraStart(int axis, int value)
{
    // notify is false, so the camera's own value is not reported back as an operator change.
    SetStart(axis, value, false, false);
    SetAutoCenter(false); // the camera's start overrides centring
}

// Also sets the check box, so a change made from code, as in CameraStart, shows on screen.
void CRoiEditor::SetAutoCenter(bool on)
{
    autoCenter_ = on;
    SetCheck(kAutoCenter, on ? 1 : 0);
    EnableStartAndStop();
    if (on) {
        Centre(0);
        Centre(1);
    }
}

// While centring, the start and stop follow the size and are not the operator's.
void CRoiEditor::EnableStartAndStop()
{
    // Start and stop controls are usable only when the editor is enabled and not centring; the
    // size controls follow EnableEditor alone.
    const bool free = enabled_ && !autoCenter_;
    for (int axis = 0; axis < 2; ++axis)
        for (int id : {kStartEdit[axis], kStartSpin[axis], kStartSlider[axis], kStartCaption[axis],
                 kStopEdit[axis], kStopSpin[axis], kStopCaption[axis]})
            Enable(id, free);
}

void CRoiEditor::EnableEditor(bool enable)
{
    enabled_ = enable;
    // Every control is enabled first; EnableStartAndStop then disables start and stop again while
    // centring, so this order matters.
    for (const auto &control : Controls())
        Enable(control->tmpl.id, enable);
    EnableStartAndStop();
}

// Only leading spaces are skipped. from_chars accepts a leading minus but not a plus, and it
// ignores text after the digits, so " 12px" gives 12. Text out of int range fails.
bool CRoiEditor::EditNumber(int id, int &value) const
{
    const std::string text = Text(id);
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin != end && *begin == ' ')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop != begin;
}

// A typed start outside the start range would give a negative size: it is kept in range.
void CRoiEditor::TypedStart(int axis)
{
    int value = 0;
    // Text with no number just restores the edit from the stored start.
    if (!EditNumber(kStartEdit[axis], value)) {
        Refresh();
        return;
    }
    const Range &r = axes_[axis].range;
    // std::max keeps clamp's low bound no higher than its high bound when startMax is below
    // startMin. With a range of 0..1000, a typed 1500 becomes 1000.
    SetStart(axis, std::clamp(value, r.startMin, std::max(r.startMin, r.startMax)), true, false);
    Refresh();
}

void CRoiEditor::TypedSize(int axis)
{
    Axis &a = axes_[axis];
    int value = 0;
    // Refresh rewrites the edit, so stray text is replaced by the stored size.
    if (!EditNumber(kSizeEdit[axis], value) || value == a.lastSize) {
        Refresh();
        return;
    }
    // The size is cut to the room left: start 200, sizeMax 1920 and a typed 1800 give 1720. It is
    // then raised to sizeMin. If sizeMin itself does not fit, SetSize leaves the size as it was.
    if (a.start + value > a.range.sizeMax)
        value = a.range.sizeMax - a.start;
    value = std::max(value, a.range.sizeMin); // a region is never empty
    SetPosition(kSizeSpin[axis], value);
    SetSize(axis, value, true, false, false);
    Refresh();
}

void CRoiEditor::TypedStop(int axis)
{
    const Axis &a = axes_[axis];
    int value = 0;
    if (!EditNumber(kStopEdit[axis], value) || value == Stop(axis)) {
        Refresh();
        return;
    }
    // Converts the stop to a size: a stop of 999 with start 200 gives 800, clamped to the size
    // range. SetSize still refuses a size that runs past sizeMax.
    const int size = std::clamp(value - a.start + 1, a.range.sizeMin, a.range.sizeMax);
    SetSize(axis, size, true, true, false);
    Refresh();
}

void CRoiEditor::SpunStop(int axis, int position)
{
    const Axis &a = axes_[axis];
    if (position == Stop(axis))
        return;
    // A position below the smallest stop gives sizeMin. A position up to sizeMax - 1 gives the
    // size that reaches it, for example start 200 and position 500 give 301. Beyond that, the size
    // is sizeMax, which SetSize refuses unless start is 0.
    int size = a.range.sizeMax;
    if (position < a.start + a.range.sizeMin - 1)
        size = a.range.sizeMin;
    else if (position <= a.range.sizeMax - 1)
        size = position + 1 - a.start;
    SetSize(axis, size, true, true, false);
}

// A click on the check box toggles auto centre. Edits are applied only when they lose focus, not
// on each keystroke.
void CRoiEditor::OnCommand(int id, int code)
{
    if (id == kAutoCenter && code == ui::cmd::kClicked) {
        SetAutoCenter(!autoCenter_);
        return;
    }
    if (code != ui::cmd::kKillFocus)
        return;
    for (int axis = 0; axis < 2; ++axis) {
        if (id == kStartEdit[axis])
            TypedStart(axis);
        else if (id == kSizeEdit[axis])
            TypedSize(axis);
        else if (id == kStopEdit[axis])
            TypedStop(axis);
    }
}

void CRoiEditor::OnScroll(int id, ui::ScrollCode code, int position)
{
    // EndScroll changes nothing; every other scroll code applies `position` to the matching value.
    if (code == ui::ScrollCode::EndScroll)
        return;
    for (int axis = 0; axis < 2; ++axis) {
        if (id == kStartSlider[axis])
            SetStart(axis, position, true, true);
        else if (id == kStartSpin[axis])
            SetStart(axis, position, true, false);
        else if (id == kSizeSlider[axis])
            SetSize(axis, position, true, false, true);
        else if (id == kSizeSpin[axis])
            SetSize(axis, position, true, false, false);
        else if (id == kStopSpin[axis])
            SpunStop(axis, position);
    }
}

// Enter applies the edit that has the focus, as leaving it does.
bool CRoiEditor::OnOk()
{
    // Runs all three Typed handlers for each axis. Each handler ends in Refresh, which rewrites
    // every edit from axes_.
    for (int axis = 0; axis < 2; ++axis) {
        TypedStart(axis);
        TypedSize(axis);
        TypedStop(axis);
    }
    return false;
}

// Writes the stored values into all edits and spins, replacing text that was typed but not yet
// applied. Sliders are not touched here; SetStart, SetSize and SetRegion move them.
void CRoiEditor::Refresh()
{
    for (int axis = 0; axis < 2; ++axis) {
        const Axis &a = axes_[axis];
        SetText(kStartEdit[axis], std::to_string(a.start));
        SetText(kSizeEdit[axis], std::to_string(a.size));
        SetText(kStopEdit[axis], std::to_string(Stop(axis)));
        SetPosition(kStartSpin[axis], a.start);
        SetPosition(kSizeSpin[axis], a.size);
        SetPosition(kStopSpin[axis], Stop(axis));
    }
}

// Maps sensor positions to pixels. extent is the span of possible starts plus the smallest size.
// For example, startMin 0, startMax 1919 and sizeMin 1 give 1920. With a frame width of 112, start
// 261 and size 1397 give edges 261·112/1920 = 15.2 → 15 and 1658·112/1920 = 96.7 → 97, a width of
// 82.
ui::Rect CRoiEditor::RegionRect(const ui::Rect &frame) const
{
    int edges[2][2] = {};
    const int lengths[2] = {frame.width, frame.height};
    for (int axis = 0; axis < 2; ++axis) {
        const Axis &a = axes_[axis];
        const double extent = a.range.startMax + a.range.sizeMin - a.range.startMin;
        // A non-positive extent would divide by zero or flip the scale, so an empty rectangle at
        // the frame's corner is returned instead.
        if (extent <= 0)
            return {frame.x, frame.y, 0, 0};
        const double scale = lengths[axis] / extent;
        edges[axis][0] = RoundHalfTowardZero((a.start - a.range.startMin) * scale);
        edges[axis][1] = RoundHalfTowardZero((a.start + a.size - a.range.startMin) * scale);
    }
    return {frame.x + edges[0][0], frame.y + edges[1][0], edges[0][1] - edges[0][0],
        edges[1][1] - edges[1][0]};
}

void CRoiEditor::Redraw()
{
    const ui::Rect region = RegionRect(kFrameRect);
    // Drawn only where it lies inside the frame.
    const int left = std::clamp(region.x, kFrameRect.x, kFrameRect.x + kFrameRect.width);
    const int top = std::clamp(region.y, kFrameRect.y, kFrameRect.y + kFrameRect.height);
    const int right
        = std::clamp(region.x + region.width, kFrameRect.x, kFrameRect.x + kFrameRect.width);
    const int bottom
        = std::clamp(region.y + region.height, kFrameRect.y, kFrameRect.y + kFrameRect.height);
    // max(0, …) keeps the width and height from going negative.
    MoveControl(kRegion, {left, top, std::max(0, right - left), std::max(0, bottom - top)});
}

// changed_ is set before NotifyParent, so the page can read ChangedItem() while it handles the
// notification.
void CRoiEditor::Notify(Item item)
{
    changed_ = item;
    NotifyParent(ui::notify::kValueChanged);
}

} // namespace camvoy::controls
