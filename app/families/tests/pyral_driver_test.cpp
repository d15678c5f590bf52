// The PYRAL driver against the simulated PYRAL camera with the shipped description file and
// a real terminal: register-language lines for page changes, state read back through the
// register map, the terminal's register accesses with their notifications, banks and the
// unsaved-settings flags, block transfers and the camera's calibration.
#include "camsim/simulated_camera.h"
#include "camvoy/ui/events.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "core/error_display.h"
#include "core/string_table.h"
#include "families/common/manual_calibration_page.h"
#include "families/pyral/pyral_driver.h"
#include "families/pyral/pyral_pages.h"
#include "terminal/console/terminal_dialog.h"
#include "terminal/terminal_request.h"

#include <binlink.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace camvoy::families::pyral {
namespace {

namespace fs = std::filesystem;
using controls::CValueControl;

// The shipped description file, named by pasting the build's CAMVOY_SOURCE_DIR string in front of
// it. PyralBench opens the driver with it unless a test passes its own, as the 1024-entry table
// test does.
const std::string kDescription = CAMVOY_SOURCE_DIR "/config/pyral.xml";

// A folder of its own per test, removed at the end.
struct TempFolder {
    fs::path path;
    // The name joins the run's random seed with the current test's name, so each test of a run
    // gets its own folder. A loop that makes a new TempFolder each pass reuses the same name,
    // which works because the previous pass's destructor has already removed the folder.
    TempFolder()
        : path(fs::temp_directory_path()
            / ("pyral-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(path);
    }
    // Deletes the folder with every file Write put there, so a path Write returned is gone once
    // its TempFolder goes out of scope.
    ~TempFolder() { fs::remove_all(path); }
    std::string Write(const std::string &name, const std::string &text) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the text's line endings exactly
        // as given.
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

// Runs jobs as the scripted host does, calling `jobStarting` first.
class HookedHost : public ui::ScriptedHost {
public:
    // Run before each job. The silent-camera test uses it to inject the camera's fault at the
    // moment the calibration's first job starts.
    std::function<void()> jobStarting;
    ui::JobOutcome RunJob(const ui::Job &job) override
    {
        // An empty hook is skipped, so the host behaves as the plain scripted host when no hook is
        // set.
        if (jobStarting)
            jobStarting();
        return ScriptedHost::RunJob(job);
    }
};

// The main window's part: terminal requests to the driver, notifications to its pages.
class PyralBench : public ui::MessageTarget {
public:
    // The members are built in declaration order: camera, host, sheet, terminal, then driver, so
    // the driver gets a host and sheet that already exist. If the camera does not start, the
    // constructor returns early and openResult stays 1. The traffic from Open is dropped:
    // ClearCommands empties the camera's command record and Lines() moves the seen mark past the
    // log. Later checks therefore see only what the test itself causes.
    explicit PyralBench(const std::string &profile, const std::string &description = kDescription)
        : camera(profile)
    {
        // Makes the bench the host's main window. HandleMessage is where terminal requests and
        // register-change notices become driver calls.
        host.SetMainWindow(this);
        if (!camera.Running())
            return;
        terminal.SetProtocolKind(core::ProtocolKind::Binary, description);
        const SC_PORTINFOW port = camera.PortInfo();
        // Gets a link handle from binlink for the simulated camera's port. Open then uses that
        // handle together with the description file.
        const int32_t handle = CPB_InitW(&port);
        driver.SetSink(&terminal);
        openResult = driver.Open(handle, description);
        camera.ClearCommands();
        Lines();
    }
    ~PyralBench() override
    {
        // AttachIsRefusedAndClosedDriverSendsNothing closes the driver itself before the bench is
        // destroyed, so this second Close must be harmless. The main window is cleared last, so
        // the host keeps no pointer to the destroyed bench.
        driver.Close(true);
        host.SetMainWindow(nullptr);
    }
    // Only the RegisterAccess alternative of a terminal request reaches the driver, with the
    // request's notifyPages flag. A kRegisterChanged message carries the address in wParam and the
    // value in lParam, as TerminalWritesNotifyThePagesWordByWord checks (0x0246 and 600). Every
    // message returns 0.
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        if (const terminal::TerminalRequest *request
            = terminal::TerminalRequestOf(message, wParam, lParam)) {
            if (const auto *access = std::get_if<terminal::RegisterAccess>(request))
                driver.AccessRegisters(*access->request, access->notifyPages, true);
        } else if (message == ui::msg::kRegisterChanged) {
            driver.RegisterChanged(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
        }
        return 0;
    }
    // The register lines the terminal showed as sent since the last call.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> sent;
        const auto &log = terminal.Console().Log();
        // Starts at seen_, the log length at the previous call, then moves seen_ to the end. Each
        // call therefore returns only the newly sent lines, and a call whose result is ignored
        // discards the pending ones.
        for (size_t i = seen_; i < log.size(); ++i)
            if (log[i].messageClass == terminal::MSGCLASS_SENT)
                sent.push_back(log[i].text);
        seen_ = log.size();
        return sent;
    }
    int32_t Camera(ControlId control)
    {
        // Stays -1 when GetControl fails, and the EXPECT names the control in the failure.
        int32_t value = -1;
        EXPECT_TRUE(driver.GetControl(control, value)) << control;
        return value;
    }
    CValueControl &Value(size_t slot, int placeholder)
    {
        // The slot is the page's position in the sheet order checked by the first test; at()
        // throws for a slot past the last page.
        return *driver.Pages().at(slot)->ValueControl(placeholder);
    }
    void Type(CValueControl &control, const std::string &text)
    {
        // Confirming the edit is what makes the page send its register line. For example, typing
        // "500" in the shutter control yields "w 0246 500".
        control.SetText(CValueControl::kIdEdit, text);
        control.ConfirmEdit();
    }

    camsim::SimulatedCamera camera;
    HookedHost host;
    ui::PropertySheet sheet {""};
    terminal::CTerminalDialog terminal {
        host, (fs::temp_directory_path() / "pyral-history.log").string()};
    CPyralDriver driver {host, sheet};
    // Stays 1 when the camera did not start, so an ASSERT_EQ on 0 fails as well as the Running
    // check.
    uint32_t openResult = 1;

private:
    size_t seen_ = 0;
};

// Exposure is the third title in the sheet order, so it sits at index 2.
constexpr size_t kExposureSlot = 2;

TEST(PyralDriver, OpensNinePagesInOrderAndShowsTheCameraState)
{
    PyralBench bench("pyral");
    ASSERT_TRUE(bench.camera.Running()) << bench.camera.Error();
    ASSERT_EQ(bench.openResult, 0u);
    std::vector<std::string> titles;
    for (int i = 0; i < bench.sheet.PageCount(); ++i)
        titles.push_back(bench.sheet.GetPage(i)->Caption());
    EXPECT_EQ(titles,
        (std::vector<std::string> {"Setup", "Gain & Offset", "Exposure", "Look up table",
            "Advanced", "Calibration off-line", "ROI", "Manual Calibration", "Save/Restore"}));
    // After Open, each page shows the camera's state read through the register map. Examples are
    // the shutter at 1000, a region 2048 wide with a height limit of 1088, 4096 table entries and
    // a calibration line width of 2048.
    EXPECT_TRUE(bench.driver.IsConnected());
    EXPECT_EQ(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl).GetValue(), 1000);
    EXPECT_EQ(bench.driver.RoiPage()->Editor().SizeX(), 2048);
    EXPECT_EQ(bench.driver.RoiPage()->Editor().RangeOf(1).sizeMax, 1088);
    EXPECT_EQ(bench.driver.SetupPage()->ImageSourceChoice(), 0);
    EXPECT_EQ(bench.driver.LutPage()->Table().Size(), 4096u);
    EXPECT_EQ(bench.driver.CalibrationPage()->Calibration().LineWidth(), 2048u);

    char text[255] = {};
    // Each getter is given the buffer's size and must write a terminated string within it.
    bench.driver.GetIdentity(text, sizeof text);
    EXPECT_STREQ(text, "PY2048-A2");
    bench.driver.GetInfo1(text, sizeof text);
    EXPECT_STREQ(text, "PYRAL demo camera");
    bench.driver.GetVersions(text, sizeof text);
    EXPECT_STREQ(text, " #1 231:2.04 #2 57:1.01");
    EXPECT_FALSE(bench.driver.HasStatusFlags()) << "reading the state changes nothing";
}

TEST(PyralDriver, PageChangesAreRegisterLinesThroughTheTerminal)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    CPyralSetupPage &setup = *bench.driver.SetupPage();

    // An image source choice sets two fields, so each click yields two lines. The choice at
    // kFirstSource + 2 writes 3 and 0, and the one at + 4 writes 0 and 2. ImageSourceOf maps those
    // pairs back to 2 and 4.
    setup.UserClicked(CPyralSetupPage::kFirstSource + 2); // FPN on-line
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0202.3 3", "w 0204.0 0"}));
    EXPECT_EQ(bench.Camera(control::kFpnMode), 3);
    setup.UserClicked(CPyralSetupPage::kFirstSource + 4); // dynamic test image
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0202.3 0", "w 0204.0 2"}));
    EXPECT_EQ(bench.Camera(control::kTestImage), 2);

    bench.Type(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl), "500");
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0246 500"}));
    EXPECT_EQ(bench.Camera(control::kShutter), 500);

    CFamilyPage &gains = *bench.driver.Pages().at(1);
    // Enabling the offset writes a single bit field and raises an unsaved-settings flag.
    gains.UserClicked(CPyralGainPage::kEnableOffsetCheck);
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0202.0 1"}));
    EXPECT_TRUE(bench.driver.HasStatusFlags());

    // A control without a binding sends nothing.
    EXPECT_FALSE(bench.driver.SetControl(7777, 1));
    EXPECT_TRUE(bench.Lines().empty());
}

TEST(PyralDriver, ReadsTheImageSourceBackFromBothFields)
{
    // Maps the pair (field 0202.3, field 0204.0) to the choice index. Pairs that are not listed
    // among the choices, such as (2, 1) or (0, 3), give 0, the first choice.
    EXPECT_EQ(ImageSourceOf(1, 2), 1);
    EXPECT_EQ(ImageSourceOf(3, 0), 2);
    EXPECT_EQ(ImageSourceOf(0, 1), 3);
    EXPECT_EQ(ImageSourceOf(0, 2), 4);
    EXPECT_EQ(ImageSourceOf(2, 1), 0);
    EXPECT_EQ(ImageSourceOf(0, 3), 0);

    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    // ExecuteText runs a line as if typed into the terminal, bypassing the pages. The page catches
    // up only through ReadCameraState. Choice 3 corresponds to the pair (0, 1), so the other field
    // reads 0 here.
    bench.terminal.ExecuteText("w 0204.0 1");
    bench.driver.ReadCameraState();
    EXPECT_EQ(bench.driver.SetupPage()->ImageSourceChoice(), 3);
}

TEST(PyralDriver, BanksAndTheUnsavedSettingsFlags)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    // Bank 0 refuses a save: the call returns false and sends nothing.
    EXPECT_FALSE(bench.driver.SaveConfig(0, 0));
    EXPECT_TRUE(bench.Lines().empty()) << "bank 0 holds the factory settings";

    bench.Type(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl), "700");
    // Typing 700 raises only kFlagSettingsChanged, and saving to bank 2 clears it. The 900 typed
    // afterwards is never saved, so restoring bank 2 shows 700 again.
    EXPECT_EQ(bench.driver.StatusFlags(), kFlagSettingsChanged);
    EXPECT_TRUE(bench.driver.SaveConfig(0, 2));
    EXPECT_EQ(bench.driver.StatusFlags(), 0u);
    bench.Type(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl), "900");

    // Restoring reads the whole state back onto the pages.
    EXPECT_TRUE(bench.driver.RestoreConfig(0, 2));
    EXPECT_EQ(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl).GetValue(), 700);
    EXPECT_TRUE(bench.driver.RestoreConfig(0, 0));
    EXPECT_EQ(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl).GetValue(), 1000);
    EXPECT_EQ(bench.driver.StatusFlags(), 0u);
    // Each restore writes its bank number to 010A: first 2, then 0. These are the last two lines
    // sent.
    const std::vector<std::string> lines = bench.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
        (std::vector<std::string> {"w 010A 2", "w 010A 0"}));

    // A write into the offset area from the terminal is an unsaved change of its own kind.
    EXPECT_EQ(bench.terminal.ExecuteText("w 1004 5"), 0u);
    EXPECT_EQ(bench.driver.StatusFlags(), kFlagOffsetsChanged);
    EXPECT_TRUE(bench.driver.SaveFpn(1));
    EXPECT_EQ(bench.driver.StatusFlags(), 0u);
    EXPECT_FALSE(bench.driver.SaveLut(0));
}

TEST(PyralDriver, TerminalWritesNotifyThePagesWordByWord)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    terminal::tRegAccessRequest shutter;
    shutter.operation = terminal::kRegAccessWrite;
    shutter.address = 0x0246;
    shutter.byteCount = 2;
    // The request's bytes are taken low byte first: 0x58 + 0x02 × 256 = 88 + 512 = 600.
    shutter.data[0] = 0x58; // 600
    shutter.data[1] = 0x02;
    ASSERT_TRUE(bench.driver.AccessRegisters(shutter, true, false));
    // With notifyPages set, the notice is posted, not handled at once. The page shows 600 only
    // after DeliverPosted passes it through HandleMessage to RegisterChanged.
    ASSERT_EQ(bench.host.posted.size(), 1u);
    EXPECT_EQ(bench.host.posted[0].message, ui::msg::kRegisterChanged);
    EXPECT_EQ(bench.host.posted[0].wParam, 0x0246u);
    EXPECT_EQ(bench.host.posted[0].lParam, 600);
    bench.host.DeliverPosted();
    EXPECT_EQ(bench.Value(kExposureSlot, CPyralExposurePage::kShutterControl).GetValue(), 600);

    bench.host.posted.clear();
    terminal::tRegAccessRequest region;
    region.operation = terminal::kRegAccessWrite;
    region.address = 0x0280;
    region.byteCount = 8;
    // Eight bytes are four little-endian words at 0280, 0282, 0284 and 0286: 100, 20, 0x0400 =
    // 1024 and 0x0200 = 512. One notice is posted per word, and the words become start X, start Y,
    // size X and size Y.
    const uint8_t words[8] = {100, 0, 20, 0, 0x00, 0x04, 0x00, 0x02}; // 100, 20, 1024, 512
    std::copy(std::begin(words), std::end(words), region.data);
    ASSERT_TRUE(bench.driver.AccessRegisters(region, true, false));
    std::vector<uintptr_t> addresses;
    for (const auto &posted : bench.host.posted)
        addresses.push_back(posted.wParam);
    EXPECT_EQ(addresses, (std::vector<uintptr_t> {0x0280, 0x0282, 0x0284, 0x0286}));
    bench.host.DeliverPosted();
    CPyralRoiPage &roi = *bench.driver.RoiPage();
    EXPECT_EQ(roi.Editor().StartX(), 100);
    EXPECT_EQ(roi.Editor().StartY(), 20);
    EXPECT_EQ(roi.Editor().SizeX(), 1024);
    EXPECT_EQ(roi.Editor().SizeY(), 512);
    EXPECT_TRUE(bench.Lines().empty()) << "showing camera values writes nothing";

    // Notifications outside the settings area are ignored.
    EXPECT_FALSE(bench.driver.RegisterChanged(0x0040, 1));
    EXPECT_FALSE(bench.driver.RegisterChanged(0x1000, 1));
}

TEST(PyralDriver, RegionEditorWritesOnlyTheChangedValue)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    controls::CRoiEditor &editor = bench.driver.RoiPage()->Editor();
    editor.UserEdited(controls::CRoiEditor::kStartEdit[0], "100");
    editor.UserLeftEdit(controls::CRoiEditor::kStartEdit[0]);
    // Moving start X to 100 also shrinks size X to 2048 − 100 = 1948, so the region stays inside
    // the 2048 width. Only those two registers are written.
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0280 100", "w 0284 1948"}));
    editor.UserEdited(controls::CRoiEditor::kSizeEdit[1], "500");
    editor.UserLeftEdit(controls::CRoiEditor::kSizeEdit[1]);
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0286 500"}));
    EXPECT_EQ(bench.Camera(control::kRoiSizeX), 1948);

    // A camera start with a larger partner size: both shown, the region stays whole.
    bench.terminal.ExecuteText("w 0280 0");
    bench.terminal.ExecuteText("w 0284 2048");
    // Drops the two terminal lines, so the check after ReadCameraState sees only what the read
    // itself sent.
    bench.Lines();
    bench.driver.ReadCameraState();
    EXPECT_EQ(editor.StartX(), 0);
    EXPECT_EQ(editor.SizeX(), 2048);
    EXPECT_TRUE(bench.Lines().empty());
}

TEST(PyralDriver, LookUpTablePageGeneratesLoadsAndSends)
{
    // The folder is declared before the bench, so the bench is destroyed first and the folder's
    // files are removed last.
    TempFolder folder;
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    CPyralLutPage &page = *bench.driver.LutPage();
    EXPECT_EQ(page.Check(CPyralLutPage::kEnableCheck), 1);
    EXPECT_TRUE(page.IsEnabled(CPyralLutPage::kGenerate));
    EXPECT_FALSE(page.IsEnabled(CPyralLutPage::kSendButton)) << "nothing read or loaded yet";

    // Gamma in steps of 1/8, clamped to the description's index range 1 to 32.
    page.UserEdited(CPyralLutPage::kGammaEdit, "2.3");
    page.UserLeftEdit(CPyralLutPage::kGammaEdit);
    EXPECT_EQ(page.GammaIndex(), 18);
    EXPECT_EQ(page.Text(CPyralLutPage::kGammaEdit), "2.250");
    page.TypeGamma("99");
    EXPECT_EQ(page.GammaIndex(), 32);

    // Generate: the index goes out, the page waits for the camera (its status word keeps
    // 0x1000 set for one read), then reads the table.
    bench.camera.ClearCommands();
    page.UserClicked(CPyralLutPage::kGenerate);
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0300 32"}));
    const auto commands = bench.camera.Commands();
    // Counts status-word reads by matching five bytes at offset 3 in frames longer than 7 bytes.
    // Two reads means one found the camera busy and the next found it clear.
    const auto statusReads = std::count_if(commands.begin(), commands.end(), [](const auto &c) {
        return c.size() > 7 && c.compare(3, 5, std::string("\x02\x00\x01\x00\x00", 5)) == 0;
    });
    EXPECT_EQ(statusReads, 2) << "read while busy, then clear";
    EXPECT_TRUE(page.TableReady());
    EXPECT_TRUE(page.IsEnabled(CPyralLutPage::kSendButton));

    // Files: a wrong index is refused, an out-of-range value clamped with a warning.
    const std::string wrong = folder.Write("wrong.txt", "0 1\n1 1\n2 1\n3 1\n4 1\n6 1\n");
    // Index 5 is missing, so the load stops and returns 1392.
    EXPECT_EQ(page.LoadTableFile(wrong), 1392u);
    // 5000 is above the table's top and is stored as 4095 with the kLutValuesClamped warning.
    // Entry 1 takes 7, and the rest of the table keeps its earlier values.
    const std::string clamped = folder.Write("clamped.txt", "0 5000\n1 7\n");
    EXPECT_EQ(page.LoadTableFile(clamped), kLutValuesClamped);
    EXPECT_EQ(page.Table().Entries()[0], 4095u);
    const auto &curve = page.Find(CPyralLutPage::kCurve)->state.items;
    ASSERT_EQ(curve.size(), 4096u) << "the curve shows the table";
    EXPECT_EQ(curve[0].data, 4095);
    EXPECT_EQ(curve[2].data, page.Table().Entries()[2]);
    // The queued answer stands in for the operator's file choice. The clamp warning then appears
    // as string 13015.
    bench.host.fileAnswers.push_back(clamped);
    page.UserClicked(CPyralLutPage::kLoadButton);
    EXPECT_EQ(bench.host.LastMessage(), core::LoadString(13015));

    page.UserClicked(CPyralLutPage::kSendButton);
    // Sending marks kFlagLutChanged. ReadLut returns 1 on success and gives back the clamped 4095
    // and the 7.
    EXPECT_EQ(bench.driver.StatusFlags() & kFlagLutChanged, kFlagLutChanged);
    std::vector<uint32_t> read(4096);
    ASSERT_EQ(bench.driver.ReadLut(read.data(), read.size()), 1u);
    EXPECT_EQ(read[0], 4095u);
    EXPECT_EQ(read[1], 7u);

    // Without LUT correction there is nothing to generate.
    page.UserClicked(CPyralLutPage::kEnableCheck);
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0202.2 0"}));
    EXPECT_FALSE(page.IsEnabled(CPyralLutPage::kGenerate));
    EXPECT_FALSE(page.IsEnabled(CPyralLutPage::kGammaEdit));
}

TEST(PyralDriver, FailedAccessesReportTheCameraStatus)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    // Read-only identity: the camera refuses the write.
    EXPECT_NE(bench.terminal.ExecuteText("w 0040 1"), 0u);
    terminal::tRegAccessRequest request;
    request.operation = terminal::kRegAccessWrite;
    request.address = 0x0040;
    request.byteCount = 1;
    EXPECT_FALSE(bench.driver.AccessRegisters(request, false, false));
    EXPECT_EQ(bench.driver.LastError(bench.driver.ProtocolHandle()), 46033u);
    EXPECT_EQ(bench.driver.StatusFlags(), 0u) << "a refused write changes nothing";
}

TEST(PyralDriver, LookUpTableMovesInChunksOfWholeWords)
{
    // A camera whose table has 1024 entries of 2 bytes.
    TempFolder folder;
    std::ifstream shipped(kDescription);
    std::string description((std::istreambuf_iterator<char>(shipped)), {});
    // Only the table register's length changes, from 4096 to 1024. The profile's map line is
    // pointed at the edited copy, which is written into the same folder.
    description = std::regex_replace(description,
        std::regex(R"(Address="2000" DataSize="16" Length="4096")"),
        R"(Address="2000" DataSize="16" Length="1024")");
    const std::string map = folder.Write("pyral-1024.xml", description);
    std::ifstream profileFile(CAMVOY_SOURCE_DIR "/tools/camsim/profiles/pyral.camsim");
    std::string profile((std::istreambuf_iterator<char>(profileFile)), {});
    profile = std::regex_replace(profile, std::regex("map pyral.xml"), "map pyral-1024.xml");
    PyralBench bench(folder.Write("pyral-1024.camsim", profile), map);
    ASSERT_TRUE(bench.camera.Running()) << bench.camera.Error();
    ASSERT_EQ(bench.openResult, 0u);

    std::vector<uint32_t> table(1024);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint32_t>(1023 - i);
    // 1024 entries of 2 bytes make 2048 bytes. 34 frames of 60 bytes carry 2040 and a last frame
    // carries 8, giving 35 frames. 60 bytes is 30 whole words, so no entry is split across frames.
    ASSERT_EQ(bench.driver.SendLut(table.data(), table.size()), 1u);
    const std::vector<std::string> frames = bench.camera.Commands();
    ASSERT_EQ(frames.size(), 35u);
    // Request frames carry 12 bytes besides the data.
    EXPECT_EQ(frames.front().size(), 12u + 60u);
    EXPECT_EQ(frames.back().size(), 12u + 8u);
    EXPECT_EQ(bench.driver.StatusFlags(), kFlagLutChanged);
    // The transfer ran as a host job with a transfer dialog, and its last progress report reached
    // 1.0.
    ASSERT_FALSE(bench.host.jobs.empty());
    EXPECT_TRUE(bench.host.jobs.back().transferDialog);
    EXPECT_DOUBLE_EQ(bench.host.jobs.back().reports.back().first, 1.0);

    std::vector<uint32_t> read(1024, 0);
    ASSERT_EQ(bench.driver.ReadLut(read.data(), read.size()), 1u);
    EXPECT_EQ(read, table);
    // Too small an array is refused before anything moves.
    std::vector<uint32_t> small(10);
    // 10 entries is fewer than the 1024-entry table, so ReadLut returns 0 and shows a message.
    EXPECT_EQ(bench.driver.ReadLut(small.data(), small.size()), 0u);
    EXPECT_FALSE(bench.host.LastMessage().empty());
}

TEST(PyralDriver, OffsetCoefficientsGoToTheOffsetAreaAndComeBack)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    std::vector<uint32_t> offsets(2048);
    // i % 251 varies the values while keeping each one below 251.
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = static_cast<uint32_t>(i % 251);
    EXPECT_EQ(bench.driver.SendCoefficients(
                  nullptr, offsets.data(), offsets.size(), CPyralDriver::kFormatWord),
        0u);
    // 33 frames of 61 bytes carry 2013 bytes, and one more frame carries the remaining 35, giving
    // 34.
    EXPECT_EQ(bench.camera.Commands().size(), 34u); // 2048 bytes in 61-byte chunks
    EXPECT_EQ(bench.driver.StatusFlags(), kFlagOffsetsChanged);
    std::vector<uint32_t> read(2048, 0);
    EXPECT_EQ(
        bench.driver.ReadCoefficients(nullptr, read.data(), read.size(), CPyralDriver::kFormatWord),
        0u);
    EXPECT_EQ(read, offsets);
    EXPECT_TRUE(bench.driver.SaveFpn(1));
    EXPECT_EQ(bench.driver.StatusFlags(), 0u);
}

// The camera's status words during a calibration, from the profile's sequence.
std::string CalibrationProfile(const std::string &words)
{
    std::ifstream file(CAMVOY_SOURCE_DIR "/tools/camsim/profiles/pyral.camsim");
    std::string profile((std::istreambuf_iterator<char>(file)), {});
    // Replaces the whole status sequence line. The pattern needs upper-case hex words and a
    // newline, and a profile without that line is returned unchanged.
    return std::regex_replace(profile, std::regex("sequence 0200 0100 [0-9A-F ]+\n"),
        "sequence 0200 0100 " + words + "\n");
}

TEST(PyralDriver, OfflineCalibrationWaitsForTheCameraAndShowsItsOutcome)
{
    struct Case {
        const char *words;
        int result;
        uint32_t message;
    };
    // Each status sequence must lead the result text to contain its message string. Each case gets
    // its own folder and camera.
    const Case cases[] = {
        {"0800 0000", 0, 10016},
        {"0A00 0A00 0200", 2, 10017},
        {"0C00 0400", 3, 10018},
        {"0800 0100", -3, 10019},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        TempFolder folder;
        PyralBench bench(folder.Write("calibration.camsim", CalibrationProfile(c.words)));
        ASSERT_TRUE(bench.camera.Running()) << bench.camera.Error();
        ASSERT_EQ(bench.openResult, 0u);
        CPyralCalibrationPage &page = *bench.driver.OfflineCalibrationPage();
        page.UserClicked(CPyralCalibrationPage::kStartButton);
        EXPECT_NE(page.Text(CPyralCalibrationPage::kResultText).find(core::LoadString(c.message)),
            std::string::npos)
            << page.Text(CPyralCalibrationPage::kResultText);
        // The start travels as a register access that the terminal does not log as a sent line.
        EXPECT_EQ(bench.Lines().size(), 0u) << "the start is a register access, not a line";
    }
}

TEST(PyralDriver, CancelledCalibrationIsAborted)
{
    TempFolder folder;
    PyralBench bench(folder.Write("busy.camsim", CalibrationProfile("0800")));
    ASSERT_EQ(bench.openResult, 0u);
    // The job is cancelled after its first report. The run returns -1, and the abort goes out as
    // "w 0200 0".
    bench.host.cancelJobAfterReports = 1;
    EXPECT_EQ(bench.driver.RunOfflineCalibration(), -1);
    EXPECT_EQ(bench.Lines(), (std::vector<std::string> {"w 0200 0"}));
}

// The camera takes the start of its calibration, then answers nothing: the wait ends as failed
// once the status has gone unanswered for the limit, whether the operator waits or presses
// Cancel (which the camera does not take either), and the terminal says why.
TEST(PyralDriver, SilentCameraEndsTheCalibrationWait)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel in every wait" : "waiting");
        TempFolder folder;
        PyralBench bench(folder.Write("silent.camsim", CalibrationProfile("0800 0800 0000")));
        ASSERT_EQ(bench.openResult, 0u);
        bench.driver.SetSilenceLimit(300);
        if (cancel)
            bench.host.cancelJobAfterReports = 1;
        bool silenced = false;
        // The silenced flag makes only the first job start inject the fault.
        bench.host.jobStarting = [&] {
            if (!silenced)
                bench.camera.InjectFault(camsim::Fault::Silence().Times(0));
            silenced = true;
        };
        // Should the wait not end by itself, the camera comes back after a while and ends it.
        std::atomic<bool> ended {false};
        // Polls every 10 ms. The thread clears the faults either when the click has returned or
        // after 8 s, so a wait that never ends alone cannot hang the test. The join comes before
        // any check.
        std::thread revive([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (!ended && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bench.camera.ClearFaults();
        });
        CPyralCalibrationPage &page = *bench.driver.OfflineCalibrationPage();
        page.UserClicked(CPyralCalibrationPage::kStartButton);
        ended = true;
        revive.join();
        EXPECT_NE(page.Text(CPyralCalibrationPage::kResultText).find(core::LoadString(10019)),
            std::string::npos)
            << page.Text(CPyralCalibrationPage::kResultText);
        const uint32_t linkError = bench.driver.LastError(bench.driver.ProtocolHandle());
        EXPECT_NE(linkError, 0u);
        const auto &log = bench.terminal.Console().Log();
        // The last two log entries are errors: first a "No answer" line, then the text for the
        // link's error number.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].messageClass, terminal::MSGCLASS_ERROR);
        EXPECT_NE(log[log.size() - 2].text.find("No answer"), std::string::npos);
        EXPECT_EQ(log.back().messageClass, terminal::MSGCLASS_ERROR);
        EXPECT_EQ(log.back().text, core::ErrorText(linkError));
    }
}

TEST(PyralDriver, SensorWidthEntrySetsTheCalibrationGeometry)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    calibration::CCalibrationPage &calibration = bench.driver.CalibrationPage()->Calibration();
    // The cases run in order, and an entry that is not accepted leaves the width from the one
    // before. Entries are refused for a zero, a lower-case name, spaces or non-digits, or a value
    // too large. Only a well-formed Width attribute changes the width, even when another attribute
    // precedes it.
    const std::pair<const char *, uint32_t> cases[] = {
        {R"(Width="1024")", 1024},
        {R"(Width="0")", 1024},
        {R"(width="512")", 1024},
        {R"(Width = "12x")", 1024},
        {R"(Height="3" Width="4096")", 4096},
        {R"(Width="99999999999")", 4096},
    };
    for (const auto &[attributes, width] : cases) {
        bench.driver.ApplyUnboundEntry(attributes);
        EXPECT_EQ(calibration.LineWidth(), width) << attributes;
    }
    EXPECT_EQ(calibration.LinesPerImage(), 1u);
}

TEST(PyralDriver, AttachIsRefusedAndClosedDriverSendsNothing)
{
    PyralBench bench("pyral");
    ASSERT_EQ(bench.openResult, 0u);
    // Attaching to the driver's own handle returns 87.
    EXPECT_EQ(bench.driver.Attach(bench.driver.ProtocolHandle()), 87u);
    bench.driver.Close(true);
    EXPECT_EQ(bench.sheet.PageCount(), 0);
    EXPECT_FALSE(bench.driver.SetControl(control::kShutter, 5));
    uint8_t byte = 7;
    EXPECT_EQ(
        bench.driver.TransferRegisters(terminal::kRegAccessRead, 0x0246, 1, &byte, 2000), 1167u);
    EXPECT_EQ(byte, 0);
}

} // namespace
} // namespace camvoy::families::pyral
