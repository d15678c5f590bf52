// The console's typing rules and positions, and the splitter's layout and drag.
#include "terminal/console/simple_splitter.h"
#include "terminal/console/terminal_console.h"
#include "terminal/terminal_sink.h"

#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

namespace camvoy::terminal {
namespace {

// Records every line the console hands on, so a test can check that Enter on an empty input
// submits nothing. HistoryEntry offers no history at all.
class Owner : public ConsoleOwner {
public:
    void Submit(const std::string &line) override { submitted.push_back(line); }
    std::optional<std::string> HistoryEntry(bool) override { return std::nullopt; }
    std::vector<std::string> submitted;
};

// Counts what the widget would redraw.
class CountingView : public ConsoleView {
public:
    void EntryShown(const ConsoleEntry &) override { ++shown; }
    void LogRebuilt() override { ++rebuilt; }
    void InputChanged() override { ++inputs; }
    // These counters let the third test tell one redraw per appended entry apart from a full
    // rebuild after a mask change.
    int shown = 0, rebuilt = 0, inputs = 0;
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console.SetOwner(&owner);
        console.SetView(&view);
    }
    ui::ScriptedHost host;
    Owner owner;
    CountingView view;
    // Members are built in the order they are declared, so host already exists when the console
    // takes a reference to it.
    CTerminalConsole console {host};
};

TEST_F(ConsoleTest, TypingStaysInTheInputLine)
{
    console.Append(MSGCLASS_REPLY, "line one\r\nline two");
    console.Append(MSGCLASS_PROMPT, ">>"); // hidden by the initial mask
    EXPECT_EQ(console.Text(), "line one\nline two\n>>");
    // The \r\n is stored as \n, so "line one\nline two\n" is 18 characters, and the input line's
    // ">>" brings the input start to 20.
    EXPECT_EQ(console.InputStart(), 20u);

    console.Type("r 1");
    // The caret is placed inside the log, yet the typed "0" still lands at the end of the input,
    // which gives "r 10".
    console.SetCaret(3, 3); // a click into the log: typing still goes to the end
    console.Type("0");
    EXPECT_EQ(console.Input(), "r 10");

    console.Key(ConsoleKey::Home);
    EXPECT_EQ(console.Caret(), console.InputStart());
    // Left at the input start and Backspace there both leave the caret at the input start, and
    // together they cost exactly one beep.
    console.Key(ConsoleKey::Left);
    console.Key(ConsoleKey::Backspace);
    EXPECT_EQ(console.Caret(), console.InputStart());
    EXPECT_EQ(host.beeps, 1);
    // The first flag extends the selection like Shift. The second acts as the control key, as
    // Insert with it copies below.
    console.Key(ConsoleKey::End, {true, false});
    EXPECT_EQ(console.SelectedText(), "r 10");
    console.Key(ConsoleKey::Home, {true, false}); // selects back to the input start
    console.Key(ConsoleKey::End);
    console.Key(ConsoleKey::Home, {true, false});
    console.Key(ConsoleKey::Delete, {true, false}); // Shift+Delete cuts
    EXPECT_EQ(host.clipboard, "r 10");
    EXPECT_EQ(console.Input(), "");

    // Cut never takes from the log; copy does.
    console.SetCaret(0, 8);
    // The selection 0 to 8 lies in the log, so Cut leaves the clipboard as it was. Ctrl+Insert
    // then copies "line one".
    console.Cut();
    EXPECT_EQ(host.clipboard, "r 10");
    console.Key(ConsoleKey::Insert, {false, true});
    EXPECT_EQ(host.clipboard, "line one");
    // The text is 20 units long, so the selection ends at the text end although 22 was asked for.
    console.SetCaret(5, 22);
    EXPECT_EQ(console.SelectedText(), "one\nline two\n>>");

    console.Key(ConsoleKey::Enter); // an empty input is not handed on
    EXPECT_TRUE(owner.submitted.empty());
}

TEST_F(ConsoleTest, PositionsCountAsTheWidgetCounts)
{
    // Two-byte and four-byte characters are one and two units wide.
    console.Append(MSGCLASS_INFO, "\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xB7");
    // Each é is 1 unit, t and the space are 1 each, and the four-byte character is 2, which makes
    // 6. The newline makes 7 and ">>" makes 9.
    EXPECT_EQ(console.InputStart(), 9u);
    console.Type("w \xF0\x9F\x93\xB7x");
    // Left steps back over x. Backspace then removes the whole four-byte character, both of its
    // units, which leaves "w x".
    console.Key(ConsoleKey::Left);
    console.Key(ConsoleKey::Backspace);
    EXPECT_EQ(console.Input(), "w x");
    // The four-byte character covers units 4 and 5 and the newline is unit 6, so the range 4 to 7
    // selects both.
    console.SetCaret(4, 7);
    EXPECT_EQ(console.SelectedText(), "\xF0\x9F\x93\xB7\n");
    // Bytes that are not UTF-8 are kept as Latin-1 characters.
    console.Append(MSGCLASS_REPLY, "caf\xE9");
    // A lone \xE9 is not valid UTF-8, so it is kept as U+00E9, which is stored as the bytes C3 A9.
    EXPECT_EQ(console.Log().back().text, "caf\xC3\xA9");
}

TEST_F(ConsoleTest, AppendingTouchesOnlyTheNewEntryAndAMaskRebuildsOnce)
{
    console.Type("r MODE");
    for (int i = 0; i < 1000; ++i)
        console.Append(i % 2 ? MSGCLASS_REPLY : MSGCLASS_INPUT, "x");
    // Each of the 1000 appends redraws only its own entry, and none of them triggers a rebuild.
    EXPECT_EQ(view.shown, 1000);
    EXPECT_EQ(view.rebuilt, 0);
    console.SetDisplayMask(CTerminalConsole::kDefaultMask & ~MSGCLASS_REPLY);
    EXPECT_EQ(view.rebuilt, 1);
    EXPECT_EQ(console.ShownCount(), 500u);
    // 500 shown entries of "x\n" give 1000 units. ">>" adds 2 and the typed "r MODE" adds 6.
    EXPECT_EQ(console.TextLength(), 1000u + 2 + 6);
    EXPECT_EQ(console.Caret(), console.TextLength()); // the caret stays in the input
    console.Append(MSGCLASS_REPLY, "hidden");
    // An entry of a hidden class still goes into the log but is not shown.
    EXPECT_EQ(view.shown, 1000);
    EXPECT_EQ(console.Log().size(), 1001u);
}

TEST(SimpleSplitter, LaysOutClampsCollapsesAndDrags)
{
    CSimpleSplitter splitter;
    splitter.SetArea({10, 20, 500, 300});
    splitter.SetMinimums(220, 5); // never below 10
    splitter.SetPosition(-250); // counts as -100
    // A negative position is read as a share of the width. The test equates -250 with -100, and
    // the bar offset then becomes the full width of 500.
    EXPECT_EQ(splitter.BarOffset(), 500);
    splitter.SetPosition(100);
    // 100 is below the first minimum of 220, so 220 is used. 495 is then clamped to 500 - 10 =
    // 490, since the second minimum of 5 is raised to 10.
    EXPECT_EQ(splitter.BarOffset(), 220);
    splitter.SetPosition(495);
    EXPECT_EQ(splitter.BarOffset(), 490);
    splitter.SetPosition(300);
    CSimpleSplitter::Layout layout = splitter.GetLayout();
    // At position 300 the first pane is 299 wide and the 3-wide bar starts at 10 + 299. The second
    // pane starts at 312 and gets 500 - 302 = 198.
    EXPECT_EQ(layout.first, (ui::Rect {10, 20, 299, 300}));
    EXPECT_EQ(layout.bar, (ui::Rect {309, 20, 3, 300}));
    EXPECT_EQ(layout.second, (ui::Rect {312, 20, 198, 300}));

    // x 100 misses the bar at 309 to 311, so no drag starts. x 310 hits the bar, and a move of
    // +100 gives position 400.
    EXPECT_FALSE(splitter.MouseDown(100, 50));
    EXPECT_TRUE(splitter.MouseDown(310, 50));
    EXPECT_TRUE(splitter.MouseMove(410, 60));
    EXPECT_EQ(splitter.Position(), 400);
    // Dragging to x 20 is clamped to the first minimum of 220. After MouseUp, moves are no longer
    // taken.
    splitter.MouseMove(20, 60);
    EXPECT_EQ(splitter.Position(), 220);
    splitter.MouseUp();
    EXPECT_FALSE(splitter.MouseMove(400, 60));

    splitter.SetCollapsed(true);
    layout = splitter.GetLayout();
    EXPECT_FALSE(layout.secondPlaced);
    // When collapsed, the second pane is not placed and the first fills the area less 2 in each
    // dimension.
    EXPECT_EQ(layout.first, (ui::Rect {10, 20, 498, 298}));

    CSimpleSplitter stacked(true);
    stacked.SetArea({0, 0, 200, 100});
    stacked.SetPosition(-50);
    EXPECT_STREQ(stacked.WindowClass(), "SIMPLE_SPLIT_H");
    // A stacked splitter divides the height. -50 puts the bar at 50, so the second pane starts at
    // 52 and is 48 high.
    EXPECT_EQ(stacked.GetLayout().second, (ui::Rect {0, 52, 200, 48}));
}

} // namespace
} // namespace camvoy::terminal
