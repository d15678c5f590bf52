// The ASCII driver's life cycle: attaching and opening, the family's pages and tables,
// applying the description file, closing.
#include "families/common/ascii_family_driver.h"

#include "asclink.h"
#include "camvoy/ui/property_sheet.h"
#include "core/error_numbers.h"
#include "description/camera_description.h"
#include "families/common/family_page.h"
#include "families/common/save_restore_page.h"

namespace camvoy::families {

namespace {
}

CAsciiFamilyDriver::CAsciiFamilyDriver(ui::Host &host, ui::PropertySheet &sheet)
    : host_(host)
    , sheet_(sheet)
{
}

CAsciiFamilyDriver::~CAsciiFamilyDriver()
{
    // A driver dropped without Close (a failed Open) still gives the camera its echo back
    // and leaves no page in the sheet; the link stays with whoever holds it.
    if (connected_)
        CAsciiFamilyDriver::Close(false);
    // The tables are cleared before the pages are destroyed, so no entry is left pointing at a
    // freed page.
    ClearTables();
    DestroyPages();
}

uint32_t CAsciiFamilyDriver::Attach(int32_t protocolHandle)
{
    // An invalid handle is rejected before any driver state changes.
    if (CPA_IsValidW(protocolHandle) == 0)
        return core::kErrorInvalidParameter;
    handle_ = protocolHandle;
    connected_ = true;
    echoSwitched_ = false;
    return 0;
}

uint32_t CAsciiFamilyDriver::AttachFamily(int32_t protocolHandle)
{
    if (uint32_t code = CAsciiFamilyDriver::Attach(protocolHandle))
        return code;
    // The pages are created before the tables are filled, because LivePage keeps only pages that
    // exist. The state is read last, so its lines have pages to show on.
    CreateAndShowPages();
    ClearTables();
    FillDescriptionTable();
    FillCommandTables();
    ReadCameraState();
    return 0;
}

uint32_t CAsciiFamilyDriver::Open(int32_t protocolHandle, const std::string &descriptionPath)
{
    if (uint32_t code = CAsciiFamilyDriver::Attach(protocolHandle))
        return code;
    CreateAndShowPages();
    ClearTables();
    FillDescriptionTable();
    // The description error is returned only at the end; the pages and tables are still set up.
    // Empty pages are removed before the command tables are filled, so those tables never refer to
    // them.
    const uint32_t result = ApplyDescriptionFile(descriptionPath);
    RemoveEmptyPages();
    FillCommandTables();
    ReadCameraState();
    return result;
}

void CAsciiFamilyDriver::Close(bool closeLink)
{
    ClearTables();
    DestroyPages();
    // The echo is turned back off only if this driver turned it on, and this happens while the
    // link is still open.
    if (echoSwitched_ && connected_)
        SendRaw("E=0", nullptr, 0);
    echoSwitched_ = false;
    // A handle of -1 means there is no link to close.
    if (closeLink && handle_ != -1)
        CPA_CloseW(handle_);
    handle_ = -1;
    connected_ = false;
}

uint32_t CAsciiFamilyDriver::ApplyOptions(const description::CCameraDescription &description)
{
    uint32_t wait = 0;
    if (const std::string *text = description.GetParam("WaitBetweenChar")) {
        // Decimal text; a sign or anything that is no number gives no pause.
        for (char c : *text) {
            if (c < '0' || c > '9')
                break;
            const uint64_t next = uint64_t {wait} * 10 + static_cast<uint64_t>(c - '0');
            wait = next > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(next);
        }
    }
    // The first field carries the struct's size for the library.
    const CPA_OPTIONS options {sizeof(CPA_OPTIONS), wait};
    if (CPA_SetOptionsW(handle_, &options) == 0)
        return LastError(handle_);
    return 0;
}

void CAsciiFamilyDriver::CreateAndShowPages()
{
    DestroyPages();
    CreatePages();
    // All pages are added before any is activated.
    for (const auto &page : pages_)
        sheet_.AddPage(*page);
    // Each page is made active once so that it is prepared; the last one stays active.
    for (const auto &page : pages_)
        sheet_.SetActivePage(*page);
}

CFamilyPage *CAsciiFamilyDriver::AddFamilyPage(std::unique_ptr<CFamilyPage> page)
{
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

void CAsciiFamilyDriver::DestroyPages()
{
    for (auto &page : pages_) {
        if (page)
            sheet_.RemovePage(*page);
        page.reset();
    }
    pages_.clear();
}

void CAsciiFamilyDriver::ClearTables()
{
    descriptions_.clear();
    byControl_.clear();
    byCode_.clear();
}

void CAsciiFamilyDriver::AddDescription(description::DescId id, CFamilyPage *page)
{
    // A second entry for the same id replaces the first; the command tables behave the same way.
    descriptions_[id] = page;
}

void CAsciiFamilyDriver::AddCommand(ControlId control, std::string_view code, CFamilyPage *page)
{
    AddControlCommand(control, code, page);
    AddCodeControl(code, control, page);
}

void CAsciiFamilyDriver::AddControlCommand(
    ControlId control, std::string_view code, CFamilyPage *page)
{
    byControl_[control] = {CommandCode(code), LivePage(page)};
}

void CAsciiFamilyDriver::AddCodeControl(std::string_view code, ControlId control, CFamilyPage *page)
{
    byCode_[CommandCode(code)] = {control, LivePage(page)};
}

// A family may still hold the address of a page that was removed as empty; the tables keep
// only pages that exist.
CFamilyPage *CAsciiFamilyDriver::LivePage(CFamilyPage *page) const
{
    // A linear search over the slots; removed slots hold nullptr and so never match a live page.
    for (const auto &slot : pages_)
        if (slot.get() == page)
            return page;
    return nullptr;
}

uint32_t CAsciiFamilyDriver::ApplyDescriptionFile(const std::string &path)
{
    description::CCameraDescription description;
    // The description is closed on every return path, including both failures.
    if (uint32_t code = description.LoadDescription(path, description::DESC_LOAD_ALL)) {
        description.Close();
        return code;
    }
    if (AppliesOptionsWithDescription()) {
        if (uint32_t code = ApplyOptions(description)) {
            description.Close();
            return code;
        }
    }
    for (const description::CControlDescription &entry : description.Controls()) {
        const auto found = descriptions_.find(entry.id);
        // Ids that no family registered, or whose page was removed, are skipped.
        if (found != descriptions_.end() && found->second != nullptr)
            found->second->ApplyDescription(entry);
    }
    description.Close();
    return 0;
}

void CAsciiFamilyDriver::RemoveEmptyPages()
{
    for (auto &page : pages_) {
        // The slot stays in place as nullptr so tab order is kept, and description entries that
        // pointed at the page are cleared.
        if (page && page->IsEmpty()) {
            sheet_.RemovePage(*page);
            for (auto &[id, described] : descriptions_)
                if (described == page.get())
                    described = nullptr;
            page.reset();
        }
    }
}

void CAsciiFamilyDriver::ShowSaveRestorePage()
{
    // Activates the first save/restore page; if there is none, nothing happens.
    for (const auto &page : pages_)
        if (dynamic_cast<CSaveRestorePage *>(page.get()) != nullptr) {
            sheet_.SetActivePage(*page);
            return;
        }
}

} // namespace camvoy::families
