// The terminal window drawn offscreen: the console's styles, keys typed into the console
// reaching the model, the completion pop-up, the toolbar and the history pane.
#include "qt_environment.h"

#include "console_widget.h"
#include "qt_host.h"
#include "terminal_window.h"

#include "camvoy/shell/main_window_model.h"
#include "terminal/reglang/memory_register_space.h"
#include "terminal/tests/reglang_example_map.h"

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace camvoy::qt {
namespace {

namespace fs = std::filesystem;
using terminal::CTerminalDialog;

// Each test gets a fresh folder, emptied before and removed after, so history files do not carry
// over between tests.
class TerminalWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time apart.
        folder = fs::path(::testing::TempDir()) / ("terminal-qt-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string HistoryPath() const { return (folder / "History.log").string(); }

    fs::path folder;
    QtHost host;
};

// Returns the colour of the first fragment of a block; each console line is one block, so this is
// that line's style colour.
QColor ColourAt(const ConsoleWidget &console, int block)
{
    return console.document()
        ->findBlockByNumber(block)
        .begin()
        .fragment()
        .charFormat()
        .foreground()
        .color();
}

TEST_F(TerminalWindowTest, TypedLineWithoutSessionAnswersNotConnected)
{
    // The model is built with "/tmp" and never given a session, so the typed line is answered "Not
    // connected".
    shell::MainWindowModel model(host, "/tmp");
    TerminalWindow terminal(host, HistoryPath());
    model.SetTerminalSink(&terminal.Model());
    host.SetMainWindow(&model);
    QTest::keyClicks(terminal.Console(), "!=0");
    QTest::keyClick(terminal.Console(), Qt::Key_Return);
    EXPECT_EQ(terminal.Console()->toPlainText(), "!=0\nNot connected\n>>");
    EXPECT_EQ(ColourAt(*terminal.Console(), 0), QColor(0, 0, 0));
    EXPECT_EQ(ColourAt(*terminal.Console(), 1), QColor(196, 0, 0));
    // Cleared because the fixture's host outlives the local model and would otherwise keep a
    // pointer to it.
    host.SetMainWindow(nullptr);
}

TEST_F(TerminalWindowTest, EveryClassInItsStyleAndTheMaskRebuildsTheView)
{
    TerminalWindow terminal(host, HistoryPath());
    terminal.show();
    // With the prompt hidden, block 0 is "r MODE", 1 the sent line, 2 the error, 3 the value, 4
    // the field, 5 and 6 the two info lines and 7 the reply. These are the indices the checks
    // below use.
    const std::pair<uint32_t, const char *> lines[] = {
        {terminal::MSGCLASS_PROMPT, ">>"}, // hidden by the initial mask
        {terminal::MSGCLASS_INPUT, "r MODE"},
        {terminal::MSGCLASS_SENT, "ga1=120"},
        {terminal::MSGCLASS_ERROR, "Not connected"},
        {terminal::MSGCLASS_VALUE, "0010 h = 0x03"},
        {terminal::MSGCLASS_FIELD, "  b0-1 : SPEED = 3"},
        {terminal::MSGCLASS_INFO, "Connected to camera : \r\n    OV4K"},
        {terminal::MSGCLASS_REPLY, "OK"},
    };
    for (auto [messageClass, text] : lines)
        terminal.Model().Print(messageClass, text);
    ConsoleWidget &console = *terminal.Console();
    EXPECT_EQ(console.toPlainText(), QString::fromStdString(terminal.Model().Console().Text()));
    // The "\r\n" in the info text shows as a single line break.
    EXPECT_TRUE(console.toPlainText().contains("Connected to camera : \n    OV4K"));
    EXPECT_EQ(ColourAt(console, 1), QColor(128, 128, 128));
    EXPECT_EQ(ColourAt(console, 4).name(), QColor(0, 128, 192).name());
    const QTextCharFormat field
        = console.document()->findBlockByNumber(4).begin().fragment().charFormat();
    EXPECT_EQ(field.fontPointSize(), 8);
    EXPECT_EQ(ColourAt(console, 7), QColor(128, 32, 192));
    testing::SavePng(terminal, "terminal_window");

    // Unchecking the action rebuilds the view: only the input, sent and info lines remain,
    // followed by the prompt.
    terminal.Action(terminal::termcmd::kReturnMessage)->trigger();
    EXPECT_FALSE(terminal.Action(terminal::termcmd::kReturnMessage)->isChecked());
    EXPECT_EQ(console.toPlainText(), "r MODE\nga1=120\nConnected to camera : \n    OV4K\n>>");
    // Checking it again restores the model's full text, with the error back at block 2 in red.
    terminal.Action(terminal::termcmd::kReturnMessage)->trigger();
    EXPECT_EQ(console.toPlainText(), QString::fromStdString(terminal.Model().Console().Text()));
    EXPECT_EQ(ColourAt(console, 2), QColor(196, 0, 0));
}

// The main window of a register camera whose registers are kept in memory.
class RegisterMainWindow : public ui::MessageTarget {
public:
    explicit RegisterMainWindow(CTerminalDialog &dialog)
        : dialog_(dialog)
    {
    }
    // Messages that are not terminal requests are answered with 0; register accesses run against a
    // register space held in memory.
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        const terminal::TerminalRequest *request
            = terminal::TerminalRequestOf(message, wParam, lParam);
        if (request == nullptr)
            return 0;
        if (const auto *access = std::get_if<terminal::RegisterAccess>(request)) {
            // The space is built at the first access, after the test has loaded the map with
            // SetProtocolKind.
            if (!space_)
                space_ = std::make_unique<terminal::CMemoryRegisterSpace>(*dialog_.RegisterMap());
            // Register 0x10 is set to 0x3C before each access, so "r 10" reads back 3Ch.
            space_->SetByte(0x10, 0x3C);
            dialog_.SetResult(space_->Perform(*access->request));
        }
        return 0;
    }

private:
    CTerminalDialog &dialog_;
    std::unique_ptr<terminal::CMemoryRegisterSpace> space_;
};

TEST_F(TerminalWindowTest, RegisterModeWithHistoryAndAnOpenCompletionList)
{
    // Two history lines are written up front, so the list starts with a count of 2.
    std::ofstream(folder / "History.log") << "help\r\nmap\r\n";
    std::ofstream(folder / "camera.xml") << terminal::reglang_test::kExampleMapXml;
    TerminalWindow terminal(host, HistoryPath());
    RegisterMainWindow mainWindow(terminal.Model());
    host.SetMainWindow(&mainWindow);
    ASSERT_EQ(terminal.Model().SetProtocolKind(
                  core::ProtocolKind::Binary, (folder / "camera.xml").string()),
        0u);
    terminal.resize(640, 420);
    terminal.show();
    ConsoleWidget *console = terminal.Console();
    console->setFocus();
    EXPECT_EQ(terminal.HistoryList()->count(), 2);

    QTest::keyClicks(console, "r 10");
    QTest::keyClick(console, Qt::Key_Return);
    EXPECT_TRUE(console->toPlainText().contains("@ 0010 h = 3Ch\n"));
    EXPECT_TRUE(console->toPlainText().endsWith("OK\n>>"));
    ASSERT_EQ(terminal.HistoryList()->count(), 3);
    // The new entry is the third line, and the selection moves to it at row 2.
    EXPECT_EQ(terminal.HistoryList()->currentRow(), 2);
    // Up recalls entries from newest to oldest: first "r 10", then "map".
    QTest::keyClick(console, Qt::Key_Up);
    EXPECT_EQ(terminal.Model().Console().Input(), "r 10");
    QTest::keyClick(console, Qt::Key_Up);
    EXPECT_EQ(terminal.Model().Console().Input(), "map");

    // Home, then typing from there: the model keeps the caret in the input line.
    QTest::keyClick(console, Qt::Key_Home);
    QTest::keyClick(console, Qt::Key_Backspace);
    // Backspace at Home must not reach the prompt; the caret stays at the start of the input.
    EXPECT_EQ(console->textCursor().position(), int(terminal.Model().Console().InputStart()));
    QTest::keyClick(console, Qt::Key_End);
    // Three backspaces from the end remove "map", leaving an empty input for "r MO".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(console, Qt::Key_Backspace);
    QTest::keyClicks(console, "r MO");
    QListWidget *list = terminal.CompletionList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentItem()->text(), "0010 : MODE *");
    EXPECT_TRUE(console->toPlainText().endsWith(">>r MO"));
    QFileInfo picture(testing::SavePng(terminal, "terminal_register_mode"));
    EXPECT_GT(picture.size(), 100);

    // Tab accepts the selected entry, completing the input to "r MODE" and closing the list.
    QTest::keyClick(console, Qt::Key_Tab);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(console->toPlainText().endsWith(">>r MODE"));

    // Hiding the history gives the console the whole width.
    terminal.Action(terminal::termcmd::kShowHistory)->trigger();
    EXPECT_FALSE(terminal.HistoryList()->isVisible());
    // With the history hidden, the console takes the window width less two margins and 2 more
    // pixels.
    EXPECT_EQ(console->width(), terminal.width() - 2 * CTerminalDialog::kMargin - 2);
    terminal.Action(terminal::termcmd::kShowHistory)->trigger();
    EXPECT_TRUE(terminal.HistoryList()->isVisible());
    EXPECT_GE(terminal.HistoryList()->width(), CTerminalDialog::kHistoryMinimum);
    // Cleared before mainWindow is destroyed, since the host outlives it.
    host.SetMainWindow(nullptr);
}

} // namespace
} // namespace camvoy::qt
