// The SELKANA driver against the simulated SELKANA cameras: its pages, the strips and their
// send order, the gain in decimal and hexadecimal, the colour controls, and the slow
// camera that needs a pause between characters.
#include "camera_link.h"
#include "driver_fakes.h"

#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "families/common/save_restore_page.h"
#include "families/selkana/selkana_driver.h"
#include "families/selkana/selkana_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace camvoy::families::selkana {
namespace {

using controls::CValueControl;
using terminal::MSGCLASS_ERROR;
using testing::CameraLink;
using testing::RecordingSink;
using Commands = std::vector<std::string>;

const std::string kBlackAndWhite = std::string(CAMVOY_SOURCE_DIR) + "/config/selkana_bw.xml";
const std::string kColour = std::string(CAMVOY_SOURCE_DIR) + "/config/selkana_color.xml";
// Lines 0 to 1000 in strips of at least 10, and a gain shown in dB.
const std::string kStrips = std::string(CAMVOY_TEST_DATA) + "/selkana_strips.xml";

class Selkana : public ::testing::Test {
protected:
    explicit Selkana(const char *profile = "selkana")
        : link(profile)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_NE(link.handle, -1) << CPA_GetLastErrorW(-1);
        driver.SetSink(&sink);
    }
    void Open(const std::string &description)
    {
        ASSERT_EQ(driver.Open(link.handle, description), 0u);
        link.camera.ClearCommands();
        sink.lines.clear();
    }
    CSelkanaSetupPage &Setup() const { return *driver.SetupPage(); }
    CSelkanaGainPage &Gain() const { return *driver.GainPage(); }
    CSelkanaExposurePage &Exposure() const { return *driver.ExposurePage(); }
    CValueControl &Value(CFamilyPage &page, int id) const { return *page.ValueControl(id); }
    Commands Sent()
    {
        Commands commands = link.camera.Commands();
        link.camera.ClearCommands();
        return commands;
    }
    void TypeCount(const std::string &text)
    {
        Setup().UserEdited(CSelkanaSetupPage::kCountEdit, text);
        Setup().UserLeftEdit(CSelkanaSetupPage::kCountEdit);
    }
    std::vector<int> Strips() const
    {
        std::vector<int> lines;
        for (int strip = 1; strip <= 5; ++strip)
            lines.insert(lines.end(), {Setup().Start(strip), Setup().Stop(strip)});
        return lines;
    }

    CameraLink link;
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    CSelkanaDriver driver {host, sheet};
};

TEST_F(Selkana, OpensItsPagesInTabOrderAndReadsTheCamera)
{
    Open(kBlackAndWhite);
    EXPECT_EQ(driver.GetFamily(), core::CameraFamily::SELKANA);
    ASSERT_EQ(sheet.PageCount(), 4);
    EXPECT_EQ(sheet.GetPage(0)->TemplateId(), 140);
    EXPECT_EQ(sheet.GetPage(1)->TemplateId(), 139);
    EXPECT_EQ(sheet.GetPage(2)->TemplateId(), 138);
    EXPECT_EQ(sheet.GetPage(3)->TemplateId(), 155);
    EXPECT_EQ(driver.ControlTable().size(), 20u);
    EXPECT_EQ(driver.CodeTable().size(), 20u);

    // The camera's state reached the pages; a black-and-white file brings no colour controls.
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kGainControl).GetValue(), 256);
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kOffsetControl).GetValue(), 32);
    EXPECT_EQ(Value(Exposure(), CSelkanaExposurePage::kIntegrationControl).GetValue(), 40);
    EXPECT_TRUE(Exposure().IsVisible(CSelkanaExposurePage::kIntegrationGroup));
    EXPECT_FALSE(Exposure().IsVisible(CSelkanaExposurePage::kColorIntegrationGroup));
    EXPECT_FALSE(Gain().IsVisible(CSelkanaGainPage::kColorGainsGroup));
    EXPECT_EQ(Gain().Check(CSelkanaGainPage::kCds1), 1); // the CDS choice starts at "1"
    EXPECT_EQ(Setup().ItemCount(CSelkanaSetupPage::kBinningList), 3);

    // Every control sends its own code.
    Setup().UserSelected(CSelkanaSetupPage::kBinningList, 2);
    Setup().UserClicked(CSelkanaSetupPage::kAntiBloomingCheck);
    Setup().UserSelected(CSelkanaSetupPage::kImageSourceList, 1);
    Exposure().UserSelected(CSelkanaExposurePage::kTimingList, 3);
    Exposure().UserSelected(CSelkanaExposurePage::kShutterList, 4);
    Exposure().UserSelected(CSelkanaExposurePage::kDelayList, 5);
    Value(Exposure(), CSelkanaExposurePage::kIntegrationControl)
        .UserSlid(CValueControl::kIdSlider, 120, true);
    Value(Gain(), CSelkanaGainPage::kOffsetControl).UserSlid(CValueControl::kIdSlider, 7, true);
    EXPECT_EQ(Sent(), (Commands {"B=2", "A=1", "M=1", "T=3", "S=4", "D=5", "I=120", "O=7"}));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_REPLY, ">OK"));
}

TEST_F(Selkana, ColourCameraTakesItsOwnControls)
{
    Open(kStrips);
    // The camera reads "C=0": black and white, colour times disabled.
    const int colours[] = {CSelkanaExposurePage::kRedControl, CSelkanaExposurePage::kGreenControl,
        CSelkanaExposurePage::kBlueControl};
    EXPECT_EQ(Exposure().Check(CSelkanaExposurePage::kBlackAndWhite), 1);
    for (int id : colours)
        EXPECT_FALSE(Value(Exposure(), id).IsEnabled(CValueControl::kIdSlider)) << id;

    Exposure().UserClicked(CSelkanaExposurePage::kThreeShotColor);
    for (int id : colours)
        EXPECT_TRUE(Value(Exposure(), id).IsEnabled(CValueControl::kIdSlider)) << id;
    Value(Exposure(), CSelkanaExposurePage::kBlueControl)
        .UserSlid(CValueControl::kIdSlider, 60, true);
    Value(Gain(), CSelkanaGainPage::kBlueControl).UserSlid(CValueControl::kIdSlider, 40, true);
    Gain().UserClicked(CSelkanaGainPage::kCds4);
    EXPECT_EQ(Sent(), (Commands {"C=1", "L=60", "U=40", "H=1"}));

    // A status line other than 1 leaves the colour times disabled though it checks colour.
    EXPECT_TRUE(driver.ParseStatusLine("C=2"));
    EXPECT_EQ(Exposure().Check(CSelkanaExposurePage::kThreeShotColor), 1);
    EXPECT_FALSE(Value(Exposure(), colours[0]).IsEnabled(CValueControl::kIdSlider));

    // Typed colour gains and CDS choice move their controls.
    EXPECT_TRUE(driver.SendText("X=12", false));
    EXPECT_TRUE(driver.SendText("H=0", false));
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kRedControl).GetValue(), 12);
    EXPECT_EQ(Gain().Check(CSelkanaGainPage::kCds1), 1);
    EXPECT_TRUE(Sent() == (Commands {"X=12", "H=0"}));
}

TEST_F(Selkana, StripCountSendOrder)
{
    Open(kStrips);
    // Growing: the strips first (so the camera has them), then the count.
    TypeCount("3");
    EXPECT_EQ(Sent(), (Commands {"Y=0/10/20/30/40/50/", "F=3"}));
    EXPECT_TRUE(Setup().IsEnabled(CSelkanaSetupPage::StopEdit(3)));
    EXPECT_FALSE(Setup().IsEnabled(CSelkanaSetupPage::StartEdit(4)));

    // Shrinking: the count first.
    TypeCount("2");
    EXPECT_EQ(Sent(), (Commands {"F=2", "Y=0/10/20/30/"}));
    Setup().UserSpun(CSelkanaSetupPage::kCountSpin, 1);
    EXPECT_EQ(Sent(), (Commands {"Y=0/10/20/30/40/50/", "F=3"}));
    TypeCount("0");
    EXPECT_EQ(Sent(), Commands {"F=0"});
    EXPECT_FALSE(Setup().IsEnabled(CSelkanaSetupPage::StartEdit(1)));

    // Out of range typed counts are clamped and shown clamped; the same count sends nothing.
    TypeCount("9");
    EXPECT_EQ(Setup().Text(CSelkanaSetupPage::kCountEdit), "5");
    EXPECT_EQ(Setup().Count(), 5);
    EXPECT_EQ(Sent(), (Commands {"Y=0/10/20/30/40/50/60/70/80/90/", "F=5"}));
    TypeCount("7");
    EXPECT_TRUE(Sent().empty());
    TypeCount("-4");
    EXPECT_EQ(Setup().Count(), 0);
    EXPECT_EQ(Sent(), Commands {"F=0"});
    EXPECT_TRUE(sink.lines.end()
        == std::find_if(sink.lines.begin(), sink.lines.end(),
            [](const auto &line) { return line.first == MSGCLASS_ERROR; }));
}

TEST_F(Selkana, EditedStripsAreNormalisedBeforeSending)
{
    Open(kStrips);
    TypeCount("2");
    Sent();
    const struct {
        int edit;
        const char *text;
    } typed[] = {
        {CSelkanaSetupPage::StartEdit(1), "0"},
        {CSelkanaSetupPage::StopEdit(1), "500"},
        {CSelkanaSetupPage::StartEdit(2), "495"},
        {CSelkanaSetupPage::StopEdit(2), "1000"},
    };
    for (const auto &edit : typed)
        Setup().UserEdited(edit.edit, edit.text);
    Setup().UserLeftEdit(CSelkanaSetupPage::StopEdit(2));
    EXPECT_EQ(Setup().Text(CSelkanaSetupPage::StartEdit(2)), "510");
    EXPECT_EQ(Sent(), Commands {"Y=0/500/510/1000/"});
    // Leaving an edit without a change sends nothing.
    Setup().UserLeftEdit(CSelkanaSetupPage::StartEdit(1));
    EXPECT_TRUE(Sent().empty());

    // A start pushed up to the end leaves one width for its strip.
    Setup().UserEdited(CSelkanaSetupPage::StartEdit(2), "2000");
    Setup().UserLeftEdit(CSelkanaSetupPage::StartEdit(2));
    EXPECT_EQ(Sent(), Commands {"Y=0/500/990/1000/"});
    // A spin steps by the strip width.
    Setup().UserSpun(CSelkanaSetupPage::StartSpin(1), 1);
    EXPECT_EQ(Setup().Start(1), 10);
    EXPECT_EQ(Sent(), Commands {"Y=10/500/990/1000/"});
}

TEST_F(Selkana, StatusLinesReachTheSetupPageClamped)
{
    Open(kStrips);
    ASSERT_TRUE(driver.ParseStatusLine("Y=1/2/3/4/5/6/7/8/9/10/"));
    // Three numbers: start 1, stop 1, start 2; the rest keep what they held.
    EXPECT_TRUE(driver.ParseStatusLine("Y=10/200/300/"));
    EXPECT_EQ(Strips(), (std::vector<int> {10, 200, 300, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(driver.ParseStatusLine("Y=-5/4000/"));
    EXPECT_EQ(Setup().Start(1), 0);
    EXPECT_EQ(Setup().Stop(1), 1000);
    EXPECT_EQ(Setup().Text(CSelkanaSetupPage::StopEdit(1)), "1000");

    const struct {
        const char *line;
        int count;
    } counts[] = {{"F=3", 3}, {"F=-1", 0}, {"F=9", 5}, {"F=2", 2}};
    for (const auto &status : counts) {
        EXPECT_TRUE(driver.ParseStatusLine(status.line));
        EXPECT_EQ(Setup().Count(), status.count) << status.line;
        EXPECT_EQ(Setup().IsEnabled(CSelkanaSetupPage::StartEdit(5)), status.count == 5)
            << status.line;
    }
    // The count read from the camera is the count last sent: shrinking sends it first.
    TypeCount("1");
    EXPECT_EQ(Sent().front(), "F=1");

    for (const char *line : {"G", "GG=1", "Q=1", "T=fast", "E=1"})
        EXPECT_FALSE(driver.ParseStatusLine(line)) << line;
    EXPECT_TRUE(link.camera.Commands().empty());
}

TEST_F(Selkana, DecimalGainAndRefusals)
{
    Open(kBlackAndWhite);
    Value(Gain(), CSelkanaGainPage::kGainControl).UserSlid(CValueControl::kIdSlider, 255, true);
    EXPECT_EQ(Sent(), Commands {"G=255"});
    EXPECT_TRUE(driver.SendText("G=300", true));
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kGainControl).GetValue(), 300);

    // The echo setting is the driver's; a camera refusal shows the camera's status.
    sink.lines.clear();
    EXPECT_FALSE(driver.SendText("E=1", true));
    EXPECT_EQ(driver.SendCommand("E=1", nullptr, 0), 50u);
    EXPECT_FALSE(driver.SendText("G=5000", true));
    EXPECT_EQ(driver.LastError(link.handle), 44034u);
    EXPECT_EQ(sink.lines,
        (std::vector<std::pair<uint32_t, std::string>> {
            {MSGCLASS_ERROR, ">Error"}, {MSGCLASS_ERROR, ">34"}}));
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kGainControl).GetValue(), 300);
    // The camera keeps at least as many strips as its count.
    EXPECT_FALSE(driver.SendText("F=2", true));
    EXPECT_EQ(sink.lines.back(), std::make_pair(MSGCLASS_ERROR, std::string(">34")));
}

TEST_F(Selkana, SaveAndRestoreFollowTheCamera)
{
    Open(kBlackAndWhite);
    auto *page = dynamic_cast<CSaveRestorePage *>(driver.SaveRestorePage());
    ASSERT_NE(page, nullptr);
    driver.SendText("O=50", false);
    EXPECT_TRUE(driver.HasStatusFlags());
    page->UserClicked(CSaveRestorePage::kRows[CSaveRestorePage::kConfig].save);
    EXPECT_FALSE(driver.HasStatusFlags());
    driver.SendText("O=60", false);
    Sent();
    page->UserClicked(CSaveRestorePage::kIdRestoreDefault);
    EXPECT_EQ(Sent(), (Commands {"!=5", "!=3"}));
    // The camera restores what was saved, and the page shows it.
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kOffsetControl).GetValue(), 50);
    EXPECT_FALSE(driver.HasStatusFlags());
}

class SelkanaColour : public Selkana {
protected:
    SelkanaColour()
        : Selkana("selkana-color")
    {
    }
};

TEST_F(SelkanaColour, HexadecimalGainWithThePauseTheCameraNeeds)
{
    Open(kColour);
    CPA_OPTIONS options {sizeof(CPA_OPTIONS), 0};
    ASSERT_NE(CPA_GetOptionsW(link.handle, &options), 0);
    EXPECT_EQ(options.waitBetweenChars, 3u);
    ASSERT_TRUE(Gain().HexGain()); // Format="Hex"
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kGainControl).GetValue(), 256); // "G=100"
    EXPECT_EQ(Exposure().Check(CSelkanaExposurePage::kThreeShotColor), 1);

    Value(Gain(), CSelkanaGainPage::kGainControl).UserSlid(CValueControl::kIdSlider, 255, true);
    EXPECT_EQ(Sent(), Commands {"G=FF"});
    EXPECT_EQ(link.Ask("!=3").find("G=FF\r") != std::string::npos, true);
    // Hexadecimal digits up to the first other character.
    EXPECT_TRUE(driver.SendText("G=1a", false));
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kGainControl).GetValue(), 26);
    EXPECT_TRUE(driver.ParseStatusLine("G=2Fz"));
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kGainControl).GetValue(), 47);
    EXPECT_TRUE(std::none_of(sink.lines.begin(), sink.lines.end(),
        [](const auto &line) { return line.first == MSGCLASS_ERROR; }));
}

class SlowSelkana : public Selkana {
protected:
    SlowSelkana()
        : Selkana("selkana-slow")
    {
    }
};

// The shipped description's pause, made long enough that a machine busy with other tests
// never delivers eight paced characters to the camera in one read.
std::string LongPauseDescription()
{
    std::ifstream shipped(kColour, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(shipped)), {});
    const std::string pause = "Name=\"WaitBetweenChar\" Val=\"3\"";
    const size_t at = text.find(pause);
    if (at != std::string::npos)
        text.replace(at, pause.size(), "Name=\"WaitBetweenChar\" Val=\"20\"");
    const std::string path = ::testing::TempDir() + "selkana_long_pause.xml";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST_F(SlowSelkana, WithoutThePauseTheCameraLosesCharacters)
{
    // Short commands get through, so the camera is found and read; a command longer than
    // its input holds loses its end unless the description asks for a pause between
    // characters.
    Open(kStrips);
    EXPECT_EQ(Value(Gain(), CSelkanaGainPage::kOffsetControl).GetValue(), 32);
    EXPECT_TRUE(driver.SendText("O=00000120", false));
    EXPECT_NE(link.Ask("!=3").find("O=1\r"), std::string::npos);

    // Opened again with a description that asks for a pause, the same command arrives whole.
    driver.Close(false);
    Open(LongPauseDescription());
    EXPECT_TRUE(driver.SendText("O=00000120", false));
    EXPECT_EQ(Sent(), Commands {"O=00000120"});
    EXPECT_NE(link.Ask("!=3").find("O=120\r"), std::string::npos);
}

} // namespace
} // namespace camvoy::families::selkana
