/*
 * Implements the dialog model: controls are owned in insertion order and looked up by id, setters
 * change one control's state and report it to the observer, and the User* entry points apply an
 * operator's action to the state without reporting it, then raise OnCommand, OnNotify or OnScroll.
 * Template changes (add, remove, move, resize) raise ControlsChanged, while state setters go
 * through Update, which ignores unknown ids and raises ControlChanged. Both SetCheck and
 * UserClicked call CheckRadioInGroup to clear the other radio buttons of a group. Timers go to the
 * Host, which is also told first when the dialog is destroyed.
 */
#include "camvoy/ui/dialog.h"

#include "camvoy/ui/host.h"

#include <algorithm>

namespace camvoy::ui {

Dialog::Dialog(Host &host, int templateId, std::string caption, int width, int height)
    : host_(host)
    , templateId_(templateId)
    , caption_(std::move(caption))
    , width_(width)
    , height_(height)
{
}

Dialog::~Dialog()
{
    // The host drops the dialog before the observer is told to forget it. Both calls run after the
    // derived part is gone, so no override of a subclass is reached from here.
    host_.ForgetDialog(*this);
    if (observer_)
        observer_->DialogDestroyed();
}

void Dialog::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    if (observer_)
        observer_->CaptionChanged();
}

void Dialog::SetSize(int width, int height)
{
    width_ = width;
    height_ = height;
    if (observer_)
        observer_->ControlsChanged();
}

Control &Dialog::AddControl(ControlTemplate tmpl)
{
    auto control = std::make_unique<Control>();
    // The live text starts as the template caption, copied before the template is moved away.
    control->state.text = tmpl.caption;
    control->tmpl = std::move(tmpl);
    controls_.push_back(std::move(control));
    if (observer_)
        observer_->ControlsChanged();
    // The reference stays valid as the vector grows, because each control lives in its own
    // unique_ptr, but it dies with RemoveControl.
    return *controls_.back();
}

bool Dialog::RemoveControl(int id)
{
    // With duplicate ids only the first match goes; an unknown id returns false without notifying.
    auto it = std::find_if(controls_.begin(), controls_.end(),
        [id](const auto &control) { return control->tmpl.id == id; });
    if (it == controls_.end())
        return false;
    controls_.erase(it);
    if (observer_)
        observer_->ControlsChanged();
    return true;
}

bool Dialog::MoveControl(int id, Rect rect)
{
    Control *control = Find(id);
    if (!control)
        return false;
    control->tmpl.rect = rect;
    if (observer_)
        observer_->ControlsChanged();
    return true;
}

Control *Dialog::Find(int id)
{
    // Linear search in insertion order; with duplicate ids the first control wins.
    for (auto &control : controls_)
        if (control->tmpl.id == id)
            return control.get();
    return nullptr;
}

const Control *Dialog::Find(int id) const
{
    return const_cast<Dialog *>(this)->Find(id);
}

void Dialog::Changed(int id)
{
    if (observer_)
        observer_->ControlChanged(id);
}

// Setters on an unknown id do nothing, as a window call on a missing control would.
template<typename Change> void Dialog::Update(int id, Change change)
{
    if (Control *control = Find(id)) {
        change(control->state);
        // Raised once per call even when the new value equals the old one.
        Changed(id);
    }
}

void Dialog::SetText(int id, std::string text)
{
    Update(id, [&](ControlState &s) { s.text = std::move(text); });
}

std::string Dialog::Text(int id) const
{
    const Control *c = Find(id);
    return c ? c->state.text : std::string();
}

void Dialog::SetInt(int id, long long value)
{
    // For example, -42 becomes the text "-42", and the observer is notified through SetText.
    SetText(id, std::to_string(value));
}

void Dialog::SetCheck(int id, int check)
{
    Update(id, [&](ControlState &s) { s.check = check; });
    // Only setting a radio button to 1 clears its group; clearing it or setting 2 leaves the other
    // buttons alone. The observer hears about this button before each sibling it clears.
    if (check == 1)
        if (const Control *c = Find(id); c && c->tmpl.kind == ControlKind::RadioButton)
            CheckRadioInGroup(id);
}

int Dialog::Check(int id) const
{
    const Control *c = Find(id);
    return c ? c->state.check : 0;
}

void Dialog::Enable(int id, bool enabled)
{
    Update(id, [&](ControlState &s) { s.enabled = enabled; });
}

bool Dialog::IsEnabled(int id) const
{
    const Control *c = Find(id);
    return c && c->state.enabled;
}

void Dialog::Show(int id, bool visible)
{
    Update(id, [&](ControlState &s) { s.visible = visible; });
}

bool Dialog::IsVisible(int id) const
{
    const Control *c = Find(id);
    return c && c->state.visible;
}

void Dialog::SetToolTip(int id, std::string text)
{
    Update(id, [&](ControlState &s) { s.toolTip = std::move(text); });
}

void Dialog::SetPicture(int id, std::string name)
{
    Update(id, [&](ControlState &s) { s.picture = std::move(name); });
}

void Dialog::SetTextColour(int id, std::optional<Rgb> colour)
{
    Update(id, [&](ControlState &s) { s.textColour = colour; });
}

void Dialog::SetColours(int id, std::optional<Rgb> window, std::optional<Rgb> face)
{
    Update(id, [&](ControlState &s) {
        s.windowColour = window;
        s.faceColour = face;
    });
}

void Dialog::SetItems(int id, std::vector<ListItem> items)
{
    Update(id, [&](ControlState &s) {
        s.items = std::move(items);
        s.selection = -1;
    });
}

int Dialog::AddItem(int id, std::string text, int64_t data)
{
    Control *c = Find(id);
    if (!c)
        return -1;
    auto &items = c->state.items;
    auto at = items.end();
    // upper_bound puts a new text after equal ones: with "a","c", adding "b" gives index 1, and
    // adding "c" gives index 2. Unsorted lists append.
    if (c->tmpl.style & style::kSorted)
        at = std::upper_bound(items.begin(), items.end(), text,
            [](const std::string &t, const ListItem &item) { return t < item.text; });
    int index = static_cast<int>(at - items.begin());
    items.insert(at, ListItem {std::move(text), data});
    // A selection at or after the insertion point moves down one so it keeps naming the same item;
    // -1 stays -1.
    if (c->state.selection >= index)
        ++c->state.selection;
    Changed(id);
    return index;
}

int Dialog::ItemCount(int id) const
{
    const Control *c = Find(id);
    if (!c)
        return 0;
    // A list view counts its rows, every other kind its items, so a tree view counts 0 here.
    if (c->tmpl.kind == ControlKind::ListView)
        return static_cast<int>(c->state.rows.size());
    return static_cast<int>(c->state.items.size());
}

int64_t Dialog::ItemData(int id, int index) const
{
    const Control *c = Find(id);
    if (!c || index < 0)
        return 0;
    if (c->tmpl.kind == ControlKind::ListView)
        return static_cast<size_t>(index) < c->state.rows.size() ? c->state.rows[index].data : 0;
    return static_cast<size_t>(index) < c->state.items.size() ? c->state.items[index].data : 0;
}

std::string Dialog::ItemText(int id, int index) const
{
    const Control *c = Find(id);
    // Reads items only, so list view rows always give an empty string.
    if (!c || index < 0 || static_cast<size_t>(index) >= c->state.items.size())
        return {};
    return c->state.items[index].text;
}

int Dialog::FindItemData(int id, int64_t data) const
{
    const Control *c = Find(id);
    if (!c)
        return -1;
    const auto &items = c->state.items;
    auto it = std::find_if(
        items.begin(), items.end(), [data](const ListItem &item) { return item.data == data; });
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void Dialog::SetSelection(int id, int index)
{
    const Control *c = Find(id);
    if (!c)
        return;
    // A tree selection is a handle, not an index, so count is index+1 and any value from -1 up
    // passes. For example, handle 7 gives count 8 and stays 7. For other kinds an index past the
    // end or below -1 becomes -1, e.g. 5 in a three-item list.
    int count = c->tmpl.kind == ControlKind::TreeView ? index + 1 : ItemCount(id);
    if (index < -1 || index >= count)
        index = -1;
    Update(id, [&](ControlState &s) { s.selection = index; });
}

int Dialog::Selection(int id) const
{
    const Control *c = Find(id);
    return c ? c->state.selection : -1;
}

void Dialog::SetRange(int id, int minimum, int maximum)
{
    Update(id, [&](ControlState &s) {
        s.minimum = minimum;
        s.maximum = maximum;
        // min and max keep std::clamp's bounds ordered for an upside-down range: with minimum 100
        // and maximum 0, position 150 becomes 100.
        s.position = std::clamp(s.position, std::min(minimum, maximum), std::max(minimum, maximum));
    });
}

void Dialog::SetPosition(int id, int position)
{
    Update(id, [&](ControlState &s) {
        s.position
            = std::clamp(position, std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
    });
}

int Dialog::Position(int id) const
{
    const Control *c = Find(id);
    return c ? c->state.position : 0;
}

void Dialog::SetColumns(int id, std::vector<ListColumn> columns)
{
    Update(id, [&](ControlState &s) { s.columns = std::move(columns); });
}

void Dialog::SetRows(int id, std::vector<ListRow> rows)
{
    Update(id, [&](ControlState &s) {
        s.rows = std::move(rows);
        s.selection = -1;
    });
}

void Dialog::SetRowChecked(int id, int row, bool checked)
{
    Control *c = Find(id);
    // A row outside the list is ignored without notifying.
    if (!c || row < 0 || static_cast<size_t>(row) >= c->state.rows.size())
        return;
    c->state.rows[row].checked = checked;
    Changed(id);
}

void Dialog::SetTree(int id, std::vector<TreeItem> items)
{
    Update(id, [&](ControlState &s) {
        s.tree = std::move(items);
        // 0 means no tree item is selected, since handles are never 0.
        s.selection = 0;
    });
}

const TreeItem *Dialog::FindTreeItem(int id, int handle) const
{
    const Control *c = Find(id);
    if (!c)
        return nullptr;
    for (const TreeItem &item : c->state.tree)
        if (item.handle == handle)
            return &item;
    return nullptr;
}

void Dialog::SetChild(int id, Dialog *child)
{
    Update(id, [&](ControlState &s) { s.child = child; });
}

void Dialog::SetFocus(int id)
{
    // Only the observer hears this; no state records which control has the focus.
    if (observer_)
        observer_->FocusRequested(id);
}

void Dialog::SetParent(Dialog *parent, int idInParent)
{
    parent_ = parent;
    idInParent_ = idInParent;
}

void Dialog::NotifyParent(int code)
{
    // The parent sees the child's code as a notification from the placeholder control that holds
    // the child.
    if (parent_)
        parent_->OnNotify(idInParent_, code);
}

void Dialog::Init()
{
    // Repeated calls do nothing, so OnInitDialog runs once per object, even across Reopen.
    if (initialised_)
        return;
    initialised_ = true;
    OnInitDialog();
}

void Dialog::EndDialog(int result)
{
    // Nothing checks ended_, so a second call overwrites the result and notifies again.
    ended_ = true;
    result_ = result;
    if (observer_)
        observer_->DialogEnded(result);
}

void Dialog::Reopen()
{
    // The observer is not told about a reopen.
    ended_ = false;
    result_ = 0;
}

void Dialog::SetTimer(int timerId, unsigned milliseconds)
{
    host_.SetTimer(*this, timerId, milliseconds);
}

void Dialog::KillTimer(int timerId)
{
    host_.KillTimer(*this, timerId);
}

// Radio buttons form a group from one marked kGroup (or the first of a run) through the
// radio buttons that follow it directly.
void Dialog::CheckRadioInGroup(int id)
{
    // Callers pass only an id that exists, so at indexes the button just checked.
    size_t at = 0;
    while (at < controls_.size() && controls_[at]->tmpl.id != id)
        ++at;
    size_t first = at;
    // Walks back while the current button lacks kGroup and a radio button precedes it. For
    // example, with R1 (kGroup), R2, R3 and then an edit, checking R3 moves first from 2 to 0.
    while (first > 0 && !(controls_[first]->tmpl.style & style::kGroup)
        && controls_[first - 1]->tmpl.kind == ControlKind::RadioButton)
        --first;
    for (size_t i = first; i < controls_.size(); ++i) {
        Control &c = *controls_[i];
        // The group ends at the first non-radio control or at the next button marked kGroup.
        if (c.tmpl.kind != ControlKind::RadioButton
            || (i > first && (c.tmpl.style & style::kGroup)))
            break;
        // The checked button keeps its state, and only buttons actually cleared notify the
        // observer.
        if (i != at && c.state.check != 0) {
            c.state.check = 0;
            Changed(c.tmpl.id);
        }
    }
}

void Dialog::UserClicked(int id)
{
    Control *c = Find(id);
    // A disabled control swallows the click, but an id with no control still goes on, so kIdOk and
    // kIdCancel work without buttons.
    if (c && !c->state.enabled)
        return;
    if (c && c->tmpl.kind == ControlKind::CheckBox)
        c->state.check = c->state.check == 1 ? 0 : 1;
    if (c && c->tmpl.kind == ControlKind::RadioButton) {
        c->state.check = 1;
        CheckRadioInGroup(id);
    }
    if (id == kIdOk) {
        if (OnOk())
            EndDialog(kIdOk);
        // OK and Cancel never reach OnCommand; the hooks decide whether the dialog ends.
        return;
    }
    if (id == kIdCancel) {
        if (OnCancel())
            EndDialog(kIdCancel);
        return;
    }
    OnCommand(id, cmd::kClicked);
}

void Dialog::UserEdited(int id, const std::string &text)
{
    Control *c = Find(id);
    // An unchanged text raises no kChange, so echoing a value back does not fire twice.
    if (!c || c->state.text == text)
        return;
    c->state.text = text;
    OnCommand(id, cmd::kChange);
}

void Dialog::UserLeftEdit(int id)
{
    OnCommand(id, cmd::kKillFocus);
}

void Dialog::UserSelected(int id, int index)
{
    Control *c = Find(id);
    if (!c)
        return;
    // Stored as given, without SetSelection's range check.
    c->state.selection = index;
    OnCommand(id, cmd::kSelChange);
}

void Dialog::UserDoubleClicked(int id)
{
    const Control *c = Find(id);
    // List and tree views report through OnNotify, every other kind through OnCommand, as the
    // common controls do.
    if (c && (c->tmpl.kind == ControlKind::ListView || c->tmpl.kind == ControlKind::TreeView))
        OnNotify(id, notify::kDoubleClick);
    else
        OnCommand(id, cmd::kDoubleClick);
}

void Dialog::UserSlid(int id, int position, bool released)
{
    Control *c = Find(id);
    if (!c)
        return;
    // The position is stored unclamped, as the renderer reports it.
    c->state.position = position;
    // Dragging raises ThumbTrack; a release raises ThumbPosition followed by EndScroll.
    OnScroll(id, released ? ScrollCode::ThumbPosition : ScrollCode::ThumbTrack, position);
    if (released)
        OnScroll(id, ScrollCode::EndScroll, position);
}

// A spin button steps within its range and, when asked to, writes its position into the
// edit it is the buddy of, as the common control does.
void Dialog::UserSpun(int id, int delta)
{
    Control *c = Find(id);
    if (!c || !c->state.enabled)
        return;
    ControlState &s = c->state;
    int low = std::min(s.minimum, s.maximum);
    int high = std::max(s.minimum, s.maximum);
    // A range given upside down steps the other way, as the common control does.
    int step = s.minimum > s.maximum ? -delta : delta;
    int next = std::clamp(s.position + step, low, high);
    // At an end of the range, e.g. 0..10 at position 10 with delta +1, nothing changes and no
    // events are raised.
    if (next == s.position)
        return;
    s.position = next;
    // Unlike the other User* calls, a spin reports its own change, because its buddy is updated
    // too.
    Changed(id);
    if ((c->tmpl.style & style::kSetBuddyInt) && c->tmpl.buddy != 0)
        SetInt(c->tmpl.buddy, next);
    OnScroll(id, ScrollCode::ThumbPosition, next);
    OnScroll(id, ScrollCode::EndScroll, next);
}

void Dialog::UserCheckedRow(int id, int row, bool checked)
{
    Control *c = Find(id);
    if (!c || row < 0 || static_cast<size_t>(row) >= c->state.rows.size())
        return;
    c->state.rows[row].checked = checked;
    // The new check state is stored even when it is the same, and kItemChanged is raised either
    // way.
    OnNotify(id, notify::kItemChanged);
}

void Dialog::UserSelectedRow(int id, int row)
{
    Control *c = Find(id);
    if (!c)
        return;
    // The row is not checked against the row count.
    c->state.selection = row;
    OnNotify(id, notify::kItemChanged);
}

void Dialog::UserSelectedTreeItem(int id, int handle)
{
    Control *c = Find(id);
    if (!c)
        return;
    // The handle is not checked against the tree.
    c->state.selection = handle;
    OnNotify(id, notify::kTreeSelChanged);
}

} // namespace camvoy::ui
