// `get` and `set`: the controls of the family's pages, read and changed exactly as the pages
// show and change them (the value control's units, conversion and range clamping, the
// list's items, the radio buttons' values, the driver's commands), through the pages the
// driver put in the sheet. Pages shaped by a description name their controls by keyword;
// fixed pages name their own.
#include "verbs.h"

#include "controls/value_control.h"
#include "description/desc_id.h"
#include "families/common/ascii_family_driver.h"
#include "families/common/generic_family_page.h"
#include "families/common/named_controls.h"
#include "families/dorvik/dorvik_driver.h"
#include "families/pyral/pyral_driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <map>
#include <optional>

namespace camvoy::cli {

namespace {

using families::PageControl;

struct BoundControl {
    // The description keyword; KEYWORD.1, KEYWORD.2, ... when several controls share it.
    // On a fixed page, the name the page gives.
    std::string name;
    families::CGenericFamilyPage *page = nullptr;
    const PageControl *binding = nullptr;
    families::CNamedControls *named = nullptr; // a fixed page instead of page and binding
    // A part edit of the binding (a strip's start) instead of its own control; 0 none.
    int partEdit = 0;
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::optional<int64_t> Integer(const std::string &text)
{
    int64_t number = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// The kind of dialog item a binding that the page handles itself shows, if any.
std::optional<ui::ControlKind> ShownKind(
    const families::CGenericFamilyPage &page, const PageControl &binding)
{
    if (binding.kind != PageControl::Kind::Shown)
        return std::nullopt;
    const ui::Control *item = page.Find(binding.dialogId);
    if (item == nullptr)
        return std::nullopt;
    return item->tmpl.kind;
}

// Check boxes, edits and sliders of bindings the page handles itself (an anti-blooming
// switch, a strip count, a common slider over several channels) are changed as the operator
// does it, so they are listed too.
bool Listed(const families::CGenericFamilyPage &page, const PageControl &binding)
{
    const std::optional<ui::ControlKind> shown = ShownKind(page, binding);
    return binding.kind == PageControl::Kind::Value || binding.kind == PageControl::Kind::DropDown
        || (binding.kind == PageControl::Kind::Radio && !binding.radios.empty())
        || shown == ui::ControlKind::CheckBox || shown == ui::ControlKind::Edit
        || shown == ui::ControlKind::Slider;
}

// Where the description shows a control: its own dialog item, or a radio group's first
// button.
int ShownItem(const PageControl &binding)
{
    return binding.kind == PageControl::Kind::Radio ? binding.radios.front().first
                                                    : binding.dialogId;
}

// Every value control, drop-down list, radio group, check box and edit of the sheet's family
// pages that the camera's description brought, in page and binding order.
std::vector<BoundControl> PageControls(CliSession &session)
{
    std::vector<BoundControl> all;
    ui::PropertySheet &sheet = session.Sheet();
    for (int index = 0; index < sheet.PageCount(); ++index) {
        if (auto *named = dynamic_cast<families::CNamedControls *>(sheet.GetPage(index))) {
            for (std::string &name : named->ControlNames())
                all.push_back({std::move(name), nullptr, nullptr, named});
            continue;
        }
        auto *page = dynamic_cast<families::CGenericFamilyPage *>(sheet.GetPage(index));
        if (page == nullptr)
            continue;
        for (const PageControl &binding : page->Bindings())
            if (Listed(*page, binding))
                all.push_back(
                    {std::string(description::KeywordText(binding.desc)), page, &binding});
    }
    // Numbered over every binding of the keyword, so a name means the same control on any
    // camera of the family.
    std::map<std::string, int> total;
    for (const BoundControl &control : all)
        ++total[control.name];
    std::map<std::string, int> seen;
    std::vector<BoundControl> found;
    for (BoundControl &control : all) {
        if (control.named != nullptr) {
            found.push_back(control);
            continue;
        }
        const std::string keyword = control.name;
        if (total[keyword] > 1)
            control.name += "." + std::to_string(++seen[keyword]);
        if (control.binding->kind == PageControl::Kind::Value
            && control.page->ValueControl(control.binding->dialogId) == nullptr)
            continue;
        if (!control.page->IsVisible(ShownItem(*control.binding)))
            continue;
        found.push_back(control);
        for (const auto &[part, item] : control.page->PartEdits(*control.binding))
            if (control.page->IsVisible(item))
                found.push_back(
                    {control.name + "." + part, control.page, control.binding, nullptr, item});
    }
    return found;
}

std::string ValueText(const BoundControl &control)
{
    if (control.named != nullptr)
        return control.named->ControlText(control.name).value_or("");
    families::CGenericFamilyPage &page = *control.page;
    const PageControl &binding = *control.binding;
    if (control.partEdit != 0)
        return page.Text(control.partEdit);
    switch (binding.kind) {
    case PageControl::Kind::Value: {
        controls::CValueControl &value = *page.ValueControl(binding.dialogId);
        const std::string unit = value.Text(controls::CValueControl::kIdUnit);
        return value.Text(controls::CValueControl::kIdEdit) + (unit.empty() ? "" : " " + unit);
    }
    case PageControl::Kind::DropDown: {
        const int selected = page.Selection(binding.dialogId);
        return selected < 0 ? "" : page.ItemText(binding.dialogId, selected);
    }
    case PageControl::Kind::Radio:
        for (const auto &[button, number] : binding.radios)
            if (page.Check(button) == 1)
                return std::to_string(number);
        return "";
    case PageControl::Kind::Shown:
        if (ShownKind(page, binding) == ui::ControlKind::CheckBox)
            return page.Check(binding.dialogId) == 1 ? "1" : "0";
        if (ShownKind(page, binding) == ui::ControlKind::Slider)
            return std::to_string(page.Position(binding.dialogId));
        return page.Text(binding.dialogId);
    }
    return "";
}

void PrintControl(const BoundControl &control)
{
    std::cout << control.name << "=" << ValueText(control) << "\n";
}

// Reads the camera's state onto the pages again, as the driver does after a change.
void ReadBack(CliSession &session)
{
    families::CFamilyDriver *driver = session.Session().Driver();
    if (auto *ascii = dynamic_cast<families::CAsciiFamilyDriver *>(driver))
        ascii->ReadCameraState();
    else if (auto *dorvik = dynamic_cast<families::dorvik::CDorvikDriver *>(driver))
        dorvik->ReadCameraState();
    else if (auto *pyral = dynamic_cast<families::pyral::CPyralDriver *>(driver))
        pyral->ReadCameraState();
}

const BoundControl *Find(const std::vector<BoundControl> &controls, const std::string &name)
{
    for (const BoundControl &control : controls) {
        if (Upper(control.name) == Upper(name))
            return &control;
    }
    return nullptr;
}

// The list item the text names: its text (in any case) first, then its value.
int ItemOf(const families::CGenericFamilyPage &page, int list, const std::string &text)
{
    for (int item = 0; item < page.ItemCount(list); ++item)
        if (Upper(page.ItemText(list, item)) == Upper(text))
            return item;
    const std::optional<int64_t> number = Integer(text);
    return number ? page.FindItemData(list, *number) : -1;
}

// Types the text into an edit and leaves it, as the operator does.
bool TypeInto(families::CGenericFamilyPage &page, int edit, const BoundControl &control,
    const std::string &text)
{
    if (!page.IsEnabled(edit)) {
        std::cerr << control.name << ": not available on the page now\n";
        return false;
    }
    page.UserEdited(edit, text);
    page.UserLeftEdit(edit);
    return true;
}

// Changes the control as the operator does on the page; false (with the reason on the
// error stream) when the text names nothing the control offers.
bool Change(const BoundControl &control, const std::string &text)
{
    if (control.named != nullptr) {
        const std::string refused = control.named->ChangeControl(control.name, text);
        if (!refused.empty())
            std::cerr << control.name << ": " << refused << "\n";
        return refused.empty();
    }
    families::CGenericFamilyPage &page = *control.page;
    const PageControl &binding = *control.binding;
    if (control.partEdit != 0)
        return TypeInto(page, control.partEdit, control, text);
    switch (binding.kind) {
    case PageControl::Kind::Value: {
        // Typed into the edit and confirmed, where the page lets the operator type.
        controls::CValueControl &value = *page.ValueControl(binding.dialogId);
        if (!page.IsEnabled(binding.dialogId)
            || !value.IsEnabled(controls::CValueControl::kIdEdit)) {
            std::cerr << control.name << ": not available on the page now\n";
            return false;
        }
        value.SetText(controls::CValueControl::kIdEdit, text);
        value.ConfirmEdit();
        return true;
    }
    case PageControl::Kind::DropDown: {
        const int list = binding.dialogId;
        const int item = ItemOf(page, list, text);
        if (item < 0) {
            std::cerr << control.name << ": no item \"" << text << "\" in the list\n";
            return false;
        }
        if (page.IsEnabled(list)) {
            page.UserSelected(list, item);
            return true;
        }
        // A list that waits for its radio button (a clock source): the choice is made, then
        // the button that takes it, which sends it.
        for (int companion : binding.companions) {
            const ui::Control *button = page.Find(companion);
            if (button == nullptr || button->tmpl.kind != ui::ControlKind::RadioButton
                || !page.IsEnabled(companion) || page.Check(companion) == 1)
                continue;
            const int kept = page.Selection(list);
            page.SetSelection(list, item);
            page.UserClicked(companion);
            if (page.IsEnabled(list))
                return true;
            page.SetSelection(list, kept);
        }
        std::cerr << control.name << ": not available on the page now\n";
        return false;
    }
    case PageControl::Kind::Radio: {
        const std::optional<int64_t> number = Integer(text);
        for (const auto &[button, value] : binding.radios) {
            if (number && *number == value) {
                if (!page.IsEnabled(button)) {
                    std::cerr << control.name << ": not available on the page now\n";
                    return false;
                }
                page.UserClicked(button);
                return true;
            }
        }
        std::cerr << control.name << ": no choice " << text << "\n";
        return false;
    }
    case PageControl::Kind::Shown: {
        const int id = binding.dialogId;
        if (ShownKind(page, binding) == ui::ControlKind::Edit) {
            if (!TypeInto(page, id, control, text))
                return false;
            // An edit sent with others goes out as its page's button sends it.
            if (binding.applyButton != 0)
                page.UserClicked(binding.applyButton);
            return true;
        }
        if (!page.IsEnabled(id)) {
            std::cerr << control.name << ": not available on the page now\n";
            return false;
        }
        if (ShownKind(page, binding) == ui::ControlKind::Slider) {
            const std::optional<int64_t> position = Integer(text);
            const ui::Control *slider = page.Find(id);
            if (!position || *position < slider->state.minimum
                || *position > slider->state.maximum) {
                std::cerr << control.name << ": a position from " << slider->state.minimum << " to "
                          << slider->state.maximum << "\n";
                return false;
            }
            page.UserSlid(id, static_cast<int>(*position), true);
            return true;
        }
        if (text != "0" && text != "1") {
            std::cerr << control.name << ": 0 or 1\n";
            return false;
        }
        if ((page.Check(id) == 1) != (text == "1"))
            page.UserClicked(id);
        return true;
    }
    }
    return false;
}

} // namespace

int RunGet(CliSession &session, const std::vector<std::string> &names)
{
    if (!session.Connect())
        return kExitNoConnection;
    const std::vector<BoundControl> controls = PageControls(session);
    if (names.empty()) {
        for (const BoundControl &control : controls)
            PrintControl(control);
        return kExitOk;
    }
    int status = kExitOk;
    for (const std::string &name : names) {
        if (const BoundControl *control = Find(controls, name)) {
            PrintControl(*control);
        } else {
            std::cerr << name << ": no such control on this camera's pages\n";
            status = kExitLineFailed;
        }
    }
    return status;
}

int RunSet(CliSession &session, const std::vector<std::string> &assignments)
{
    if (!session.Connect())
        return kExitNoConnection;
    const std::vector<BoundControl> controls = PageControls(session);
    int status = kExitOk;
    std::vector<const BoundControl *> changed;
    for (const std::string &assignment : assignments) {
        const size_t equals = assignment.find('=');
        const BoundControl *control
            = equals == std::string::npos ? nullptr : Find(controls, assignment.substr(0, equals));
        if (control == nullptr) {
            std::cerr << assignment << ": no such control on this camera's pages\n";
            status = kExitLineFailed;
            continue;
        }
        session.ClearPrinted();
        const size_t messages = session.Host().Shown().size();
        if (!Change(*control, assignment.substr(equals + 1)))
            status = kExitLineFailed;
        // A page that refuses a value says so in a message box (shown on the error stream).
        if (session.Host().Shown().size() != messages)
            status = kExitLineFailed;
        for (const PrintedLine &printed : session.TakePrinted()) {
            if (printed.messageClass == terminal::MSGCLASS_ERROR) {
                std::cerr << control->name << ": " << printed.text << "\n";
                status = kExitLineFailed;
            }
        }
        changed.push_back(control);
    }
    ReadBack(session);
    for (const BoundControl *control : changed)
        PrintControl(*control);
    return status;
}

} // namespace camvoy::cli
