// Property pages, the property sheet that hosts them (the main window's family pages) and
// the wizard form of a sheet (the update wizard).
#pragma once

#include "camvoy/ui/dialog.h"

#include <string>
#include <vector>

namespace camvoy::ui {

class PropertySheet;

// Wizard buttons a page asks for.
namespace wizard {
inline constexpr uint32_t kBack = 0x1;
inline constexpr uint32_t kNext = 0x2;
inline constexpr uint32_t kFinish = 0x4;
inline constexpr uint32_t kDisabledFinish = 0x8;
} // namespace wizard

enum class WizardButton { Back, Next, Finish, Cancel };

// The result of a wizard that ended with Finish.
inline constexpr int kIdWizardFinish = 0x3025;

class Page : public Dialog {
public:
    using Dialog::Dialog;
    ~Page() override;

    PropertySheet *Sheet() const { return sheet_; }

    // false from OnSetActive skips the page; false from OnKillActive keeps it active.
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    // Wizard moves: 0 the neighbouring page, -1 stay, otherwise the template id to go to.
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    // true lets the wizard end.
    virtual bool OnWizardFinish() { return true; }
    virtual bool OnQueryCancel() { return true; }

    // Convenience for wizard pages.
    void SetWizardButtons(uint32_t buttons);
    void PressButton(WizardButton button);

private:
    friend class PropertySheet;
    PropertySheet *sheet_ = nullptr;
};

class SheetObserver {
public:
    virtual ~SheetObserver() = default;
    virtual void PagesChanged() = 0;
    virtual void ActivePageChanged() = 0;
    virtual void ButtonsChanged() { }
    virtual void SheetEnded(int /*result*/) { }
};

class PropertySheet {
public:
    explicit PropertySheet(std::string caption, bool wizardMode = false);
    virtual ~PropertySheet();
    PropertySheet(const PropertySheet &) = delete;
    PropertySheet &operator=(const PropertySheet &) = delete;

    const std::string &Caption() const { return caption_; }
    bool IsWizard() const { return wizardMode_; }

    // Pages are owned by their creators; a page removed or destroyed leaves the sheet.
    void AddPage(Page &page);
    void RemovePage(Page &page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    Page *GetPage(int index) const;
    int IndexOf(const Page &page) const;
    int IndexOfTemplate(int templateId) const;

    // Activation asks the current page (kill-active) and the new one (set-active, which
    // also initialises a page on its first showing). false when the switch did not happen.
    bool SetActivePage(int index);
    bool SetActivePage(Page &page);
    Page *ActivePage() const;
    int ActiveIndex() const { return active_; }

    // Wizard buttons and moves.
    void SetWizardButtons(uint32_t buttons);
    uint32_t WizardButtons() const { return buttons_; }
    void SetCancelText(std::string text);
    const std::string &CancelText() const { return cancelText_; }
    void PressButton(WizardButton button);

    void End(int result);
    bool HasEnded() const { return ended_; }
    int Result() const { return result_; }
    void Reopen();

    void SetObserver(SheetObserver *observer) { observer_ = observer; }

private:
    bool MoveBy(int step, int target);

    std::string caption_;
    bool wizardMode_;
    std::vector<Page *> pages_;
    int active_ = -1;
    uint32_t buttons_ = wizard::kNext;
    std::string cancelText_ = "Cancel";
    SheetObserver *observer_ = nullptr;
    bool ended_ = false;
    int result_ = 0;
};

} // namespace camvoy::ui
