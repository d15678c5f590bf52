// A dialog model: a list of controls with their state and the window-message style events
// that the renderer (or a test) delivers. Models never block on the operator: everything
// they need from the desktop goes through the Host.
#pragma once

#include "camvoy/ui/control.h"
#include "camvoy/ui/events.h"

#include <memory>
#include <string>
#include <vector>

namespace camvoy::ui {

class Host;

// What a renderer learns about a model's changes.
class DialogObserver {
public:
    virtual ~DialogObserver() = default;
    virtual void ControlChanged(int id) = 0; // state of one control changed
    virtual void ControlsChanged() = 0; // controls added, removed or moved
    virtual void CaptionChanged() { }
    virtual void DialogEnded(int /*result*/) { }
    virtual void FocusRequested(int /*id*/) { }
    virtual void DialogDestroyed() { } // the model is going away: forget it
};

class Dialog {
public:
    Dialog(Host &host, int templateId, std::string caption, int width, int height);
    virtual ~Dialog();
    Dialog(const Dialog &) = delete;
    Dialog &operator=(const Dialog &) = delete;

    Host &GetHost() const { return host_; }
    int TemplateId() const { return templateId_; }
    const std::string &Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);

    // --- template -------------------------------------------------------------------
    Control &AddControl(ControlTemplate tmpl);
    bool RemoveControl(int id);
    bool MoveControl(int id, Rect rect);
    Control *Find(int id);
    const Control *Find(int id) const;
    const std::vector<std::unique_ptr<Control>> &Controls() const { return controls_; }

    // --- state, as the model sets it (the renderer follows) ---------------------------
    void SetText(int id, std::string text);
    std::string Text(int id) const;
    void SetInt(int id, long long value); // text as a decimal number
    void SetCheck(int id, int check);
    int Check(int id) const;
    void Enable(int id, bool enabled);
    bool IsEnabled(int id) const;
    void Show(int id, bool visible);
    bool IsVisible(int id) const;
    void SetToolTip(int id, std::string text);
    void SetPicture(int id, std::string name);
    void SetTextColour(int id, std::optional<Rgb> colour);
    void SetColours(int id, std::optional<Rgb> window, std::optional<Rgb> face);
    // List box and drop-down list.
    void SetItems(int id, std::vector<ListItem> items);
    int AddItem(int id, std::string text, int64_t data = 0);
    int ItemCount(int id) const;
    int64_t ItemData(int id, int index) const; // 0 for a bad index
    std::string ItemText(int id, int index) const;
    int FindItemData(int id, int64_t data) const; // -1 when absent
    void SetSelection(int id, int index);
    int Selection(int id) const;
    // Slider, spin button, progress bar. Setting the range clamps the position.
    void SetRange(int id, int minimum, int maximum);
    void SetPosition(int id, int position);
    int Position(int id) const;
    // List view.
    void SetColumns(int id, std::vector<ListColumn> columns);
    void SetRows(int id, std::vector<ListRow> rows);
    void SetRowChecked(int id, int row, bool checked);
    // Tree view.
    void SetTree(int id, std::vector<TreeItem> items);
    const TreeItem *FindTreeItem(int id, int handle) const;
    // Custom control: the embedded child dialog.
    void SetChild(int id, Dialog *child);
    void SetFocus(int id);

    void SetObserver(DialogObserver *observer) { observer_ = observer; }
    DialogObserver *Observer() const { return observer_; }

    // A child dialog (a composite control over a placeholder) reports to its parent page.
    void SetParent(Dialog *parent, int idInParent);
    Dialog *Parent() const { return parent_; }
    int IdInParent() const { return idInParent_; }
    void NotifyParent(int code);

    // --- lifecycle -------------------------------------------------------------------
    void Init(); // delivers OnInitDialog once
    bool IsInitialised() const { return initialised_; }
    void EndDialog(int result);
    bool HasEnded() const { return ended_; }
    int Result() const { return result_; }
    void Reopen(); // clears the end state for another modal run
    void SetTimer(int timerId, unsigned milliseconds);
    void KillTimer(int timerId);

    // --- the operator's actions, as the renderer (or a test) delivers them ------------
    // Each updates the state without echoing to the renderer, then raises the event.
    void UserClicked(int id);
    void UserEdited(int id, const std::string &text);
    void UserLeftEdit(int id);
    void UserSelected(int id, int index);
    void UserDoubleClicked(int id);
    void UserSlid(int id, int position, bool released);
    void UserSpun(int id, int delta);
    void UserCheckedRow(int id, int row, bool checked);
    void UserSelectedRow(int id, int row);
    void UserSelectedTreeItem(int id, int handle);
    void UserTimer(int timerId) { OnTimer(timerId); }

    // --- events (overridden by each model) ---------------------------------------------
    virtual void OnInitDialog() { }
    virtual void OnCommand(int /*id*/, int /*code*/) { }
    virtual void OnNotify(int /*id*/, int /*code*/) { }
    virtual void OnScroll(int /*id*/, ScrollCode /*code*/, int /*position*/) { }
    virtual void OnTimer(int /*timerId*/) { }
    // OK and Cancel: true lets the dialog end with kIdOk / kIdCancel.
    virtual bool OnOk() { return true; }
    virtual bool OnCancel() { return true; }

protected:
    void Changed(int id);

private:
    template<typename Change> void Update(int id, Change change);
    void CheckRadioInGroup(int id);

    Host &host_;
    int templateId_;
    std::string caption_;
    int width_;
    int height_;
    std::vector<std::unique_ptr<Control>> controls_;
    DialogObserver *observer_ = nullptr;
    Dialog *parent_ = nullptr;
    int idInParent_ = 0;
    bool initialised_ = false;
    bool ended_ = false;
    int result_ = 0;
};

} // namespace camvoy::ui
