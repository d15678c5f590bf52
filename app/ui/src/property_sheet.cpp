/*
 * A property sheet and its pages point at each other without owning each other. Each side clears
 * the link when it is destroyed, so either may go first. The sheet keeps its pages in order, with
 * an active index that is -1 when no page is active, and it reports every change to an optional
 * observer. A change of page asks the current page to give up focus (OnKillActive), then runs Init
 * and OnSetActive on the new page, and either page can refuse. Wizard buttons go through
 * PressButton, which calls MoveBy. End records the result, and Reopen clears it for another run.
 */
#include "camvoy/ui/property_sheet.h"

#include <algorithm>

namespace camvoy::ui {

Page::~Page()
{
    // Without this, the sheet would keep a dangling pointer; the tests destroy an active page and
    // see its neighbour take over.
    if (sheet_)
        sheet_->RemovePage(*this);
}

void Page::SetWizardButtons(uint32_t buttons)
{
    if (sheet_)
        sheet_->SetWizardButtons(buttons);
}

void Page::PressButton(WizardButton button)
{
    if (sheet_)
        sheet_->PressButton(button);
}

PropertySheet::PropertySheet(std::string caption, bool wizardMode)
    : caption_(std::move(caption))
    , wizardMode_(wizardMode)
{
}

PropertySheet::~PropertySheet()
{
    // Pages may outlive the sheet, so their back pointers are cleared to stop their destructors
    // calling into it.
    for (Page *page : pages_)
        page->sheet_ = nullptr;
}

void PropertySheet::AddPage(Page &page)
{
    if (page.sheet_ == this)
        return;
    // Moving a page from another sheet removes it there first, so a page is listed by at most one
    // sheet.
    if (page.sheet_)
        page.sheet_->RemovePage(page);
    page.sheet_ = this;
    pages_.push_back(&page);
    if (observer_)
        observer_->PagesChanged();
    // The first page added becomes active; if it refuses, active_ stays -1 and the next AddPage
    // tries index 0 again.
    if (active_ < 0)
        SetActivePage(0);
}

// Removing the active page activates its neighbour, as a tab control does.
void PropertySheet::RemovePage(Page &page)
{
    int index = IndexOf(page);
    if (index < 0)
        return;
    // active_ is set to -1 before the neighbour is activated, so the removed page gets no
    // OnKillActive call. For example, removing index 2 of four pages activates the old index 3,
    // which is now at index 2.
    bool wasActive = index == active_;
    pages_.erase(pages_.begin() + index);
    page.sheet_ = nullptr;
    // A removal before the active page shifts the active index down by one, so the same page stays
    // active.
    if (index < active_)
        --active_;
    else if (wasActive)
        active_ = -1;
    if (observer_)
        observer_->PagesChanged();
    if (wasActive && !pages_.empty())
        SetActivePage(std::min(index, PageCount() - 1));
    else if (wasActive && observer_)
        observer_->ActivePageChanged();
}

Page *PropertySheet::GetPage(int index) const
{
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int PropertySheet::IndexOf(const Page &page) const
{
    auto it = std::find(pages_.begin(), pages_.end(), &page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

int PropertySheet::IndexOfTemplate(int templateId) const
{
    auto it = std::find_if(pages_.begin(), pages_.end(),
        [templateId](const Page *p) { return p->TemplateId() == templateId; });
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

bool PropertySheet::SetActivePage(int index)
{
    Page *next = GetPage(index);
    if (!next)
        return false;
    // Re-selecting the active page returns true and runs no callbacks.
    if (index == active_)
        return true;
    if (Page *current = ActivePage(); current && !current->OnKillActive())
        return false;
    next->Init();
    // If the new page refuses, the old page stays active even though its OnKillActive has already
    // run.
    if (!next->OnSetActive())
        return false;
    active_ = index;
    if (observer_)
        observer_->ActivePageChanged();
    return true;
}

bool PropertySheet::SetActivePage(Page &page)
{
    return SetActivePage(IndexOf(page));
}

Page *PropertySheet::ActivePage() const
{
    return GetPage(active_);
}

void PropertySheet::SetWizardButtons(uint32_t buttons)
{
    buttons_ = buttons;
    if (observer_)
        observer_->ButtonsChanged();
}

void PropertySheet::SetCancelText(std::string text)
{
    cancelText_ = std::move(text);
    if (observer_)
        observer_->ButtonsChanged();
}

// A wizard move: target 0 takes the neighbour in the given direction, otherwise the page
// with that template id. Pages that refuse to become active are skipped.
bool PropertySheet::MoveBy(int step, int target)
{
    // A template jump goes through SetActivePage, which does its own OnKillActive check; an
    // unknown id gives -1 and fails there.
    if (target > 0)
        return SetActivePage(IndexOfTemplate(target));
    if (Page *current = ActivePage(); current && !current->OnKillActive())
        return false;
    // The leave check runs once, before the scan. For example, from index 1 moving forward with
    // page 2 refusing, page 3 becomes active. If no page accepts, the old page stays and false is
    // returned.
    for (int index = active_ + step; index >= 0 && index < PageCount(); index += step) {
        Page *next = GetPage(index);
        next->Init();
        if (next->OnSetActive()) {
            active_ = index;
            if (observer_)
                observer_->ActivePageChanged();
            return true;
        }
    }
    return false;
}

void PropertySheet::PressButton(WizardButton button)
{
    Page *page = ActivePage();
    switch (button) {
    case WizardButton::Back:
        // A button acts only when its flag is set in buttons_, and a negative target from the page
        // means it stays.
        if (page && (buttons_ & wizard::kBack)) {
            int target = page->OnWizardBack();
            if (target >= 0)
                MoveBy(-1, target);
        }
        break;
    case WizardButton::Next:
        if (page && (buttons_ & wizard::kNext)) {
            int target = page->OnWizardNext();
            if (target >= 0)
                MoveBy(1, target);
        }
        break;
    case WizardButton::Finish:
        // Only the kFinish bit counts, so kDisabledFinish alone does not allow finishing.
        if (page && (buttons_ & wizard::kFinish) && page->OnWizardFinish())
            End(kIdWizardFinish);
        break;
    case WizardButton::Cancel:
        // Cancel needs no button flag, and with no active page it ends the sheet at once.
        if (!page || page->OnQueryCancel())
            End(kIdCancel);
        break;
    }
}

void PropertySheet::End(int result)
{
    ended_ = true;
    result_ = result;
    // The ended state and the result are set before the observer hears of it, so the observer can
    // read them.
    if (observer_)
        observer_->SheetEnded(result);
}

void PropertySheet::Reopen()
{
    ended_ = false;
    result_ = 0;
}

} // namespace camvoy::ui
