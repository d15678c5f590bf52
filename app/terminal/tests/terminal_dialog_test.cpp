// The terminal window's model over a register map kept in memory and a main window that
// answers its requests as the session does: typed lines, history, completion, files and the
// sink's register questions.
#include "terminal/console/terminal_dialog.h"
#include "terminal/reglang/memory_register_space.h"
#include "terminal/tests/reglang_example_map.h"

#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace camvoy::terminal {

// Lets gtest print a ConsoleEntry as class:"text" when a comparison of entries fails. It lives in
// the type's namespace so that argument-dependent lookup finds it.
void PrintTo(const ConsoleEntry &entry, std::ostream *out)
{
    *out << entry.messageClass << ":\"" << entry.text << "\"";
}

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode so that \r\n stays as written for the exact comparisons. A file
// that cannot be opened yields an empty string.
std::string ReadFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path &path, const std::string &text)
{
    // Binary mode keeps the given line ends untranslated, so a test can write \n-only or mixed
    // files.
    std::ofstream(path, std::ios::binary) << text;
}

// The main window as the session answers: register accesses on memory, raw lines to
// whatever the test says the camera replies.
class FakeMainWindow : public ui::MessageTarget {
public:
    // Messages that are not terminal requests are ignored. A register access is answered at once
    // through SetResult from the memory space, and its notifyPages flag is recorded. A raw line is
    // recorded and then passed to the camera callback, which replies by printing into the dialog.
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        const TerminalRequest *request = TerminalRequestOf(message, wParam, lParam);
        if (request == nullptr)
            return 0;
        if (const auto *access = std::get_if<RegisterAccess>(request)) {
            notified.push_back(access->notifyPages);
            dialog->SetResult(space->Perform(*access->request));
        } else if (const auto *raw = std::get_if<RawLine>(request)) {
            rawLines.push_back(raw->text);
            if (camera)
                camera(raw->text);
        }
        return 0;
    }

    CTerminalDialog *dialog = nullptr;
    // Stays null until RegisterMode, and tests that make register accesses call it first.
    CMemoryRegisterSpace *space = nullptr;
    std::vector<std::string> rawLines;
    std::vector<bool> notified;
    // Plays the camera's part for raw lines. When it is empty, a raw line is only recorded.
    std::function<void(const std::string &)> camera;
};

class TerminalDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named per process so that concurrent runs do not share files. It is
        // removed first to clear anything left from an earlier run.
        folder = fs::path(::testing::TempDir()) / ("terminal-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        mapFile = folder / "camera.xml";
        WriteFile(mapFile, reglang_test::kExampleMapXml);
        Open();
    }
    void TearDown() override
    {
        // The main window is detached before the dialog is destroyed. The dialog is destroyed
        // before the folder is removed, because destroying it writes History.log, as
        // TheHistorySurvivesARestart shows.
        host.SetMainWindow(nullptr);
        dialog.reset();
        fs::remove_all(folder);
    }

    void Open()
    {
        // Also called again after a reset to stand for a restart that reads the same History.log.
        dialog = std::make_unique<CTerminalDialog>(host, (folder / "History.log").string());
        mainWindow.dialog = dialog.get();
        host.SetMainWindow(&mainWindow);
    }

    void RegisterMode()
    {
        // A result of 0 means the map file was loaded. The memory space is built over that same
        // map, so register addresses resolve as the dialog sees them.
        ASSERT_EQ(dialog->SetProtocolKind(core::ProtocolKind::Binary, mapFile.string()), 0u);
        space = std::make_unique<CMemoryRegisterSpace>(*dialog->RegisterMap());
        mainWindow.space = space.get();
    }

    // Types the line into an empty input and presses Enter; returns what the console logged
    // for it.
    std::vector<ConsoleEntry> Enter(const std::string &line)
    {
        // The log size is taken first so that only this line's entries are returned. Clearing the
        // input matters because Type inserts into whatever is there.
        size_t before = dialog->Console().Log().size();
        dialog->Console().SetInput("");
        dialog->Console().Type(line);
        dialog->Console().Key(ConsoleKey::Enter);
        const auto &log = dialog->Console().Log();
        return {log.begin() + std::ptrdiff_t(before), log.end()};
    }

    std::vector<std::string> History() const
    {
        std::vector<std::string> entries;
        for (size_t i = 0; i < dialog->History().Size(); ++i)
            entries.push_back(dialog->History().At(i));
        return entries;
    }

    fs::path folder;
    fs::path mapFile;
    ui::ScriptedHost host;
    FakeMainWindow mainWindow;
    std::unique_ptr<CTerminalDialog> dialog;
    std::unique_ptr<CMemoryRegisterSpace> space;
};

TEST_F(TerminalDialogTest, ReadPrintsTheValueLinesThenOkAndKeepsTheLine)
{
    RegisterMode();
    // 0x3C is 0011 1100: SPEED, bits 4 to 7, reads 3 and RUN, bit 0, reads 0. Fields are printed
    // from the high bit down.
    space->SetByte(0x10, 0x3C);
    EXPECT_EQ(Enter("read 10"),
        (std::vector<ConsoleEntry> {{MSGCLASS_INPUT, "read 10"},
            {MSGCLASS_VALUE, "Register : MODE (Mode)\n@ 0010 h = 3Ch"},
            {MSGCLASS_FIELD, "\tbit 4:7 SPEED\t = 3d"}, {MSGCLASS_FIELD, "\tbit 0:0 RUN\t = 0b"},
            {MSGCLASS_REPLY, "OK"}}));
    EXPECT_EQ(History(), std::vector<std::string> {"read 10"});
    // Selection 0 points at the entry just added.
    EXPECT_EQ(dialog->History().Selection(), 0);
    EXPECT_EQ(mainWindow.notified, std::vector<bool> {true}); // typed lines update the pages
    EXPECT_TRUE(dialog->Console().Input().empty());
}

TEST_F(TerminalDialogTest, TheSameLineTwiceLeavesOneEntryAndSelectsIt)
{
    RegisterMode();
    Enter("r 10");
    Enter("  r\t30  ");
    Enter("R 10");
    // Each line is trimmed and a tab is stored as three spaces. "R 10" matches "r 10" regardless
    // of case, so no entry is added and the selection returns to entry 0.
    EXPECT_EQ(History(), (std::vector<std::string> {"r 10", "r   30"}));
    EXPECT_EQ(dialog->History().Selection(), 0);
}

TEST_F(TerminalDialogTest, ParseErrorsEchoTheLineAndStayOutOfTheHistory)
{
    RegisterMode();
    struct Case {
        std::string line;
        std::vector<ConsoleEntry> printed;
    };
    // Each error first prints the line with ^ at the failing spot, then the message. FFFF lies
    // past every register, so a hint names the last register address, 1400. 8 lies in the CTRL
    // zone, 0000 to 0FFF, where no register starts.
    const Case cases[] = {
        {"r zz",
            {{MSGCLASS_ERROR, "r zz^"}, {MSGCLASS_ERROR, "Register identification expected.\n"}}},
        {"r FFFF",
            {{MSGCLASS_ERROR, "r FFFF^"}, {MSGCLASS_ERROR, "Register identification unexpected.\n"},
                {MSGCLASS_INFO, "Last valid register address : 1400 h"}}},
        {"r 8", // inside a zone but no register: no hint
            {{MSGCLASS_ERROR, "r 8^"}, {MSGCLASS_ERROR, "Specified register does not exist.\n"}}},
    };
    for (const Case &c : cases) {
        std::vector<ConsoleEntry> logged = Enter(c.line);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ((ConsoleEntry {MSGCLASS_INPUT, c.line}), logged.front());
        EXPECT_EQ(std::vector(logged.begin() + 1, logged.end()), c.printed) << c.line;
    }
    // No line that failed to parse was added to the history.
    EXPECT_TRUE(History().empty());
}

TEST_F(TerminalDialogTest, ReturnMessageHidesRepliesValuesAndErrorsAndBringsThemBack)
{
    RegisterMode();
    Enter("r 10");
    Enter("r zz");
    const std::string everything = dialog->Console().Text();
    dialog->Console().Type("r 3");

    dialog->OnCommand(termcmd::kReturnMessage);
    EXPECT_FALSE(dialog->IsChecked(termcmd::kReturnMessage));
    // With return messages off, only the typed lines and the prompt with the pending input "r 3"
    // remain, and the caret stays at the end.
    EXPECT_EQ(dialog->Console().Text(), "r 10\nr zz\n>>r 3");
    EXPECT_EQ(dialog->Console().Caret(), dialog->Console().TextLength());

    dialog->OnCommand(termcmd::kReturnMessage);
    EXPECT_TRUE(dialog->IsChecked(termcmd::kReturnMessage));
    // Switching back restores exactly the earlier text, followed by the pending input.
    EXPECT_EQ(dialog->Console().Text(), everything + "r 3");

    // Translation hides the hints and messages of class 64 only.
    Enter("r FFFF");
    dialog->OnCommand(termcmd::kTranslation);
    EXPECT_EQ(dialog->Console().Text().find("Last valid"), std::string::npos);
    EXPECT_NE(dialog->Console().Text().find("unexpected"), std::string::npos);
}

TEST_F(TerminalDialogTest, TheCommentIsCutButKeptInTheHistory)
{
    RegisterMode();
    // The text after # is not run, since only the write of 3 to 0x10 happens. The history keeps
    // the full line, comment included.
    std::vector<ConsoleEntry> logged = Enter("w 10 3 # start the sensor");
    EXPECT_EQ(logged.back(), (ConsoleEntry {MSGCLASS_REPLY, "OK"}));
    EXPECT_EQ(space->ByteAt(0x10), 3);
    EXPECT_EQ(History(), std::vector<std::string> {"w 10 3 # start the sensor"});
}

TEST_F(TerminalDialogTest, PastedLinesRunAsTypedAndTheLastStaysInTheInput)
{
    RegisterMode();
    // Each line that ends in \r\n or \n runs as if typed. The last line has no line end, so it
    // stays unrun in the input.
    host.clipboard = "w 10 7\r\nr 10\nr 3";
    ASSERT_TRUE(dialog->IsEnabled(termcmd::kPaste));
    dialog->OnCommand(termcmd::kPaste);
    EXPECT_EQ(History(), (std::vector<std::string> {"w 10 7", "r 10"}));
    EXPECT_EQ(dialog->Console().Input(), "r 3");
    EXPECT_EQ(space->ByteAt(0x10), 7);

    // Without clipboard text the Paste command is disabled.
    host.clipboard.reset();
    EXPECT_FALSE(dialog->IsEnabled(termcmd::kPaste));
}

TEST_F(TerminalDialogTest, TheHistorySurvivesARestart)
{
    RegisterMode();
    Enter("r 10");
    Enter("r 30");
    dialog.reset();
    // Destroying the dialog writes each entry followed by \r\n.
    EXPECT_EQ(ReadFile(folder / "History.log"), "r 10\r\nr 30\r\n");

    // Empty lines and both line ends of a file written elsewhere are read too.
    WriteFile(folder / "History.log", "r 10\r\n\r\nr 30\nr 40");
    Open();
    EXPECT_EQ(History(), (std::vector<std::string> {"r 10", "r 30", "r 40"}));
    // The empty line is skipped and a final line without a line end is still read. After loading,
    // no entry is selected.
    EXPECT_EQ(dialog->History().Selection(), -1);
}

TEST_F(TerminalDialogTest, HistoryKeysStartAtTheLineJustRun)
{
    RegisterMode();
    CTerminalConsole &console = dialog->Console();
    Enter("r 10");
    Enter("r 30");
    // After a line is run, Up starts at the newest entry. Up at the oldest entry beeps and keeps
    // it, while Down at the newest keeps it without a beep.
    console.Key(ConsoleKey::Up);
    EXPECT_EQ(console.Input(), "r 30");
    console.Key(ConsoleKey::Up);
    EXPECT_EQ(console.Input(), "r 10");
    EXPECT_EQ(host.beeps, 0);
    console.Key(ConsoleKey::Up);
    EXPECT_EQ(console.Input(), "r 10");
    EXPECT_EQ(host.beeps, 1);
    console.Key(ConsoleKey::Down);
    console.Key(ConsoleKey::Down);
    EXPECT_EQ(console.Input(), "r 30");
    EXPECT_EQ(host.beeps, 1); // the last entry stays without a beep

    // A line already in the history selects that entry: Up returns it first.
    Enter("r 10");
    console.Key(ConsoleKey::Up);
    EXPECT_EQ(console.Input(), "r 10");

    // Double-clicking entry 1 puts that line into the input.
    dialog->HistoryDoubleClicked(1);
    EXPECT_EQ(console.Input(), "r 30");
}

TEST_F(TerminalDialogTest, RawLinesGoToTheMainWindowAndCameraErrorsAreEchoed)
{
    // Without a connection the main window answers and nothing is remembered.
    mainWindow.camera
        = [this](const std::string &) { dialog->Print(MSGCLASS_ERROR, "Not connected"); };
    // With no protocol set, the line goes to the main window as a raw line. Since the main window
    // answers only with an error, nothing enters the history.
    Enter("!=0");
    EXPECT_TRUE(History().empty());

    dialog->SetProtocolKind(core::ProtocolKind::AsciiFamily, "");
    mainWindow.camera = [this](const std::string &line) {
        dialog->Print(MSGCLASS_SENT, line);
        dialog->Print(line == "bad" ? MSGCLASS_ERROR : MSGCLASS_REPLY, ">OK");
    };
    Enter(" gain\t12 ");
    // The history keeps the trimmed form with the tab as three spaces, while the main window
    // receives the line exactly as typed.
    EXPECT_EQ(History(), std::vector<std::string> {"gain   12"});
    EXPECT_EQ(mainWindow.rawLines.back(), " gain\t12 "); // sent as typed
    // An error-class answer from the camera makes the dialog echo the line with ^ and "Invalid
    // parameter.". The line stays out of the history, which keeps its single entry.
    std::vector<ConsoleEntry> logged = Enter("bad");
    EXPECT_EQ(std::vector(logged.end() - 2, logged.end()),
        (std::vector<ConsoleEntry> {
            {MSGCLASS_ERROR, "bad^"}, {MSGCLASS_ERROR, "Invalid parameter.\n"}}));
    EXPECT_EQ(History().size(), 1u);

    host.SetMainWindow(nullptr); // no main window: nothing happens at all
    // With no main window, only the echo of the typed line is logged.
    logged = Enter("gain 13");
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(TerminalDialogTest, TheRegisterMapFollowsTheConnection)
{
    fs::path broken = folder / "broken.xml";
    WriteFile(broken, "<CameraType><Registers><Zone Name=\"A\" AddressBegin=\"0\"/>");
    // The unclosed XML is refused with a nonzero code. The dialog then holds no map and no
    // description path.
    EXPECT_EQ(dialog->SetProtocolKind(core::ProtocolKind::Binary, broken.string()), 13016u);
    EXPECT_EQ(dialog->RegisterMap(), nullptr);
    EXPECT_TRUE(dialog->DescriptionPath().empty());
    std::vector<ConsoleEntry> logged = Enter("r 10"); // refused, as without a map
    EXPECT_EQ(logged.back(), (ConsoleEntry {MSGCLASS_ERROR, "Invalid parameter.\n"}));

    RegisterMode();
    CRegisterMap *map = dialog->RegisterMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(dialog->SetProtocolKind(core::ProtocolKind::Binary, mapFile.string()), 0u);
    // Setting the same protocol and file again returns the same map object instead of a new one.
    EXPECT_EQ(dialog->RegisterMap(), map); // kept while connected
    EXPECT_EQ(dialog->SetProtocolKind(core::ProtocolKind::None, ""), 0u);
    EXPECT_EQ(dialog->RegisterMap(), nullptr);
    // Without a map, ExecuteText returns a nonzero code for a register read.
    EXPECT_EQ(dialog->ExecuteText("r MODE"), 30000u);
}

TEST_F(TerminalDialogTest, ExecuteTextRunsQuietlyOutsideTheHistory)
{
    RegisterMode();
    space->SetByte(0x30, 0x34);
    space->SetByte(0x31, 0x12);
    size_t before = dialog->Console().Log().size();
    EXPECT_EQ(dialog->ExecuteText("r WIDE"), 0u);
    const auto &log = dialog->Console().Log();
    // ExecuteText logs the line in the sent class rather than the input class. It asks the main
    // window not to notify the pages, unlike typed lines.
    EXPECT_EQ(log[before], (ConsoleEntry {MSGCLASS_SENT, "r WIDE"}));
    EXPECT_EQ(log.back(), (ConsoleEntry {MSGCLASS_REPLY, "OK"}));
    EXPECT_EQ(mainWindow.notified, std::vector<bool> {false});
    // Strict: a dump must name its zone. Parse errors print nothing.
    before = log.size();
    // The failed parse returns a code and logs nothing. The history is empty as well, because none
    // of the lines run through ExecuteText were added.
    EXPECT_EQ(dialog->ExecuteText("d"), 30009u);
    EXPECT_EQ(log.size(), before);
    EXPECT_TRUE(History().empty());
}

// Registers around 0x280 where an address inside a block is allowed.
constexpr const char *kInsideMapXml = R"(<CameraType Name="PYRAL"><Registers>
  <Zone Name="Z" AddressBegin="0200" AddressEnd="02FF">
    <Register Name="BLOCK" AccessRight="RO" Address="0280" DataSize="8" Length="8" DataType="hex"/>
    <Register Name="AFTER" AccessRight="RO" Address="0288" DataSize="8" Length="8" DataType="hex"/>
    <Register Name="LAST" AccessRight="RO" Address="0290" DataSize="8" Length="1" DataType="hex"/>
  </Zone></Registers></CameraType>)";

TEST_F(TerminalDialogTest, RegisterLayoutWalksTheReadableRegisters)
{
    RegisterMode();
    struct Case {
        uint32_t given;
        bool found;
        uint32_t address, wordBytes, length, next, fieldCount;
    };
    // GetRegisterLayout takes an address in and out. A register's start address yields that
    // register, and an unreadable one such as write-only RESET moves on to the next readable
    // register. next is the start of the following readable register, or kNoNextAddress after the
    // last one. An address with no register start fails.
    const Case cases[] = {
        {0x0010, true, 0x0010, 1, 1, 0x0030, 2}, // gap after MODE: the next register
        {0x0040, true, 0x0040, 1, 1, 0x0041, 0}, // a register starts right after
        {0x0041, true, 0x0050, 4, 1, 0x0060, 1}, // write-only RESET is skipped
        {0x1000, true, 0x1000, 1, 100, 0x1100, 0},
        {0x1400, true, 0x1400, 2, 40, kNoNextAddress, 0}, // the last register
        {0x0011, false, 0, 0, 0, 0, 0}, // no register there
        {0x1001, false, 0, 0, 0, 0, 0}, // inside a block outside 0x280 to 0x286
    };
    for (const Case &c : cases) {
        uint32_t address = c.given, wordBytes = 0, length = 0, next = 0, fieldCount = 0;
        const CRegister *withFields = nullptr;
        ASSERT_EQ(
            dialog->GetRegisterLayout(address, wordBytes, length, next, withFields, fieldCount),
            c.found)
            << std::hex << c.given;
        if (!c.found)
            continue;
        EXPECT_EQ(address, c.address) << std::hex << c.given;
        EXPECT_EQ(wordBytes, c.wordBytes);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(next, c.next) << std::hex << c.given;
        EXPECT_EQ(fieldCount, c.fieldCount);
        EXPECT_EQ(withFields != nullptr, c.fieldCount > 0);
    }

    fs::path inside = folder / "inside.xml";
    WriteFile(inside, kInsideMapXml);
    // Switching to None first drops the current map, so the next Binary call loads the new file.
    dialog->SetProtocolKind(core::ProtocolKind::None, "");
    ASSERT_EQ(dialog->SetProtocolKind(core::ProtocolKind::Binary, inside.string()), 0u);
    uint32_t address = 0x284, wordBytes = 0, length = 0, next = 0, fieldCount = 0;
    const CRegister *withFields = nullptr;
    ASSERT_TRUE(
        dialog->GetRegisterLayout(address, wordBytes, length, next, withFields, fieldCount));
    EXPECT_EQ(address, 0x284u);
    // 0x284 lies inside BLOCK and is kept as given.
    EXPECT_EQ(next, 0x290u); // beyond AFTER, which covers 0x284 + 8 without starting there
}

TEST_F(TerminalDialogTest, FieldAndSizeQuestions)
{
    uint32_t bits = 0, wordBytes = 0, length = 0, first = 0;
    // Without a map, both questions return false.
    EXPECT_FALSE(dialog->GetFieldWidth(0x10, 4, bits)); // no map yet
    EXPECT_FALSE(dialog->GetRegisterSize(0x10, wordBytes, length));
    RegisterMode();
    // At 0x10, a field starting at bit 4 is SPEED with 4 bits. No field starts at bit 2.
    EXPECT_TRUE(dialog->GetFieldWidth(0x10, 4, bits));
    EXPECT_EQ(bits, 4u);
    EXPECT_FALSE(dialog->GetFieldWidth(0x10, 2, bits));
    // 0x1010 lies inside TABLE, so the size returned is TABLE's: 1-byte words and a length of 100.
    EXPECT_TRUE(dialog->GetRegisterSize(0x1010, wordBytes, length));
    EXPECT_EQ(wordBytes, 1u);
    EXPECT_EQ(length, 100u);

    const CRegister *mode
        = dialog->RegisterMap()->FindZoneByName("CTRL")->FindRegisterByName("MODE");
    const uint8_t word[] = {0xA7};
    uint8_t value[1] = {};
    // Field index 0 is SPEED, so first is 4 and 0xA7 shifted right by 4 gives 0x0A.
    ASSERT_TRUE(dialog->ExtractField(*mode, 0, first, word, value, 1));
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(value[0], 0x0A);
    const CRegister *whole
        = dialog->RegisterMap()->FindZoneByName("CTRL")->FindRegisterByName("WORD");
    const uint8_t word4[] = {0x78, 0x56, 0x34, 0x12};
    uint8_t value4[4] = {};
    // WORD's single 32-bit field covers the whole word, so all four bytes come back in the same
    // order.
    ASSERT_TRUE(dialog->ExtractField(*whole, 0, first, word4, value4, 4));
    EXPECT_EQ(std::vector<uint8_t>(value4, value4 + 4), std::vector<uint8_t>(word4, word4 + 4));
    // Index 2 is past MODE's two fields, and a buffer of 3 bytes does not match the 1-byte word,
    // so both calls return false.
    EXPECT_FALSE(dialog->ExtractField(*mode, 2, first, word, value, 1));
    EXPECT_FALSE(dialog->ExtractField(*mode, 0, first, word, value, 3));
}

TEST_F(TerminalDialogTest, CompletionOffersZonesRegistersAndFields)
{
    RegisterMode();
    CTerminalConsole &console = dialog->Console();
    auto names = [this] {
        std::vector<std::string> texts;
        for (const CompletionItem &item : dialog->Completion().Offer().items)
            texts.push_back(item.text);
        return texts;
    };

    console.Type("r");
    EXPECT_FALSE(dialog->Completion().IsOpen()); // the command word
    console.Type(" le");
    ASSERT_TRUE(dialog->Completion().IsOpen());
    // After "r " the list offers all 13 registers of the map in address order, and the choice
    // moves to LEVEL, which matches "le".
    EXPECT_EQ(names().size(), 13u);
    EXPECT_EQ(names()[0], "0010 : MODE *");
    EXPECT_EQ(dialog->Completion().ChosenName(), "LEVEL");
    // Tab puts the chosen name into the input and closes the list.
    console.Key(ConsoleKey::Tab);
    EXPECT_FALSE(dialog->Completion().IsOpen());
    EXPECT_EQ(console.Input(), "r LEVEL");

    console.SetInput("w MODE.s");
    console.Type("p");
    // After "MODE." the list offers MODE's fields with their bit ranges, and "sp" chooses SPEED.
    EXPECT_EQ(names(), (std::vector<std::string> {"b0 : RUN", "b4-7 : SPEED"}));
    dialog->AcceptCompletion();
    EXPECT_EQ(console.Input(), "w MODE.SPEED");

    console.SetInput("d");
    console.Type(" ");
    EXPECT_EQ(names(), (std::vector<std::string> {"0000 : CTRL", "1000 : DATA"}));
    // The dump command offers zones. The letter 1 moves the choice to the item whose text starts
    // with it.
    dialog->CompletionLetter('1');
    EXPECT_EQ(dialog->Completion().ChosenName(), "DATA");
    dialog->Escape();
    EXPECT_FALSE(dialog->Completion().IsOpen());

    // Backspace ends the completion until the next typed character.
    console.SetInput("r");
    console.Type(" MOX");
    ASSERT_TRUE(dialog->Completion().IsOpen());
    // Backspace closes the list. The next typed character opens it again on "MOD", which chooses
    // MODE.
    console.Key(ConsoleKey::Backspace);
    EXPECT_FALSE(dialog->Completion().IsOpen());
    console.Type("D");
    EXPECT_EQ(dialog->Completion().ChosenName(), "MODE");
    dialog->Escape();

    // Nothing to offer: Tab beeps. With the list switched off nothing pops up.
    console.SetInput("help");
    // "help" has nothing to offer, so Tab beeps.
    console.Key(ConsoleKey::Tab);
    EXPECT_EQ(host.beeps, 1);
    // Turns the completion list off, so typing after a command word no longer opens it.
    dialog->OnCommand(termcmd::kCompletionList);
    console.SetInput("r");
    console.Type(" M");
    EXPECT_FALSE(dialog->Completion().IsOpen());
}

TEST_F(TerminalDialogTest, ExportWritesTheConsoleWithoutPromptsAndImportFeedsTheLines)
{
    RegisterMode();
    Enter("r zz");
    dialog->Console().Type("r 1");
    const fs::path exported = folder / "out.txt";
    // The queued answer is what the host's save dialog returns.
    host.fileAnswers.push_back(exported.string());
    dialog->OnCommand(termcmd::kExportFile);
    ASSERT_EQ(host.fileRequests.size(), 1u);
    EXPECT_TRUE(host.fileRequests[0].save);
    EXPECT_TRUE(host.fileRequests[0].overwritePrompt);
    EXPECT_EQ(host.fileRequests[0].defaultExtension, "txt");
    // Export leaves out the prompt and ends each line with \r\n. The error message's own \n adds
    // an empty line, and the pending input "r 1" comes last with no line end.
    EXPECT_EQ(ReadFile(exported), "r zz\r\nr zz^\r\nRegister identification expected.\r\n\r\nr 1");
    EXPECT_EQ(dialog->LastFile(), exported.string());

    // A missing file gives the system's text and is not remembered.
    host.fileAnswers.push_back((folder / "missing.txt").string());
    // A file that cannot be read produces one message box and leaves LastFile unchanged.
    dialog->OnCommand(termcmd::kImportFile);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(dialog->LastFile(), exported.string());

    // Latin-1 text from an older program is read byte by byte.
    const fs::path commands = folder / "commands.txt";
    WriteFile(commands, "w 10 9\r\nr 10 # \xE9t\xE9\r\n");
    dialog->Console().SetInput("");
    host.fileAnswers.push_back(commands.string());
    dialog->OnCommand(termcmd::kImportFile);
    EXPECT_TRUE(host.fileRequests.back().mustExist);
    // The open dialog is for existing files only and starts at the last file used.
    EXPECT_EQ(host.fileRequests.back().initialPath, exported.string());
    EXPECT_EQ(space->ByteAt(0x10), 9);
    // The lone byte E9 is read as Latin-1 and stored in UTF-8 as C3 A9.
    EXPECT_EQ(History().back(), "r 10 # \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(dialog->LastFile(), commands.string());
}

TEST_F(TerminalDialogTest, ToolbarCommandsAndTheHistoryPane)
{
    dialog->Resize(600, 400, 26);
    const CSimpleSplitter &splitter = dialog->Splitter();
    // Of the 600 by 400 window, 10 is kept at each side and the 26-high toolbar plus 10 at the
    // top. That leaves 580 wide from x 10 and 400 - 36 - 10 = 354 high from y 36.
    EXPECT_EQ(splitter.Area(), (ui::Rect {10, 36, 580, 354}));
    CSimpleSplitter::Layout layout = splitter.GetLayout();
    EXPECT_EQ(layout.first, (ui::Rect {10, 36, 347, 354})); // 60 percent of 580 is 348
    EXPECT_EQ(layout.second, (ui::Rect {360, 36, 230, 354}));

    // Hiding the history pane collapses the splitter, and the console then fills 578 by 352.
    dialog->OnCommand(termcmd::kShowHistory);
    EXPECT_FALSE(dialog->IsChecked(termcmd::kShowHistory));
    EXPECT_TRUE(splitter.Collapsed());
    EXPECT_EQ(splitter.GetLayout().first, (ui::Rect {10, 36, 578, 352}));

    Enter("!=0");
    dialog->SelectHistory(0);
    dialog->OnCommand(termcmd::kClearEditBox);
    // Clearing the edit box empties the log, leaving only the prompt.
    EXPECT_TRUE(dialog->Console().Log().empty());
    EXPECT_EQ(dialog->Console().Text(), ">>");

    // Clearing the history empties the pane and, at the end, the history file; closing asks
    // the window to close.
    struct View : TerminalWindowView {
        int historyChanges = 0, closes = 0;
        void HistoryChanged() override { ++historyChanges; }
        void CompletionChanged() override { }
        void PanesChanged() override { }
        void CloseWindow() override { ++closes; }
        void FocusConsole() override { }
    } view;
    dialog->SetView(&view);
    // Clearing the history tells the view once.
    dialog->OnCommand(termcmd::kClearHistory);
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(view.historyChanges, 1);
    dialog->OnCommand(termcmd::kClose);
    EXPECT_EQ(view.closes, 1);
    dialog->SetView(nullptr);
    dialog.reset();
    // Because the history was cleared, the file written when the dialog is destroyed is empty.
    EXPECT_EQ(ReadFile(folder / "History.log"), "");
}

} // namespace
} // namespace camvoy::terminal
