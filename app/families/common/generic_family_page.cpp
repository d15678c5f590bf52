/*
 * Drives a family page from its binding table. The constructor adds the template's controls.
 * PreparePage creates the value controls, attaches the tool tips and hides every bound control.
 * ApplyDescription then shows and positions the bindings whose keyword matches an entry. Camera
 * values reach the controls through ShowControlValue and are read back through ReadControlValue,
 * both matched by ControlId. OnCommand and OnNotify send the operator's changes through the
 * driver's SetControl. ApplyBinding's value case needs the value control that PreparePage creates.
 */
#include "families/common/generic_family_page.h"

#include "controls/value_control.h"
#include "families/common/family_driver.h"

namespace camvoy::families {

CGenericFamilyPage::CGenericFamilyPage(ui::Host &host, CFamilyDriver &driver, int templateId,
    std::string caption, int width, int height, std::vector<ui::ControlTemplate> controls,
    std::vector<PageControl> bindings)
    : CFamilyPage(host, driver, templateId, std::move(caption), width, height)
    , bindings_(std::move(bindings))
{
    for (ui::ControlTemplate &control : controls)
        AddControl(std::move(control));
}

std::vector<int> CGenericFamilyPage::ControlsOf(const PageControl &binding)
{
    // The order is the main control, then the group box, the companions and the radio buttons. A
    // zero dialogId or groupBox is left out.
    std::vector<int> ids;
    if (binding.dialogId != 0)
        ids.push_back(binding.dialogId);
    if (binding.groupBox != 0)
        ids.push_back(binding.groupBox);
    ids.insert(ids.end(), binding.companions.begin(), binding.companions.end());
    for (const auto &[button, value] : binding.radios)
        ids.push_back(button);
    return ids;
}

void CGenericFamilyPage::PreparePage()
{
    // The lookup keeps a second PreparePage run, or two bindings on one placeholder, from creating
    // a second control over it.
    for (const PageControl &binding : bindings_)
        if (binding.kind == PageControl::Kind::Value && ValueControl(binding.dialogId) == nullptr)
            CreateValueControl(binding.dialogId);
    for (const PageControl &binding : bindings_) {
        if (binding.toolTip != 0) {
            // Radio bindings usually have no dialogId of their own, so each button gets the tool
            // tip.
            if (binding.kind == PageControl::Kind::Radio)
                for (const auto &[button, value] : binding.radios)
                    AddToolTip(button, binding.toolTip);
            else if (binding.dialogId != 0)
                AddToolTip(binding.dialogId, binding.toolTip);
        }
        // Everything a binding brings starts hidden, so only what the description names ends up
        // visible.
        for (int id : ControlsOf(binding))
            ShowControl(id, false);
    }
}

bool CGenericFamilyPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    switch (binding.kind) {
    case PageControl::Kind::Value: {
        controls::CValueControl *control = ValueControl(binding.dialogId);
        if (control == nullptr)
            return false;
        if (entry.Kind() == description::DescKind::Range)
            return ApplyRange(*control, entry);
        // A value binding takes a Range entry, or an entry with no data, which keeps the control's
        // existing range. Any other kind rejects the binding, so its controls stay hidden.
        return entry.Kind() == description::DescKind::None;
    }
    case PageControl::Kind::DropDown:
        if (entry.Kind() == description::DescKind::ItemList)
            return ApplyItemList(binding.dialogId, entry);
        return entry.Kind() == description::DescKind::None;
    case PageControl::Kind::Radio:
    case PageControl::Kind::Shown:
        // Nothing to take from the entry but its presence.
        return true;
    }
    return false;
}

bool CGenericFamilyPage::ApplyDescription(const description::CControlDescription &entry)
{
    Init();
    bool applied = false;
    for (const PageControl &binding : bindings_) {
        // Several bindings may share one keyword, and each is applied on its own. Bindings whose
        // kind does not fit are skipped without affecting the others.
        if (binding.desc != entry.id || !ApplyBinding(binding, entry))
            continue;
        const std::vector<int> ids = ControlsOf(binding);
        // The entry moves the controls only when both coordinates are given. A -1 in either keeps
        // the template position.
        if (entry.PosX != -1 && entry.PosY != -1) {
            if (binding.groupBox != 0)
                MoveGroup(binding.groupBox, ids, entry.PosX, entry.PosY);
            else if (const ui::Control *control = Find(binding.dialogId))
                MoveControl(binding.dialogId,
                    {entry.PosX, entry.PosY, control->tmpl.rect.width, control->tmpl.rect.height});
        }
        for (int id : ids)
            ShowControl(id, true);
        applied = true;
    }
    // Marking the page as applied keeps it in the sheet when the driver removes empty pages.
    if (applied)
        MarkApplied();
    return applied;
}

bool CGenericFamilyPage::ShowControlValue(ControlId controlId, int32_t value)
{
    bool owned = false;
    for (const PageControl &binding : bindings_) {
        // A ControlId of 0 never matches, so bindings without one neither show nor send camera
        // values.
        if (controlId == 0 || binding.controlId != controlId)
            continue;
        // The result is true once any binding owns the id, even when no list entry or radio value
        // matched.
        owned = true;
        switch (binding.kind) {
        case PageControl::Kind::Value:
            if (controls::CValueControl *control = ValueControl(binding.dialogId))
                control->SetValue(value);
            break;
        case PageControl::Kind::DropDown:
            SelectItemData(binding.dialogId, value);
            break;
        case PageControl::Kind::Radio:
            for (const auto &[button, buttonValue] : binding.radios)
                if (buttonValue == value)
                    SetCheck(button, 1);
            break;
        case PageControl::Kind::Shown:
            break;
        }
    }
    return owned;
}

bool CGenericFamilyPage::ReadControlValue(ControlId controlId, int32_t &value)
{
    // The first binding that yields a value wins. A drop-down with no selection (index -1) or a
    // radio group with nothing checked falls through to the next binding with the same id.
    for (const PageControl &binding : bindings_) {
        if (controlId == 0 || binding.controlId != controlId)
            continue;
        switch (binding.kind) {
        case PageControl::Kind::Value:
            if (const controls::CValueControl *control = ValueControl(binding.dialogId)) {
                value = control->GetValue();
                return true;
            }
            break;
        case PageControl::Kind::DropDown:
            if (const int index = Selection(binding.dialogId); index >= 0) {
                value = static_cast<int32_t>(ItemData(binding.dialogId, index));
                return true;
            }
            break;
        case PageControl::Kind::Radio:
            for (const auto &[button, buttonValue] : binding.radios)
                if (Check(button) == 1) {
                    value = buttonValue;
                    return true;
                }
            break;
        case PageControl::Kind::Shown:
            break;
        }
    }
    return false;
}

void CGenericFamilyPage::Send(const PageControl &binding, int32_t value)
{
    if (binding.controlId != 0)
        Driver().SetControl(binding.controlId, value);
}

void CGenericFamilyPage::OnCommand(int id, int code)
{
    for (const PageControl &binding : bindings_) {
        // A drop-down sends only on a selection change, and sends the selected entry's data rather
        // than its index.
        if (binding.kind == PageControl::Kind::DropDown && binding.dialogId == id
            && code == ui::cmd::kSelChange) {
            if (const int index = Selection(id); index >= 0)
                Send(binding, static_cast<int32_t>(ItemData(id, index)));
        } else if (binding.kind == PageControl::Kind::Radio && code == ui::cmd::kClicked) {
            // Every radio binding is searched for the clicked button, so a button listed in two
            // bindings sends twice.
            for (const auto &[button, value] : binding.radios)
                if (button == id)
                    Send(binding, value);
        }
    }
}

void CGenericFamilyPage::OnNotify(int id, int code)
{
    // Changes raised while the page is being prepared come from the first refresh, not from the
    // operator, so nothing is sent.
    if (code != ui::notify::kValueChanged || Preparing())
        return;
    for (const PageControl &binding : bindings_)
        if (binding.kind == PageControl::Kind::Value && binding.dialogId == id)
            if (const controls::CValueControl *control = ValueControl(id))
                Send(binding, control->GetValue());
}

} // namespace camvoy::families
