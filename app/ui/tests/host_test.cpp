/*
 * Tests the host helpers with tables, and tests ScriptedHost behaviour: a modal run driven by
 * timers, immediate and posted messages to the main window, nested wait cursors, and queued
 * message-box and file-dialog answers that fall back to defaults once used up.
 */
#include "camvoy/ui/host.h"
#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <memory>

namespace camvoy::ui {
namespace {

TEST(FileFilter, ParsesThePipeSeparatedForm)
{
    struct Case {
        const char *filter;
        std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    };
    const Case cases[] = {
        {"Update camera file (*.udt)|*.udt||", {{"Update camera file (*.udt)", {"*.udt"}}}},
        {"*.txt|*.txt||", {{"*.txt", {"*.txt"}}}},
        {"Camera Link dll|clser???.dll||", {{"Camera Link dll", {"clser???.dll"}}}},
        {"Text|*.txt;*.log|All|*.*||", {{"Text", {"*.txt", "*.log"}}, {"All", {"*.*"}}}},
        {"Raw|*.raw", {{"Raw", {"*.raw"}}}}, // without the closing bars
        {"Dangling|", {}}, // a text without its pattern is dropped
        {"", {}},
    };
    for (const Case &c : cases) {
        std::vector<FileFilter> parsed = ParseFileFilter(c.filter);
        // ASSERT ends the test on a size mismatch, so the inner loop never indexes past expected,
        // and streaming c.filter names the failing case.
        ASSERT_EQ(parsed.size(), c.expected.size()) << c.filter;
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].text, c.expected[i].first) << c.filter;
            EXPECT_EQ(parsed[i].patterns, c.expected[i].second) << c.filter;
        }
    }
}

TEST(MessageBoxAnswers, DefaultButtonFollowsTheFlags)
{
    // Icon bits lie outside the buttons and default fields, so they do not change the answer.
    EXPECT_EQ(DefaultMessageBoxAnswer(mb::kOk | mb::kIconError), kIdOk);
    EXPECT_EQ(DefaultMessageBoxAnswer(mb::kYesNo), kIdYes);
    EXPECT_EQ(DefaultMessageBoxAnswer(mb::kYesNo | mb::kIconWarning | mb::kDefaultButton2), kIdNo);
    EXPECT_EQ(DefaultMessageBoxAnswer(mb::kYesNoCancel | mb::kDefaultButton3), kIdCancel);
    EXPECT_EQ(DefaultMessageBoxAnswer(mb::kOk | mb::kDefaultButton3), kIdOk); // no third button
}

class TimedDialog : public Dialog {
public:
    explicit TimedDialog(Host &host)
        : Dialog(host, 144, "Waiting ...", 200, 80)
    {
    }
    int ticks = 0;
    void OnInitDialog() override { SetTimer(1, 500); }
    void OnTimer(int) override
    {
        // The dialog ends with result 3 on its second tick.
        if (++ticks == 2)
            EndDialog(3);
    }
};

TEST(ScriptedHost, ModalRunsTimersAndPostedMessages)
{
    ScriptedHost host;
    auto dialog = std::make_unique<TimedDialog>(host);
    host.modalScript = [&host](Dialog &d) {
        EXPECT_EQ(host.TimerInterval(d, 1), 500u);
        // FireTimer returns false once the timer is gone, which keeps the loop from spinning
        // forever.
        while (!d.HasEnded() && host.FireTimer(d, 1)) { }
    };
    EXPECT_EQ(host.RunModal(*dialog), 3);
    EXPECT_EQ(host.modalTemplates, (std::vector<int> {144}));
    Dialog *raw = dialog.get();
    dialog.reset(); // a destroyed dialog loses its timers
    // HasTimer uses only the address, as the map key.
    EXPECT_FALSE(host.HasTimer(*raw, 1));

    struct Target : MessageTarget {
        std::vector<uint32_t> seen;
        intptr_t HandleMessage(uint32_t message, uintptr_t, intptr_t) override
        {
            seen.push_back(message);
            return 7;
        }
    } target;
    EXPECT_EQ(host.SendToMainWindow(msg::kTerminalRequest, 0, 0), 0); // nobody listens yet
    host.SetMainWindow(&target);
    host.PostToMainWindow(msg::kRegisterChanged, 0x1004, 1);
    // A send is handled at once and returns the handler's 7, while the earlier post still waits,
    // so the terminal request is seen first.
    EXPECT_EQ(host.SendToMainWindow(msg::kTerminalRequest, 0, 0), 7);
    EXPECT_EQ(host.DeliverPosted(), 1u);
    EXPECT_EQ(target.seen, (std::vector<uint32_t> {msg::kTerminalRequest, msg::kRegisterChanged}));
}

TEST(ScriptedHost, WaitCursorNestsAndAnswersComeInOrder)
{
    ScriptedHost host;
    {
        WaitCursor outer(host);
        WaitCursor inner(host);
        EXPECT_EQ(host.waitDepth, 2);
    }
    EXPECT_EQ(host.waitDepth, 0);
    // Each WaitCursor object shows the cursor once and restores it when it goes out of scope.
    EXPECT_EQ(host.waitCursors, 2);

    host.answers = {kIdNo};
    EXPECT_EQ(host.MessageBox("q", "Camvoy", mb::kYesNo), kIdNo);
    // With the queue used up, the yes/no box falls back to its first button.
    EXPECT_EQ(host.MessageBox("q", "Camvoy", mb::kYesNo), kIdYes);
    host.fileAnswers = {std::string("/tmp/a.txt")};
    EXPECT_EQ(host.FileDialog({}), "/tmp/a.txt");
    // Each request is recorded, including the one answered by cancelling.
    EXPECT_EQ(host.FileDialog({}), std::nullopt);
    EXPECT_EQ(host.fileRequests.size(), 2u);
}

} // namespace
} // namespace camvoy::ui
