// The OVRINA SX2 driver against the simulated OVRINA SX2 camera: its seven pages with the
// shipped description, the colour matrix edits, banks and status flags, the sensor width from
// the state and the identity, the calibrations the camera runs while the driver watches, and
// the coefficient transfers with their base pair.
#include "camera_link.h"
#include "driver_fakes.h"

#include "camsim/fault.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "core/error_display.h"
#include "core/string_table.h"
#include "families/ovrina_sx2/auto_calibration_page.h"
#include "families/ovrina_sx2/coefficient_bases.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"
#include "families/ovrina_sx2/ovrina_sx2_pages.h"
#include "families/ovrina_x2/ovrina_exposure_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace camvoy::families::ovrina_sx2 {
namespace {

using controls::CValueControl;
using testing::CameraLink;
using testing::RecordingSink;
using Commands = std::vector<std::string>;
using Values = std::vector<uint32_t>;
using Color = COvrinaSx2ColorPage;
using AutoCalibration = COvrinaSx2AutoCalibrationPage;

// Root of the source tree, given by the build. The shipped description and the camsim profile are
// read from below it.
const std::string kSource = CAMVOY_SOURCE_DIR;
const std::string kDescription = kSource + "/config/ovrina_sx2_interpolated.xml";

// The built-in profile with the lines that start with a key replaced by its value, written
// to a file of its own.
std::string Profile(const std::string &name, const std::map<std::string, std::string> &lines)
{
    std::ifstream in(kSource + "/tools/camsim/profiles/ovrina-sx2.camsim");
    std::ostringstream out;
    // A line that starts with a key is replaced whole, so the key "calibration " turns the
    // calibration line into, for example, "calibration 150 2048". A line matching several keys
    // ends as the replacement of the last matching key in the map's order.
    for (std::string line; std::getline(in, line);) {
        for (const auto &[start, replacement] : lines)
            if (line.rfind(start, 0) == 0)
                line = replacement;
        out << line << "\n";
    }
    // The file lives in gtest's temporary directory under the given name. Reusing a name, as the
    // identity test does for each case, overwrites the file before the next camera reads it.
    const std::string path = ::testing::TempDir() + "/" + name + ".camsim";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path) << out.str();
    return path;
}

// Runs jobs as the scripted host does; `jobReturned` looks at the camera and the pages once
// a job's work has returned, before the caller goes on.
class WatchedHost : public ui::ScriptedHost {
public:
    std::function<void()> jobReturned;
    // The hook runs after the base has run the job and before the driver code that started the job
    // continues, so it sees what the job alone did.
    ui::JobOutcome RunJob(const ui::Job &job) override
    {
        const ui::JobOutcome outcome = ScriptedHost::RunJob(job);
        if (jobReturned)
            jobReturned();
        return outcome;
    }
};

// link is declared first so the camera is running before anything talks to it. The driver comes
// last because it holds the host and the sheet.
class OvrinaSx2 : public ::testing::Test {
protected:
    explicit OvrinaSx2(const std::string &profile = "ovrina-sx2")
        : link(profile)
    {
    }
    // The sink is attached before Open so that anything the driver prints goes to it.
    void SetUp() override
    {
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_NE(link.handle, -1);
        driver.SetSink(&sink);
    }
    // Clears the camera's log and the sink after opening, so a test sees only what it caused
    // itself.
    void Open()
    {
        ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
        link.camera.ClearCommands();
        sink.lines.clear();
    }
    // Takes and clears the camera's log, so each call returns only what arrived since the previous
    // call.
    Commands Sent()
    {
        Commands commands = link.camera.Commands();
        link.camera.ClearCommands();
        return commands;
    }
    size_t Count(const Commands &commands, const std::string &command) const
    {
        return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
    }
    // Has no null check, so id must name a value control of that page.
    CValueControl &Value(CFamilyPage &page, int id) const { return *page.ValueControl(id); }

    CameraLink link;
    WatchedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    COvrinaSx2Driver driver {host, sheet};
};

TEST_F(OvrinaSx2, OpensSevenPagesAndEveryControlSendsItsCode)
{
    Open();
    EXPECT_EQ(driver.GetFamily(), core::CameraFamily::OVRINA_SX2);
    ASSERT_EQ(sheet.PageCount(), 7);
    // The template ids of the seven pages, in sheet order.
    const int templates[] = {170, 171, 151, 172, 173, 158, 155};
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(sheet.GetPage(index)->TemplateId(), templates[index]) << index;
    EXPECT_EQ(driver.SensorWidth(), 2048u) << "\"CCD=2\" in the state";
    EXPECT_EQ(driver.CalibrationPage()->Calibration().LineWidth(), 2048u)
        << "\"20\" at positions 10 and 11 of the identity";
    EXPECT_TRUE(driver.IsInterpolatedSource()) << "\"QZ7\" at positions 5 to 7";
    EXPECT_EQ(driver.StatusFlags(), 0u) << "reading the identity changes nothing";

    using Setup = COvrinaSx2SetupPage;
    COvrinaSx2SetupPage &setup = *driver.SetupPage();
    EXPECT_EQ(setup.Check(Setup::kSensorImage), 1);
    setup.UserSelected(Setup::kDataRateList, 2);
    setup.UserSelected(Setup::kOutputModeList, 1);
    setup.UserSelected(Setup::kOutputFormatList, 3);
    setup.UserSelected(Setup::kSpecialModeList, 1);
    setup.UserClicked(Setup::kCorrectedImage);
    using Gain = COvrinaSx2GainPage;
    COvrinaSx2GainPage &gain = *driver.GainPage();
    Value(gain, Gain::kGainControl).UserSlid(CValueControl::kIdSlider, 70, true);
    Value(gain, Gain::kDigitalGainControl).UserSlid(CValueControl::kIdSlider, 300, true);
    Value(gain, Gain::kDigitalOffsetControl).UserSlid(CValueControl::kIdSlider, -5, true);
    Value(gain, Gain::kEvenGainControl).UserSlid(CValueControl::kIdSlider, 120, true);
    Value(gain, Gain::kOddGainControl).UserSlid(CValueControl::kIdSlider, 121, true);
    Value(gain, Gain::kEvenOffsetControl).UserSlid(CValueControl::kIdSlider, 10, true);
    Value(gain, Gain::kOddOffsetControl).UserSlid(CValueControl::kIdSlider, 11, true);
    COvrinaSx2ColorPage &color = *driver.ColorPage();
    Value(color, Color::kRedControl).UserSlid(CValueControl::kIdSlider, 400, true);
    Value(color, Color::kGreenControl).UserSlid(CValueControl::kIdSlider, 401, true);
    Value(color, Color::kBlueControl).UserSlid(CValueControl::kIdSlider, 402, true);
    // The fifteen user changes map one to one, in order, to fifteen commands. For example, data
    // rate index 2 gives "H=2" and the corrected image click gives "T=2".
    EXPECT_EQ(Sent(),
        (Commands {"H=2", "D=1", "S=3", "Y=1", "T=2", "G=70", "R=300", "Q=-5", "A=120", "B=121",
            "O=10", "P=11", "J=400", "K=401", "L=402"}));
    EXPECT_EQ(driver.StatusFlags(), 0x0101u) << "settings and white balance changed";

    // A state line shows on its page without sending.
    EXPECT_TRUE(driver.ParseStatusLine("T=1"));
    EXPECT_EQ(setup.Check(Setup::kTestImage), 1);
    EXPECT_TRUE(driver.ParseStatusLine("I=250"));
    // The exposure slot holds the page shared with the OVRINA X2 family, and "I=250" reaches its
    // integration control.
    EXPECT_EQ(Value(*driver.Pages()[COvrinaSx2Driver::kExposureSlot],
                  ovrina_x2::COvrinaExposurePage::kIntegrationControl)
                  .GetValue(),
        250);
    EXPECT_TRUE(Sent().empty());
}

// CCD codes 0, 2 and 3 give widths of 512, 2048 and 4096. An unknown, negative or non-numeric code
// returns false and resets the width to 0, and an unknown key is refused.
TEST_F(OvrinaSx2, SensorWidthFromTheStateLine)
{
    Open();
    const struct {
        const char *line;
        bool known;
        uint32_t width;
    } cases[] = {
        {"CCD=0", true, 512},
        {"CCD=3", true, 4096},
        {"CCD=2", true, 2048},
        {"CCD=7", false, 0},
        {"CCD=-1", false, 0},
        {"CCD=x", false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver.ParseStatusLine(c.line), c.known) << c.line;
        EXPECT_EQ(driver.SensorWidth(), c.width) << c.line;
    }
    EXPECT_FALSE(driver.ParseStatusLine("XYZW=1"));
}

// Zero-based positions 10 and 11 of the identity pick the width ("05" gives 512, "10" gives 1024,
// "40" gives 4096). Positions 5 to 7 pick the source, without regard to case. "30", or an identity
// too short to have those positions, leaves the width as it was.
TEST(OvrinaSx2Identity, GivesTheCalibrationPageItsWidthAndSource)
{
    const struct {
        const char *identity;
        uint32_t width; // 0: the page keeps its width
        bool interpolated;
    } cases[] = {
        {"OS2C-RGB-L05-CL", 512, false},
        {"OS2C-RGB-L10-CL", 1024, false},
        {"OS2C-qz7-L40-CL", 4096, true},
        {"OS2C-RGB-L30-CL", 0, false},
        {"OS2C-QZ7", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identity);
        CameraLink link(
            Profile("sx2-identity", {{"identity ", std::string("identity ") + c.identity}}));
        ASSERT_TRUE(link.camera.Running());
        ui::ScriptedHost host;
        ui::PropertySheet sheet {"Camvoy"};
        COvrinaSx2Driver driver {host, sheet};
        ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
        // The width that a freshly opened driver's calibration page has when the identity sets
        // none.
        const uint32_t before = 0;
        EXPECT_EQ(
            driver.CalibrationPage()->Calibration().LineWidth(), c.width != 0 ? c.width : before);
        EXPECT_EQ(driver.IsInterpolatedSource(), c.interpolated);
        driver.Close(false);
    }
}

TEST_F(OvrinaSx2, ColorMatrixEditsClampAndSendOnlyChanges)
{
    Open();
    COvrinaSx2ColorPage &color = *driver.ColorPage();
    const int crr = Color::MatrixEdit(0);
    const int cgb = Color::MatrixEdit(5);
    EXPECT_EQ(color.Text(crr), "1024") << "shown from the state";
    EXPECT_FALSE(color.IsEnabled(crr)) << "the matrix is off (N=0)";
    color.UserClicked(Color::kMatrixEnableBox);
    EXPECT_TRUE(color.IsEnabled(crr));
    EXPECT_EQ(Sent(), (Commands {"N=1"}));

    // An edit sends only when it is left holding a value that differs from the one shown.
    color.UserEdited(crr, "1024");
    color.UserLeftEdit(crr);
    EXPECT_TRUE(Sent().empty()) << "the value shown is not sent again";
    // "9999" is clamped to 4096, shown and sent. Entering 4096 again then sends nothing.
    color.UserEdited(cgb, "9999");
    color.UserLeftEdit(cgb);
    EXPECT_EQ(color.Text(cgb), "4096");
    color.UserEdited(cgb, "4096");
    color.UserLeftEdit(cgb);
    color.UserEdited(cgb, "abc");
    color.UserLeftEdit(cgb);
    EXPECT_EQ(color.Text(cgb), "4096") << "a non-number restores the edit";
    // The spin control's id is the edit's id plus one, and one step down sends 4095.
    color.UserSpun(cgb + 1, -1);
    EXPECT_EQ(Sent(), (Commands {"CGB=4096", "CGB=4095"}));
    EXPECT_EQ(driver.StatusFlags() & kFlagColorMatrix, kFlagColorMatrix);

    // Bank 0 holds the factory matrix: nothing is sent and the change stays unsaved.
    EXPECT_FALSE(driver.SaveColorMatrix(0));
    EXPECT_TRUE(Sent().empty());
    // Saving the matrix to bank 1 sends "-M=1" and clears the matrix's unsaved flag.
    EXPECT_TRUE(driver.SaveColorMatrix(1));
    EXPECT_EQ(Sent(), (Commands {"-M=1"}));
    EXPECT_EQ(driver.StatusFlags() & kFlagColorMatrix, 0u);
    // Bank 0 is refused for white balance, FPN, PRNU and the configuration too, each without
    // sending anything.
    for (auto save : {&COvrinaSx2Driver::SaveWhiteBalance, &COvrinaSx2Driver::SaveFpn,
             &COvrinaSx2Driver::SavePrnu})
        EXPECT_FALSE((driver.*save)(0));
    EXPECT_FALSE(driver.SaveConfig(0, 0));
    EXPECT_TRUE(Sent().empty());
}

// Each of these commands makes the driver send it once more as a follow-up, and the follow-up
// starts none, so exactly two copies go out. The "!=8" follow-up gives the versions listener one
// non-empty text and sets flag bit 0.
TEST_F(OvrinaSx2, VersionsAndStateFollowUpsDoNotRecurse)
{
    Open();
    std::vector<std::u16string> versions;
    driver.SetVersionsListener([&](const std::u16string &text) { versions.push_back(text); });
    EXPECT_TRUE(driver.SendText("!=8", false));
    EXPECT_EQ(Sent(), (Commands {"!=8", "!=8"}));
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_FALSE(versions[0].empty());
    EXPECT_TRUE(driver.SendText("!=3", false));
    EXPECT_EQ(Sent(), (Commands {"!=3", "!=3"}));
    EXPECT_EQ(driver.StatusFlags() & 1u, 1u) << "\"!=8\" follows a calibration";
}

// Runs StatusResult over sample words. No result means the run is still going.
TEST(CalibrationStatus, ResultsOfTheStatusWord)
{
    const struct {
        uint16_t status;
        std::optional<int> result;
    } cases[] = {
        {0x0000, std::nullopt},
        {0x0600, std::nullopt},
        {0x0800, kCalibrationDone},
        {0x0A00, kCalibrationTooHigh},
        {0x0C00, kCalibrationTooLow},
        {0x0E00, kCalibrationTooHigh},
        {0x0100, kCalibrationFailed},
        {0x0900, kCalibrationFailed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusResult(c.status), c.result) << c.status;
    // Status words arrive as decimal text, so "2560" is 0x0A00. Surrounding spaces and a plus sign
    // are accepted. A non-number or an overlong number reads as 0, which means the run goes on.
    EXPECT_EQ(ReadStatusWord("2560"), 0x0A00);
    EXPECT_EQ(ReadStatusWord(" +2048 "), 0x0800);
    EXPECT_EQ(ReadStatusWord("busy"), 0) << "no number: the run goes on";
    EXPECT_EQ(ReadStatusWord("99999999999"), 0);
    EXPECT_EQ(CalibrationText(CalibrationKind::Fpn, std::nullopt),
        "\n  Computing Darkness correction : \n\n\t Working...");
}

// A camera whose calibration runs take 150 ms; the driver looks every 40 ms.
class OvrinaSx2Calibration : public OvrinaSx2 {
protected:
    // Each profile gets its own file name, so fixtures with different lines never read each
    // other's file.
    explicit OvrinaSx2Calibration(const std::map<std::string, std::string> &lines
        = {{"calibration ", "calibration 150 2048"}},
        const char *name = "sx2-calibration")
        : OvrinaSx2(Profile(name, lines))
    {
    }
    // The page polls every 40 ms. The run goes through one host job and returns the page's result
    // code.
    int Run(CalibrationKind kind)
    {
        AutoCalibration &page = *driver.AutoCalibrationPage();
        page.SetTiming({std::chrono::milliseconds(40), std::chrono::milliseconds(300)});
        return page.RunCalibration(kind);
    }
    // The text the operator sees in the result box after the run.
    std::string Shown() { return driver.AutoCalibrationPage()->Text(AutoCalibration::kResultBox); }
};

// One way a run can end: the camera's final status word as decimal text, the kind to run, the
// expected result, and the string id whose text must appear in the result box.
struct StatusCase {
    const char *status;
    CalibrationKind kind;
    int result;
    uint32_t message;
};

class CalibrationEnds : public OvrinaSx2Calibration,
                        public ::testing::WithParamInterface<StatusCase> {
protected:
    // gtest allows GetParam in the constructor. The status goes both into the calibration line and
    // into the profile name, so each case has its own file.
    CalibrationEnds()
        : OvrinaSx2Calibration(
            {{"calibration ", std::string("calibration 150 ") + GetParam().status}},

            (std::string("sx2-status-") + GetParam().status).c_str())
    {
    }
};

TEST_P(CalibrationEnds, WithTheResultOfTheStatusWord)
{
    Open();
    const StatusCase &c = GetParam();
    std::vector<std::u16string> versions;
    driver.SetVersionsListener([&](const std::u16string &text) { versions.push_back(text); });
    Commands sentInJob;
    int32_t redInJob = -1;
    size_t versionsInJob = 0;
    // The hook snapshots what the camera received, the red gain and the listener count at the
    // moment the job returns.
    host.jobReturned = [&] {
        sentInJob = link.camera.Commands();
        redInJob = Value(*driver.ColorPage(), Color::kRedControl).GetValue();
        versionsInJob = versions.size();
    };
    EXPECT_EQ(Run(c.kind), c.result);
    EXPECT_NE(Shown().find(core::LoadString(c.message)), std::string::npos) << Shown();
    const Commands sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    // The first command starts the calibration of that kind.
    EXPECT_EQ(sent.front(), CalibrationCommand(c.kind));
    EXPECT_GE(Count(sent, "!=4"), 2u) << "the first reads find the run going on";
    const bool whiteBalance = c.kind == CalibrationKind::WhiteBalance;
    EXPECT_EQ(Count(sent, "!=3"), whiteBalance ? 2u : 0u) << "the new colour gains are read";
    EXPECT_EQ(Count(sent, "!=8"), 2u) << "the run's close and its version read";
    if (whiteBalance) {
        // A white balance run reads back the new gains, which moves red from 256 to 301.
        EXPECT_EQ(Value(*driver.ColorPage(), Color::kRedControl).GetValue(), 301);
    }
    // The whole run, its close included, goes out in the job; the pages change only after it.
    EXPECT_EQ(sentInJob, sent);
    EXPECT_EQ(redInJob, 256);
    EXPECT_EQ(versionsInJob, 0u);
    EXPECT_EQ(versions.size(), 1u);
    ASSERT_EQ(host.jobs.size(), 1u);
    EXPECT_EQ(host.jobs[0].caption, "Waiting ...");
}

// Traced through StatusResult: 2048 is 0x0800 (done, 0), 2560 is 0x0A00 (too high, 2), 3072 is
// 0x0C00 (too low, 3), and 256 and 2304 are 0x0100 and 0x0900 (failed, -3).
INSTANTIATE_TEST_SUITE_P(OvrinaSx2, CalibrationEnds,
    ::testing::Values(StatusCase {"2048", CalibrationKind::WhiteBalance, 0, 10016},
        StatusCase {"2560", CalibrationKind::Fpn, 2, 10017},
        StatusCase {"3072", CalibrationKind::Prnu, 3, 10018},
        StatusCase {"256", CalibrationKind::Fpn, -3, 10019},
        StatusCase {"2304", CalibrationKind::Prnu, -3, 10019}));

// The camera refuses the "!=9" stop query, while the run itself ends normally.
class CalibrationAbortRefused : public OvrinaSx2Calibration {
protected:
    CalibrationAbortRefused()
        : OvrinaSx2Calibration(
            {{"calibration ", "calibration 150 2048"}, {"query 9", "query 9 refuse 35"}},
            "sx2-abort-refused")
    {
    }
};

TEST_F(CalibrationAbortRefused, CancelKeepsWaitingWhileTheCameraRefusesToStop)
{
    Open();
    // The host asks to cancel after the first progress report. The driver keeps sending "!=9" at
    // each tick until the run finishes, so the result is done rather than cancelled.
    host.cancelJobAfterReports = 1;
    EXPECT_EQ(Run(CalibrationKind::Fpn), kCalibrationDone);
    const Commands sent = Sent();
    EXPECT_GE(Count(sent, "!=9"), 2u) << "asked again at each tick";
    EXPECT_NE(Shown().find("Calibration completed successfully"), std::string::npos);
}

class CalibrationRefused : public OvrinaSx2Calibration {
protected:
    CalibrationRefused()
        : OvrinaSx2Calibration({{"query 5", "query 5 refuse 35"}}, "sx2-refused")
    {
    }
};

// A refused "!=5" start is stopped with "!=9" and closed with "!=8" and its follow-up, with no
// status read in between.
TEST_F(CalibrationRefused, EndsAtOnceAndStopsTheCamera)
{
    Open();
    EXPECT_EQ(Run(CalibrationKind::Fpn), kCalibrationRefused);
    EXPECT_EQ(Sent(), (Commands {"!=5", "!=9", "!=8", "!=8"}));
    EXPECT_NE(Shown().find("Error : cannot switch to calibration mode"), std::string::npos);
}

// Cancelling the PRNU run ("!=6") sends the same stop and close as a refusal.
TEST_F(OvrinaSx2Calibration, CancelStopsTheRun)
{
    Open();
    host.cancelJobAfterReports = 1;
    EXPECT_EQ(Run(CalibrationKind::Prnu), kCalibrationCancelled);
    EXPECT_EQ(Sent(), (Commands {"!=6", "!=9", "!=8", "!=8"}));
    EXPECT_NE(Shown().find("Cancelled by user"), std::string::npos);
}

// Status reads that keep failing end the run as failed; the terminal says why, with the
// link's own error, and nothing more goes to the camera.
class CalibrationSilent : public OvrinaSx2Calibration {
protected:
    // By default every "!=4" status read is refused, so the run never sees a status word.
    explicit CalibrationSilent(
        const std::map<std::string, std::string> &lines = {{"query 4", "query 4 refuse 16"}},
        const char *name = "sx2-silent")
        : OvrinaSx2Calibration(lines, name)
    {
    }
    // The commands the camera received.
    Commands ExpectEndedBySilence()
    {
        EXPECT_NE(Shown().find("Calibration failed"), std::string::npos);
        const Commands sent = Sent();
        EXPECT_EQ(Count(sent, "!=8"), 0u) << "the camera is not waited for again";
        EXPECT_EQ(Count(sent, "!=3"), 0u);
        const uint32_t linkError = driver.LastError(link.handle);
        EXPECT_NE(linkError, 0u);
        EXPECT_EQ(sink.lines.size(), 2u);
        if (sink.lines.size() >= 2) {
            EXPECT_EQ(sink.lines[0].first, terminal::MSGCLASS_ERROR);
            EXPECT_NE(sink.lines[0].second.find("No answer"), std::string::npos);
            EXPECT_EQ(sink.lines[1].first, terminal::MSGCLASS_ERROR);
            EXPECT_EQ(sink.lines[1].second, core::ErrorText(linkError));
        }
        return sent;
    }
};

TEST_F(CalibrationSilent, StatusReadsAnsweredWithAnErrorEndTheRun)
{
    Open();
    EXPECT_EQ(Run(CalibrationKind::WhiteBalance), kCalibrationFailed);
    const Commands sent = ExpectEndedBySilence();
    // With 40 ms ticks, at least five reads happen before the driver gives up.
    EXPECT_GE(Count(sent, "!=4"), 5u) << "reads go on until the silence lasted long enough";
}

// The camera starts a calibration that would take a minute, answers the first status reads,
// then answers nothing at all.
class CalibrationFallsSilent : public CalibrationSilent {
protected:
    CalibrationFallsSilent()
        : CalibrationSilent({{"calibration ", "calibration 60000 2048"}}, "sx2-falls-silent")
    {
    }
};

TEST_F(CalibrationFallsSilent, ACameraThatStopsAnsweringEndsTheRun)
{
    Open();
    // A 100 ms command timeout keeps each unanswered read short.
    driver.SetCommandTimeout(100);
    // The thread waits until the camera has received two status reads, or until five seconds pass,
    // and then makes the camera stop answering. It is joined before the log is read.
    std::thread silencer([this] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (
            Count(link.camera.Commands(), "!=4") < 2 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        link.camera.InjectFault(camsim::Fault::Silence().Times(0));
    });
    EXPECT_EQ(Run(CalibrationKind::WhiteBalance), kCalibrationFailed);
    silencer.join();
    const Commands sent = ExpectEndedBySilence();
    ASSERT_FALSE(sent.empty());
    // "!=7" is the command that starts the white balance run.
    EXPECT_EQ(sent.front(), "!=7");
    EXPECT_GE(Count(sent, "!=4"), 3u) << "answered reads, then unanswered ones";
    // Removes the injected silence.
    link.camera.ClearFaults();
}

// --- coefficient transfers -----------------------------------------------------------------

TEST(CoefficientBases, ParityMinimaAndTheBasePair)
{
    const Values offsets {10, 20, 12, 25, 300, 21};
    // The bases are the minimum of the even-indexed offsets (10, 12 and 300 give 10) and of the
    // odd-indexed ones (20, 25 and 21 give 20).
    const BasePair bases = FindBases(offsets.data(), offsets.size());
    EXPECT_EQ(bases.even, 10u);
    EXPECT_EQ(bases.odd, 20u);
    // OffsetAboveBase takes the value, its index and the pair. 12 at index 2 is 2 above the even
    // base. 310 at index 4 is 300 above, capped at 255. 5 is below its odd base and gives 0.
    EXPECT_EQ(OffsetAboveBase(12, 2, bases), 2u);
    EXPECT_EQ(OffsetAboveBase(310, 4, bases), 255u) << "300 above its base";
    EXPECT_EQ(OffsetAboveBase(5, 1, bases), 0u) << "never below its base";
    const Values high {400, 1000};
    // A base is capped at 255, and an empty list gives 255 for both bases.
    EXPECT_EQ(FindBases(high.data(), 2).even, 255u) << "bases are capped";
    EXPECT_EQ(FindBases(nullptr, 0).odd, 255u);
    // The command starts just after the coefficients (4 + 1 = 5), holds two values and ends with
    // their exclusive or, 10 ^ 20 = 30. The query asks for the same two positions.
    EXPECT_EQ(BasePairCommand(4, bases), "WFP=5 2 10 20 30");
    EXPECT_EQ(BasePairQuery(4), "RFP=5 2 ");

    // Accepted answers hold two numbers, or three whose third is the exclusive or of the first
    // two. Surrounding spaces and a carriage return are allowed. A wrong check, one or four
    // numbers, a non-digit, 70000 or an empty answer are rejected.
    const struct {
        const char *answer;
        std::optional<uint32_t> even;
    } answers[] = {
        {"10 20 30", 10u},
        {"10 20", 10u},
        {" 10 20 30 \r", 10u},
        {"10 20 31", std::nullopt},
        {"10", std::nullopt},
        {"10 20 30 4", std::nullopt},
        {"10 x0", std::nullopt},
        {"70000 1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : answers) {
        const std::optional<BasePair> pair = ParseBasePair(c.answer);
        EXPECT_EQ(pair ? std::optional<uint32_t>(pair->even) : std::nullopt, c.even) << c.answer;
    }
}

class OvrinaSx2Coefficients : public OvrinaSx2 {
protected:
    // Attach alone, without the description and its pages, gives the driver the link and the
    // sensor width. The log is then cleared so each test starts empty.
    void SetUp() override
    {
        OvrinaSx2::SetUp();
        ASSERT_EQ(driver.Attach(link.handle), 0u);
        link.camera.ClearCommands();
    }
    // Close runs even when a test fails.
    void TearDown() override { driver.Close(false); }
};

TEST_F(OvrinaSx2Coefficients, OffsetsTravelAboveTheirBasesAndComeBack)
{
    const Values gains {1000, 1001, 1002, 1003};
    const Values offsets {10, 20, 12, 25};
    EXPECT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 4, 1u << 24), 0u);
    // Gains go first. Offsets follow as distances above their bases: 10, 20, 12 and 25 become 0,
    // 0, 2 and 5, checked by 0^0^2^5 = 7. The base pair comes last, at position 5. Each block ends
    // with the exclusive or of its values, for example 1000^1001^1002^1003 = 0.
    EXPECT_EQ(Sent(),
        (Commands {"WPR=1 4 1000 1001 1002 1003 0", "WFP=1 4 0 0 2 5 7", "WFP=5 2 10 20 30"}));
    EXPECT_EQ(driver.StatusFlags() & (kFlagFpn | kFlagPrnu), kFlagFpn | kFlagPrnu);
    ASSERT_EQ(host.jobs.size(), 1u);
    // The transfer runs as one host job shown with a transfer dialog.
    EXPECT_TRUE(host.jobs[0].transferDialog);

    Values readGains(4), readOffsets(4);
    EXPECT_EQ(driver.ReadCoefficients(readGains.data(), readOffsets.data(), 4, 1u << 24), 0u);
    // The read asks in the same order and adds each offset back to its base.
    EXPECT_EQ(Sent(), (Commands {"RPR=1 4 1", "RFP=1 4 1", "RFP=5 2 "}));
    EXPECT_EQ(readGains, gains);
    EXPECT_EQ(readOffsets, offsets);
}

TEST_F(OvrinaSx2Coefficients, BlocksOfTenAndAnOffsetFarAboveItsBase)
{
    // A block holds at most ten values, so twelve go as 10 and then 2 for each kind, alternating
    // gains and offsets, with the base pair after them at 13.
    Values gains(12, 4096);
    Values offsets(12, 3);
    // The odd base stays 3, so this offset is 300 above it and travels as 255.
    offsets[7] = 303;
    EXPECT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 12, 0), 0u);
    const Commands sent = Sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[1], "WFP=1 10 0 0 0 0 0 0 0 255 0 0 255");
    EXPECT_EQ(sent[2], "WPR=11 2 4096 4096 0");
    EXPECT_EQ(sent[4], "WFP=13 2 3 3 0");
    Values readGains(12), readOffsets(12);
    EXPECT_EQ(driver.ReadCoefficients(readGains.data(), readOffsets.data(), 12, 0), 0u);
    EXPECT_EQ(readOffsets[7], 258u) << "what the camera could hold: its base and 255";
}

TEST_F(OvrinaSx2Coefficients, BlocksPastTheSensorWidth)
{
    ASSERT_EQ(driver.SensorWidth(), 2048u);
    // With a width of 2048, a block of 10 values starting at 2045 reaches past the end, and the
    // driver answers 13012 itself.
    EXPECT_EQ(driver.SendCommand("WFP=2045 10 0 0 0 0 0 0 0 0 0 0 0", nullptr, 0), 13012u);
    EXPECT_EQ(driver.SendCommand("RPR=2050", nullptr, 0), 13012u) << "no count counts as 0";
    EXPECT_NE(driver.SendCommand("WFP=1 2 0 0 1", nullptr, 0), 13012u)
        << "a corrupt check number within the width keeps the camera's error";
    // An unknown CCD code resets the width to 0, which turns the width check off.
    EXPECT_FALSE(driver.ParseStatusLine("CCD=9"));
    EXPECT_NE(driver.SendCommand("WFP=2045 10 0 0 0 0 0 0 0 0 0 0 0", nullptr, 0), 13012u)
        << "without a known width nothing is checked";
}

TEST_F(OvrinaSx2Coefficients, ACorruptAnswerStopsTheRead)
{
    Values gains(4, 7), offsets(4, 9);
    // The injected fault makes the camera answer with a wrong status.
    link.camera.InjectFault(camsim::Fault::WrongStatus(35));
    EXPECT_NE(driver.ReadCoefficients(gains.data(), offsets.data(), 4, 0), 0u);
    EXPECT_EQ(gains, Values(4, 7)) << "nothing changes";
    EXPECT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 0, 0), 0u);
    // With no coefficients both bases are 255 and 255 ^ 255 = 0, so only "WFP=1 2 255 255 0" goes
    // out.
    EXPECT_EQ(Sent().back(), "WFP=1 2 255 255 0") << "a count of 0 sends the pair alone";
}

} // namespace
} // namespace camvoy::families::ovrina_sx2
