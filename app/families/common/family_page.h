// The base of every family page: a property page that sends its controls' changes through
// its driver, shows values read back from the camera without sending anything, and takes
// its shape from the camera description (which controls show, their ranges, lists and
// positions). A page to which no description entry was applied counts as empty and is
// removed from the sheet when the driver opens.
#pragma once

#include "camvoy/ui/property_sheet.h"
#include "description/control_description.h"
#include "families/common/command_code.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace camvoy::controls {
class CValueControl;
}

namespace camvoy::families {

class CFamilyDriver;

class CFamilyPage : public ui::Page {
public:
    CFamilyPage(ui::Host &host, CFamilyDriver &driver, int templateId, std::string caption,
        int width, int height);
    ~CFamilyPage() override;

    CFamilyDriver &Driver() const { return driver_; }

    bool IsEmpty() const { return empty_; }
    // The string-table entry as the tool tip of a control (all parts of a value control).
    void AddToolTip(int dialogControlId, uint32_t stringId);
    // Each family page overrides these for its own controls.
    virtual bool ApplyDescription(const description::CControlDescription &) { return false; }
    virtual bool ShowControlValue(ControlId, int32_t) { return false; }
    virtual bool Unused4(int, int, int, int) { return false; }
    virtual bool ShowControlText(ControlId, const std::string &) { return false; }
    virtual bool ReadControlValue(ControlId, int32_t &) { return false; }
    virtual bool Unused3(int, int, int) { return false; }

    // The value control that took the place of a placeholder, or nullptr.
    controls::CValueControl *ValueControl(int dialogControlId) const;

protected:
    // Creates the value controls over their placeholders, sets the tool tips and hides what
    // a description can bring. Runs once, when the page is first made active.
    virtual void PreparePage() { }

    void OnInitDialog() override;

    // --- the rules every family page follows --------------------------------------------
    // Creates a value control over the placeholder (unit width 40, edit width 60); nullptr
    // when the placeholder does not exist.
    controls::CValueControl *CreateValueControl(int placeholderId);
    // Kind 2: the drop-down list gets the items in list order, each value as its data.
    bool ApplyItemList(int dropDownId, const description::CControlDescription &entry);
    // Kind 1: formula range with its unit, or a plain range.
    static bool ApplyRange(
        controls::CValueControl &control, const description::CControlDescription &entry);
    // Moves the group box to (x, y) without resizing; the members and every control lying
    // inside the box keep their offsets from it.
    void MoveGroup(int groupBoxId, const std::vector<int> &members, int x, int y);
    // Selects the entry whose data equals the value; false (selection unchanged) when none.
    bool SelectItemData(int dropDownId, int64_t value);
    // Shows or hides a control; a value control's parts follow.
    void ShowControl(int dialogControlId, bool show);
    void EnableControl(int dialogControlId, bool enable);
    void MarkApplied() { empty_ = false; }
    // While true, value controls' change notifications are not sent (their first refresh
    // happens while the page is being prepared).
    bool Preparing() const { return preparing_; }

private:
    CFamilyDriver &driver_;
    bool empty_ = true;
    bool preparing_ = false;
    std::vector<std::unique_ptr<controls::CValueControl>> valueControls_;
};

} // namespace camvoy::families
