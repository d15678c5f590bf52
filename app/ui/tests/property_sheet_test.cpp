/*
 * Tests PropertySheet with TracePage objects that append "<templateId><event>" to a shared trace
 * and return flags each test can change. The fixture creates four pages with template ids 141,
 * 142, 129 and 130. Each test builds its own sheet as a local, so the sheet is destroyed before
 * the fixture's pages and clears their back pointers. The tests check the callback order,
 * removals, and wizard navigation.
 */
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace camvoy::ui {
namespace {

class TracePage : public Page {
public:
    TracePage(Host &host, int templateId, std::vector<std::string> &trace)
        : Page(host, templateId, "p" + std::to_string(templateId), 100, 100)
        , trace_(trace)
    {
    }
    bool allowLeave = true;
    bool allowEnter = true;
    int next = 0;
    int back = 0;
    bool allowFinish = true;
    bool allowCancel = true;

    void OnInitDialog() override { Log("init"); }
    // The comma operator logs first, then returns the flag.
    bool OnSetActive() override { return Log("set"), allowEnter; }
    bool OnKillActive() override { return Log("kill"), allowLeave; }
    int OnWizardNext() override { return next; }
    int OnWizardBack() override { return back; }
    bool OnWizardFinish() override { return allowFinish; }
    bool OnQueryCancel() override { return allowCancel; }

private:
    void Log(const char *what) { trace_.push_back(std::to_string(TemplateId()) + what); }
    std::vector<std::string> &trace_;
};

class SheetTest : public ::testing::Test {
protected:
    SheetTest()
    {
        for (int id : {141, 142, 129, 130})
            pages.push_back(std::make_unique<TracePage>(host, id, trace));
    }
    TracePage &P(int index) { return *pages[static_cast<size_t>(index)]; }

    ScriptedHost host;
    std::vector<std::string> trace;
    // The pages are held through unique_ptr, so a test can destroy one while the sheet still lists
    // it.
    std::vector<std::unique_ptr<TracePage>> pages;
};

TEST_F(SheetTest, FirstPageIsActivatedAndInitialisedOnce)
{
    PropertySheet sheet("Camvoy");
    sheet.AddPage(P(0));
    sheet.AddPage(P(1));
    // Adding the first page activated it, and the second AddPage left index 0 active.
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(sheet.SetActivePage(0));
    // On returning to 141, the trace has only "set", so its initialisation ran once.
    EXPECT_EQ(trace,
        (std::vector<std::string> {
            "141init", "141set", "141kill", "142init", "142set", "142kill", "141set"}));
}

TEST_F(SheetTest, PageThatRefusesToLeaveStaysActive)
{
    PropertySheet sheet("Camvoy");
    sheet.AddPage(P(0));
    sheet.AddPage(P(1));
    P(0).allowLeave = false;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.ActivePage(), &P(0));
    // An index outside the pages is rejected.
    EXPECT_FALSE(sheet.SetActivePage(7));
}

TEST_F(SheetTest, RemovingOrDestroyingPagesKeepsTheSheetConsistent)
{
    PropertySheet sheet("Camvoy");
    for (int i = 0; i < 4; ++i)
        sheet.AddPage(P(i));
    sheet.SetActivePage(2);
    // After this removal, P(3) sits at index 2 and is active.
    sheet.RemovePage(P(2)); // active: its neighbour takes over
    EXPECT_EQ(sheet.PageCount(), 3);
    EXPECT_EQ(sheet.ActivePage(), &P(3));
    sheet.RemovePage(P(0)); // before the active one: the index follows
    EXPECT_EQ(sheet.ActivePage(), &P(3));
    pages[3].reset(); // a driver destroying its page
    EXPECT_EQ(sheet.PageCount(), 1);
    // P(3) was active at index 1 of two pages, so min(1, 0) activates P(1).
    EXPECT_EQ(sheet.ActivePage(), &P(1));
    sheet.RemovePage(P(1));
    EXPECT_EQ(sheet.ActivePage(), nullptr);
    EXPECT_EQ(P(1).Sheet(), nullptr);
}

TEST_F(SheetTest, WizardMovesFollowThePagesAnswers)
{
    PropertySheet wizard("Update Camera Wizard", true);
    for (int i = 0; i < 4; ++i)
        wizard.AddPage(P(i));
    wizard.SetWizardButtons(wizard::kNext);

    // OnWizardNext returns 0, so MoveBy scans forward and activates index 1.
    wizard.PressButton(WizardButton::Next);
    EXPECT_EQ(wizard.ActiveIndex(), 1);

    wizard.PressButton(WizardButton::Back); // not offered
    EXPECT_EQ(wizard.ActiveIndex(), 1);

    P(1).next = -1; // stay
    wizard.PressButton(WizardButton::Next);
    EXPECT_EQ(wizard.ActiveIndex(), 1);

    P(1).next = 0;
    P(2).allowEnter = false; // skipped
    wizard.PressButton(WizardButton::Next);
    // With P(2) refusing, the forward scan continues to P(3) at index 3.
    EXPECT_EQ(wizard.ActiveIndex(), 3);

    P(3).back = 141; // jump to a template
    wizard.SetWizardButtons(wizard::kBack | wizard::kDisabledFinish);
    wizard.PressButton(WizardButton::Finish);
    EXPECT_FALSE(wizard.HasEnded());
    wizard.PressButton(WizardButton::Back);
    // The back target 141 is a template id, which IndexOfTemplate finds at index 0.
    EXPECT_EQ(wizard.ActiveIndex(), 0);

    wizard.SetWizardButtons(wizard::kFinish);
    P(0).allowFinish = false;
    wizard.PressButton(WizardButton::Finish);
    EXPECT_FALSE(wizard.HasEnded());
    P(0).allowFinish = true;
    wizard.PressButton(WizardButton::Finish);
    EXPECT_EQ(wizard.Result(), kIdWizardFinish);
}

TEST_F(SheetTest, CancelAsksTheActivePage)
{
    PropertySheet wizard("w", true);
    wizard.AddPage(P(0));
    P(0).allowCancel = false;
    // No wizard buttons are set, yet Cancel still reaches OnQueryCancel.
    wizard.PressButton(WizardButton::Cancel);
    EXPECT_FALSE(wizard.HasEnded());
    P(0).allowCancel = true;
    wizard.PressButton(WizardButton::Cancel);
    EXPECT_EQ(wizard.Result(), kIdCancel);
}

} // namespace
} // namespace camvoy::ui
