// `get` and `set`: the controls of the family's pages, read and changed exactly as the pages
// show and change them (the value control's units, conversion and range clamping, the
// driver's commands), through the pages the driver put in the sheet.
#include "verbs.h"

#include "controls/value_control.h"
#include "description/desc_id.h"
#include "families/common/ascii_family_driver.h"
#include "families/common/generic_family_page.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace camvoy::cli {

namespace {

struct BoundControl {
    std::string name; // the description keyword
    controls::CValueControl *value;
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Every value control of the sheet's family pages, in page and binding order.
std::vector<BoundControl> ValueControls(CliSession &session)
{
    std::vector<BoundControl> found;
    ui::PropertySheet &sheet = session.Sheet();
    for (int index = 0; index < sheet.PageCount(); ++index) {
        auto *page = dynamic_cast<families::CGenericFamilyPage *>(sheet.GetPage(index));
        if (page == nullptr)
            continue;
        for (const families::PageControl &binding : page->Bindings()) {
            if (binding.kind != families::PageControl::Kind::Value)
                continue;
            controls::CValueControl *control = page->ValueControl(binding.dialogId);
            if (control == nullptr || !page->IsVisible(binding.dialogId))
                continue; // the camera's description did not bring it
            found.push_back({std::string(description::KeywordText(binding.desc)), control});
        }
    }
    return found;
}

void PrintControl(const BoundControl &control)
{
    const std::string unit = control.value->Text(controls::CValueControl::kIdUnit);
    std::cout << control.name << "=" << control.value->Text(controls::CValueControl::kIdEdit)
              << (unit.empty() ? "" : " " + unit) << "\n";
}

// Reads the camera's state onto the pages again, as the driver does after a change.
void ReadBack(CliSession &session)
{
    if (auto *driver = dynamic_cast<families::CAsciiFamilyDriver *>(session.Session().Driver()))
        driver->ReadCameraState();
}

const BoundControl *Find(const std::vector<BoundControl> &controls, const std::string &name)
{
    for (const BoundControl &control : controls) {
        if (Upper(control.name) == Upper(name))
            return &control;
    }
    return nullptr;
}

} // namespace

int RunGet(CliSession &session, const std::vector<std::string> &names)
{
    if (!session.Connect())
        return kExitNoConnection;
    const std::vector<BoundControl> controls = ValueControls(session);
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
    const std::vector<BoundControl> controls = ValueControls(session);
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
        // Typed into the edit and confirmed, as the operator does on the page.
        session.ClearPrinted();
        control->value->SetText(controls::CValueControl::kIdEdit, assignment.substr(equals + 1));
        control->value->ConfirmEdit();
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
