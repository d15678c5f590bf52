/*
 * Gives every family page the helpers its derived pages build on. Value controls are created over
 * placeholders and owned by the page, then found again by their dialog id. Tool tips and enabling
 * reach both the dialog control and its value control. Description entries fill drop-down lists
 * and ranges, and group boxes move together with their contents. OnInitDialog brackets PreparePage
 * with the preparing flag, so derived pages can ignore the change notifications that the first
 * refresh raises.
 */
#include "families/common/family_page.h"

#include "controls/value_control.h"
#include "core/string_table.h"

#include <algorithm>

namespace camvoy::families {

namespace {

constexpr int kUnitWidth = 40;
constexpr int kEditWidth = 60;

bool Inside(const ui::Rect &inner, const ui::Rect &outer)
{
    return inner.x >= outer.x && inner.y >= outer.y
        && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

CFamilyPage::CFamilyPage(ui::Host &host, CFamilyDriver &driver, int templateId, std::string caption,
    int width, int height)
    : ui::Page(host, templateId, std::move(caption), width, height)
    , driver_(driver)
{
}

CFamilyPage::~CFamilyPage()
{
    // Leave the sheet while the value controls the page embeds still exist.
    if (Sheet())
        Sheet()->RemovePage(*this);
}

void CFamilyPage::OnInitDialog()
{
    // The flag is true only while PreparePage runs. Derived pages read it through Preparing() to
    // skip sending values.
    preparing_ = true;
    PreparePage();
    preparing_ = false;
}

void CFamilyPage::AddToolTip(int dialogControlId, uint32_t stringId)
{
    // The same loaded text goes to the value control's parts, when there is one, and to the page's
    // own tool tip for the id.
    std::string text = core::LoadString(stringId);
    if (controls::CValueControl *control = ValueControl(dialogControlId))
        control->SetToolTip(text);
    SetToolTip(dialogControlId, std::move(text));
}

controls::CValueControl *CFamilyPage::ValueControl(int dialogControlId) const
{
    for (const auto &control : valueControls_)
        if (control->IdInParent() == dialogControlId)
            return control.get();
    return nullptr;
}

controls::CValueControl *CFamilyPage::CreateValueControl(int placeholderId)
{
    auto control = std::make_unique<controls::CValueControl>(GetHost());
    // When Create fails, the unique_ptr frees the control and nothing is stored, so
    // ValueControl(placeholderId) keeps returning nullptr.
    if (!control->Create(placeholderId, *this))
        return nullptr;
    control->SetUnitWidth(kUnitWidth);
    control->SetEditWidth(kEditWidth);
    // The vector holds unique_ptrs, so the returned pointer stays valid when later additions
    // reallocate the vector.
    valueControls_.push_back(std::move(control));
    return valueControls_.back().get();
}

bool CFamilyPage::ApplyItemList(int dropDownId, const description::CControlDescription &entry)
{
    const description::CItemList *list = entry.Items();
    // Returns false when the entry has no item list or the page has no such control. In that case
    // the list is left untouched.
    if (list == nullptr || Find(dropDownId) == nullptr)
        return false;
    std::vector<ui::ListItem> items;
    items.reserve(list->items.size());
    for (const description::CItem &item : list->items)
        items.push_back({item.text, item.value});
    SetItems(dropDownId, std::move(items));
    return true;
}

bool CFamilyPage::ApplyRange(
    controls::CValueControl &control, const description::CControlDescription &entry)
{
    const description::CValueRange *range = entry.Range();
    if (range == nullptr)
        return false;
    // With formulas the control gets the conversion functions, its unit, and the unit width again.
    // A plain range only sets Min and Max.
    if (range->hasFormulas) {
        control.SetFormulaRange(range->Min, range->Max, range->FromRegister, range->ToRegister);
        control.SetUnitWidth(kUnitWidth);
        control.SetUnit(range->Unit);
    } else {
        control.SetRange(range->Min, range->Max);
    }
    return true;
}

void CFamilyPage::MoveGroup(int groupBoxId, const std::vector<int> &members, int x, int y)
{
    const ui::Control *box = Find(groupBoxId);
    if (box == nullptr)
        return;
    const ui::Rect from = box->tmpl.rect;
    // For example, a box at (10, 20) moved to (30, 25) gives dx 20 and dy 5, so a control at (15,
    // 30) ends at (35, 35).
    const int dx = x - from.x;
    const int dy = y - from.y;
    std::vector<int> moving;
    // Ids are collected from the template rectangles before anything moves. A control counts when
    // it is listed in members, even outside the box, or lies wholly inside the box's old
    // rectangle.
    for (const auto &control : Controls()) {
        const int id = control->tmpl.id;
        const bool member = std::find(members.begin(), members.end(), id) != members.end();
        if (id != groupBoxId && (member || Inside(control->tmpl.rect, from)))
            moving.push_back(id);
    }
    MoveControl(groupBoxId, {x, y, from.width, from.height});
    for (int id : moving) {
        ui::Rect rect = Find(id)->tmpl.rect;
        MoveControl(id, {rect.x + dx, rect.y + dy, rect.width, rect.height});
    }
}

bool CFamilyPage::SelectItemData(int dropDownId, int64_t value)
{
    // A negative index means no entry carries this data, and the current selection stays.
    const int index = FindItemData(dropDownId, value);
    if (index < 0)
        return false;
    SetSelection(dropDownId, index);
    return true;
}

void CFamilyPage::ShowControl(int dialogControlId, bool show)
{
    Show(dialogControlId, show);
}

void CFamilyPage::EnableControl(int dialogControlId, bool enable)
{
    Enable(dialogControlId, enable);
    // Enabling reaches both the dialog control and, when one took its place, every part of the
    // value control.
    if (controls::CValueControl *control = ValueControl(dialogControlId))
        control->EnableControl(enable);
}

} // namespace camvoy::families
