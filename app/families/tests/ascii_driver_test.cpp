// The ASCII driver on an Asclink link to the simulated camera: the default camera on its
// own, and a small family built on the framework with its pages driven through their
// models.
#include "camera_link.h"
#include "driver_fakes.h"
#include "test_family.h"

#include "asclink.h"
#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "description/camera_description.h"
#include "families/common/save_restore_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace camvoy::families {
namespace {

using terminal::MSGCLASS_ERROR;
using terminal::MSGCLASS_REPLY;
using terminal::MSGCLASS_SENT;
using testing::CameraLink;
using testing::CTestFamilyDriver;
using testing::RecordingSink;

// Both files come from the directory that CAMVOY_TEST_DATA gives at build time, so the tests run
// from any working directory.
const std::string kTestProfile = std::string(CAMVOY_TEST_DATA) + "/test_family.camsim";
const std::string kTestDescription = std::string(CAMVOY_TEST_DATA) + "/test_family.xml";

// The members are built in declaration order: the link to the "default" simulated profile comes
// first, and host, sheet and sink must stay above the driver, which takes references to them.
class DefaultCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion here skips the test body when the simulator or the library link
        // failed, printing the reason.
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_NE(link.handle, -1) << CPA_GetLastErrorW(-1);
        // The sink is attached before any test sends anything, so every terminal line lands in
        // sink.lines.
        driver.SetSink(&sink);
    }

    CameraLink link {"default"};
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    CAsciiFamilyDriver driver {host, sheet};
};

TEST_F(DefaultCamera, AttachRefusesAHandleTheLibraryDoesNotKnow)
{
    // Code 87 is returned both for -1 and for a handle 1000 past the live one, and in both cases
    // the driver stays unconnected.
    EXPECT_EQ(driver.Attach(-1), 87u);
    EXPECT_EQ(driver.Attach(link.handle + 1000), 87u);
    EXPECT_FALSE(driver.IsConnected());
    // The reply is preset to "stale" so the empty-string check proves the failing SendCommand
    // clears the buffer, while 1167 marks the missing connection.
    char reply[16] = "stale";
    EXPECT_EQ(driver.SendCommand("!=0", reply, sizeof reply), 1167u);
    EXPECT_STREQ(reply, "");
    EXPECT_TRUE(link.camera.Commands().empty());
}

TEST_F(DefaultCamera, IdentityTextsAndStatus)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    // Attaching without a description builds no pages.
    EXPECT_EQ(sheet.PageCount(), 0);
    char buffer[255];
    driver.GetIdentity(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "CAMSIM GENERIC ASCII CAMERA");
    driver.GetInfo1(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Simulated camera");
    driver.GetVersions(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, " #1 1:1.01 #2 2:2.03");
    // Status lines come back as one UTF-16 string with carriage returns between the settings.
    EXPECT_EQ(driver.GetStatusText(), u"E=0\rG=100\rO=0\rI=500\rN=unnamed\rbr=0");
    EXPECT_EQ(driver.GetFamily(), core::CameraFamily::None);
    EXPECT_FALSE(driver.HasStatusFlags());
    // The default camera neither reads the state nor switches the echo when attached.
    EXPECT_FALSE(link.Received("E=1"));

    // Close(false) drops the cached identity and status, so both read back empty afterwards.
    driver.Close(false);
    driver.GetIdentity(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(driver.GetStatusText(), u"");
}

TEST_F(DefaultCamera, VersionsFallBackToTheSoftwareText)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    // With the camera answering status 16, GetVersions returns the software text instead of the
    // numbered " #1 ... #2 ..." form.
    link.camera.InjectFault(camsim::Fault::WrongStatus(16));
    char buffer[255];
    driver.GetVersions(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "camsim generic firmware 1.00");
}

TEST_F(DefaultCamera, RawCommandsAndWhatTheTerminalShows)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);

    EXPECT_TRUE(driver.SendText("!=0", true));
    EXPECT_TRUE(sink.Has(MSGCLASS_REPLY, "CAMSIM GENERIC ASCII CAMERA"));
    EXPECT_EQ(sink.lines.back(), std::make_pair(MSGCLASS_REPLY, std::string(">OK")));

    // The echo setting belongs to the driver.
    sink.lines.clear();
    link.camera.ClearCommands();
    // The driver refuses the echo command itself: SendText prints one ">Error", SendCommand
    // returns 50 and prints nothing, and no command reaches the camera.
    EXPECT_FALSE(driver.SendText("E=1", true));
    EXPECT_EQ(driver.SendCommand("E=0", nullptr, 0), 50u);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], std::make_pair(MSGCLASS_ERROR, std::string(">Error")));
    EXPECT_TRUE(link.camera.Commands().empty());

    // Camera statuses move into the family's range; the terminal shows the camera's number.
    sink.lines.clear();
    // A camera status is reported as 40000 plus its number, for example 34 becoming 40034 and 16
    // becoming 40016, while the terminal prints the bare camera number.
    EXPECT_FALSE(driver.SendText("G=5000", true));
    EXPECT_EQ(driver.LastError(link.handle), 40034u);
    EXPECT_FALSE(driver.SendText("Q=1", true));
    EXPECT_EQ(driver.SendCommand("Q=1", nullptr, 0), 40016u);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], std::make_pair(MSGCLASS_ERROR, std::string(">34")));
    EXPECT_EQ(sink.lines[1], std::make_pair(MSGCLASS_ERROR, std::string(">16")));

    // Without report nothing is printed; without a command table nothing is sent.
    sink.lines.clear();
    EXPECT_TRUE(driver.SendText("G=7", false));
    // The default driver has no command table, so SetControl fails before anything is sent.
    EXPECT_FALSE(driver.SetControl(4, 9));
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_FALSE(link.Received("G=9"));
}

TEST_F(DefaultCamera, UnsavedFlagFollowsSetCommandsAndSaves)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    // The steps run in order against one driver, so each expected flag depends on the commands
    // before it: only accepted set commands raise it, !=4 and !=5 clear it, and queries and
    // refusals leave it as it is.
    const struct {
        const char *command;
        bool unsaved;
    } steps[] = {
        {"G=200", true},
        {"!=0", true}, // a query leaves the flag
        {"!=4", false}, // saved
        {"!=0", false},
        {"O=5", true},
        {"!=5", false}, // restored
        {"G=5000", false}, // refused by the camera: nothing changed
        {"N=line", true},
    };
    for (const auto &step : steps) {
        driver.SendText(step.command, false);
        EXPECT_EQ(driver.HasStatusFlags(), step.unsaved) << step.command;
    }
}

TEST_F(DefaultCamera, SaveConfigurationKinds)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    driver.SendText("G=300", false);
    link.camera.ClearCommands();

    // Kind 0 writes every single-letter setting again between echo off and on.
    EXPECT_TRUE(driver.SaveConfig(0, 3));
    // The values come from the "!=3" read, which is why the earlier G=300 reappears, and the
    // settings sit between E=0 and E=1.
    EXPECT_EQ(link.camera.Commands(),
        (std::vector<std::string> {"!=3", "E=0", "G=300", "O=0", "I=500", "N=unnamed", "E=1"}));
    EXPECT_FALSE(driver.HasStatusFlags());

    driver.SendText("G=301", false);
    link.camera.ClearCommands();
    EXPECT_TRUE(driver.SaveConfig(1, 0));
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"!=4"});
    EXPECT_FALSE(driver.HasStatusFlags());

    // No other kind saves anything, and saying so is not a success.
    link.camera.ClearCommands();
    EXPECT_FALSE(driver.SaveConfig(2, 0));
    EXPECT_TRUE(link.camera.Commands().empty());

    // A refused step is recorded and the sequence goes on.
    driver.SendText("G=302", false);
    link.camera.ClearCommands();
    // The fault makes a step fail: SaveConfig returns false and keeps 40016, but the closing E=1
    // is still sent and the unsaved flag stays set.
    link.camera.InjectFault(camsim::Fault::WrongStatus(16));
    EXPECT_FALSE(driver.SaveConfig(0, 0));
    EXPECT_EQ(driver.LastSaveError(), 40016u);
    EXPECT_EQ(link.camera.Commands().back(), "E=1");
    EXPECT_TRUE(driver.HasStatusFlags());

    // Restoring reads the state back; the factory state has the echo off again.
    link.camera.ClearCommands();
    EXPECT_TRUE(driver.RestoreConfig(1, 2));
    // Restore sends !=5, reads the state with !=3, then switches the echo on with E=1, and it
    // clears the unsaved flag.
    EXPECT_EQ(link.camera.Commands(), (std::vector<std::string> {"!=5", "!=3", "E=1"}));
    EXPECT_FALSE(driver.HasStatusFlags());
}

TEST_F(DefaultCamera, WaitBetweenCharactersFromTheDescription)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    description::CCameraDescription description;
    ASSERT_EQ(description.LoadText("<CameraType Name=\"X\"><Param Name=\"WaitBetweenChar\" "
                                   "Val=\"3\"/></CameraType>",
                  description::DESC_LOAD_ALL),
        0u);
    EXPECT_EQ(driver.ApplyOptions(description), 0u);
    // The structure carries its own size first, and its other member is preset, so the checks pass
    // only if CPA_GetOptionsW fills it in.
    CPA_OPTIONS options {sizeof(CPA_OPTIONS), 99};
    ASSERT_NE(CPA_GetOptionsW(link.handle, &options), 0);
    EXPECT_EQ(options.waitBetweenChars, 3u);

    ASSERT_EQ(description.LoadText(
                  "<CameraType Name=\"X\"><IHM/></CameraType>", description::DESC_LOAD_ALL),
        0u);
    // A description without WaitBetweenChar puts the wait back to 0 instead of keeping the earlier
    // 3.
    EXPECT_EQ(driver.ApplyOptions(description), 0u);
    ASSERT_NE(CPA_GetOptionsW(link.handle, &options), 0);
    EXPECT_EQ(options.waitBetweenChars, 0u);
}

TEST_F(DefaultCamera, CloseClosesTheLinkWhenAsked)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    // Close(true) also closes the library handle, after which commands fail with the same 1167 as
    // when nothing is attached.
    driver.Close(true);
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_EQ(CPA_IsValidW(link.handle), 0);
    EXPECT_EQ(driver.SendCommand("!=0", nullptr, 0), 1167u);
}

class TestFamily : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_NE(link.handle, -1) << CPA_GetLastErrorW(-1);
        driver.SetSink(&sink);
    }
    // Clears the camera's command log and the sink after opening, so each test sees only its own
    // traffic; an ASSERT here returns only from Open, not from the test.
    void Open()
    {
        ASSERT_EQ(driver.Open(link.handle, kTestDescription), 0u);
        link.camera.ClearCommands();
        sink.lines.clear();
    }
    // Dereferences without a check, so it needs Open to have kept the Gain page.
    controls::CValueControl &Gain() const
    {
        return *driver.GainPage()->ValueControl(CTestFamilyDriver::kGainControl);
    }

    CameraLink link {kTestProfile};
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    CTestFamilyDriver driver {host, sheet};
};

TEST_F(TestFamily, EchoSwitchedOnAtTheFirstReadAndBackAtClose)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    EXPECT_TRUE(driver.EchoSwitched());
    // Attaching reads the state with !=3, finds the echo off, and sends E=1; the second !=3
    // confirms that the camera now reports E=1 first.
    EXPECT_EQ(link.camera.Commands(), (std::vector<std::string> {"!=3", "E=1"}));
    EXPECT_EQ(link.Ask("!=3").substr(0, 4), "E=1\r");

    link.camera.ClearCommands();
    driver.Close(false);
    // Only an echo the driver switched on is switched back off, and Close(false) leaves the handle
    // open.
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"E=0"});
    EXPECT_FALSE(driver.EchoSwitched());
    EXPECT_NE(CPA_IsValidW(link.handle), 0); // the link stays with its owner
}

TEST_F(TestFamily, EchoAlreadyOnIsLeftAlone)
{
    // The echo is switched on before attaching, so the driver records no switch, and Close(true)
    // sends nothing after the initial read.
    link.Ask("E=1");
    link.camera.ClearCommands();
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    EXPECT_FALSE(driver.EchoSwitched());
    driver.Close(true);
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"!=3"});
}

TEST_F(TestFamily, OpenAppliesTheDescriptionAndRemovesEmptyPages)
{
    Open();
    // Nothing in the description is for the Exposure page.
    EXPECT_EQ(driver.ExposurePage(), nullptr);
    ASSERT_EQ(sheet.PageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0), driver.GainPage());
    EXPECT_EQ(sheet.GetPage(1), driver.SaveRestorePage());
    // Opening leaves the Save/Restore page active.
    EXPECT_EQ(sheet.ActivePage(), driver.SaveRestorePage());

    // The state read at open reached the page: register 100 shows as 10.0 dB.
    EXPECT_EQ(Gain().GetValue(), 100);
    EXPECT_EQ(Gain().Text(controls::CValueControl::kIdEdit), "10.0");
    EXPECT_EQ(Gain().Text(controls::CValueControl::kIdUnit), "dB");
    // The group keeps the rectangle from its template.
    EXPECT_EQ(driver.GainPage()->Find(CTestFamilyDriver::kGainGroup)->tmpl.rect,
        (ui::Rect {20, 30, 364, 56}));

    // Codes of a removed page show nothing, and the status line of a code without a page
    // is ignored.
    EXPECT_FALSE(driver.ParseStatusLine("M=1"));
    EXPECT_FALSE(driver.ParseStatusLine("N=3"));
    EXPECT_TRUE(link.camera.Commands().empty());

    driver.ShowSaveRestorePage();
    EXPECT_EQ(sheet.ActivePage(), driver.SaveRestorePage());
    sheet.SetActivePage(0);
    // ShowSaveRestorePage activates the page even when another page was active.
    driver.ShowSaveRestorePage();
    EXPECT_EQ(sheet.ActivePage(), driver.SaveRestorePage());

    driver.Close(true);
    // Close(true) empties the sheet and all three tables.
    EXPECT_EQ(sheet.PageCount(), 0);
    EXPECT_TRUE(driver.ControlTable().empty());
    EXPECT_TRUE(driver.CodeTable().empty());
    EXPECT_TRUE(driver.DescriptionTable().empty());
}

// A family that keeps the addresses of its pages from their creation, as a real family
// does, must not reach a page that was removed as empty.
class PageKeepingFamily : public CTestFamilyDriver {
public:
    using CTestFamilyDriver::CTestFamilyDriver;

protected:
    void CreatePages() override
    {
        CTestFamilyDriver::CreatePages();
        // Index 1 is taken while all pages still exist, before Open removes the empty Exposure
        // page.
        exposure_ = Pages()[1].get();
    }
    void FillCommandTables() override
    {
        CTestFamilyDriver::FillCommandTables();
        // Registers the code with the stored, soon stale pointer, which is what the test checks
        // the tables forget.
        AddCommand(kIntegration, "I", exposure_);
    }

private:
    CFamilyPage *exposure_ = nullptr;
};

TEST_F(TestFamily, TablesForgetPagesRemovedAsEmpty)
{
    PageKeepingFamily family(host, sheet);
    ASSERT_EQ(family.Open(link.handle, kTestDescription), 0u);
    ASSERT_EQ(family.ExposurePage(), nullptr);
    // at() throws when an entry is missing, so these lines also require the "I" code and
    // kIntegration to stay registered, with their page set to null.
    EXPECT_EQ(family.CodeTable().at(CommandCode("I")).page, nullptr);
    EXPECT_EQ(family.ControlTable().at(CTestFamilyDriver::kIntegration).page, nullptr);
    // Every description entry must point at a page that still exists, or at nothing.
    for (const auto &[id, page] : family.DescriptionTable())
        EXPECT_TRUE(
            page == nullptr || page == family.GainPage() || page == family.SaveRestorePage());
    EXPECT_FALSE(family.ParseStatusLine("I=700")); // no page shows it any more
    family.Close(false);
}

TEST_F(TestFamily, DescriptionErrorRemovesEveryPage)
{
    const uint32_t code
        = driver.Open(link.handle, std::string(CAMVOY_TEST_DATA) + "/config/broken.xml");
    EXPECT_NE(code, 0u);
    EXPECT_EQ(sheet.PageCount(), 0);
    EXPECT_EQ(driver.Open(link.handle, "/nonexistent/camera.xml"), 2u);
}

TEST_F(TestFamily, StatusLineUpdatesTheControlWithoutSending)
{
    Open();
    // A status line only updates the control: no command is sent and nothing is printed.
    EXPECT_TRUE(driver.ParseStatusLine("G=100"));
    EXPECT_TRUE(driver.ParseStatusLine("G=321"));
    EXPECT_EQ(Gain().GetValue(), 321);
    EXPECT_TRUE(driver.ParseStatusLineW(u"O=-12"));
    EXPECT_EQ(driver.GainPage()->ValueControl(CTestFamilyDriver::kOffsetControl)->GetValue(), -12);
    // Each line is refused: one has no "=", one has an empty code, one has a multi-letter code,
    // one has an unknown code, and one has a non-numeric value; gain stays at 321.
    for (const char *line : {"G", "=5", "GAIN=5", "Q=1", "G=x"})
        EXPECT_FALSE(driver.ParseStatusLine(line)) << line;
    EXPECT_EQ(Gain().GetValue(), 321);
    EXPECT_TRUE(link.camera.Commands().empty());
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(TestFamily, TypedGainCommandUpdatesTheControl)
{
    Open();
    // A typed set command also updates the page control, which shows register 250 as 25.0 dB
    // (register divided by 10).
    EXPECT_TRUE(driver.SendText("G=250", true));
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"G=250"});
    EXPECT_TRUE(sink.Has(MSGCLASS_REPLY, ">OK"));
    EXPECT_EQ(Gain().GetValue(), 250);
    EXPECT_EQ(Gain().Text(controls::CValueControl::kIdEdit), "25.0");
    EXPECT_TRUE(driver.HasStatusFlags());

    // A refused command leaves the control as it was.
    EXPECT_FALSE(driver.SendText("G=2000", true));
    EXPECT_EQ(Gain().GetValue(), 250);
}

TEST_F(TestFamily, OperatorChangesSendThroughTheDriver)
{
    Open();
    controls::CValueControl &gain = Gain();
    // A slider move sends at once, and the camera's own state read with !=3 confirms the new gain.
    gain.UserSlid(controls::CValueControl::kIdSlider, 640, true);
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"G=640"});
    EXPECT_TRUE(sink.Has(MSGCLASS_SENT, "G=640"));
    EXPECT_TRUE(sink.Has(MSGCLASS_REPLY, ">OK"));
    EXPECT_NE(link.Ask("!=3").find("G=640"), std::string::npos);

    // A typed physical value goes through the ToRegister formula.
    link.camera.ClearCommands();
    gain.UserEdited(controls::CValueControl::kIdEdit, "12.5");
    gain.UserLeftEdit(controls::CValueControl::kIdEdit);
    // 12.5 dB becomes register 125, the same factor of 10 as 100 showing 10.0.
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"G=125"});

    // A control whose code has no page sends as text.
    link.camera.ClearCommands();
    EXPECT_TRUE(driver.SetControlText(CTestFamilyDriver::kName, "line3"));
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"N=line3"});

    // The camera's refusal reaches the terminal in the family's numbering.
    sink.lines.clear();
    EXPECT_FALSE(driver.SetControlText(
        CTestFamilyDriver::kName, "a name far too long for the camera to keep"));
    // The camera refuses the overlong name with status 34, which the terminal shows in the
    // family's numbering.
    EXPECT_EQ(sink.lines.back(), std::make_pair(MSGCLASS_ERROR, std::string(">34")));
}

TEST_F(TestFamily, VersionWithoutMajorNumberIsNotAvailable)
{
    ASSERT_EQ(driver.Attach(link.handle), 0u);
    char buffer[255];
    driver.GetVersions(buffer, sizeof buffer);
    // The second version entry lacks a major number, so it shows ": n.a.".
    EXPECT_STREQ(buffer, " #1 1:1.01 #2 : n.a.");
    char small[8];
    driver.GetVersions(small, sizeof small);
    // An 8-byte buffer keeps the first 7 characters and the terminator.
    EXPECT_STREQ(small, " #1 1:1");
}

TEST_F(TestFamily, SaveRestorePageButtonsReachTheCamera)
{
    Open();
    // The cast reaches CSaveRestorePage's UserClicked; a null result stops the test.
    auto *page = dynamic_cast<CSaveRestorePage *>(driver.SaveRestorePage());
    ASSERT_NE(page, nullptr);
    driver.SendText("G=5", false);
    ASSERT_TRUE(driver.HasStatusFlags());
    link.camera.ClearCommands();
    // SAVE_BANK Mode 1: the camera's own save.
    page->UserClicked(CSaveRestorePage::kRows[CSaveRestorePage::kConfig].save);
    EXPECT_EQ(link.camera.Commands(), std::vector<std::string> {"!=4"});
    EXPECT_FALSE(driver.HasStatusFlags());
    // The save shows exactly one wait cursor while the command runs.
    EXPECT_EQ(host.waitCursors, 1);

    link.camera.ClearCommands();
    page->UserClicked(CSaveRestorePage::kIdRestoreDefault);
    EXPECT_EQ(link.camera.Commands(), (std::vector<std::string> {"!=5", "!=3", "E=1"}));
    // The restore reads the state back, so the gain control returns to the camera's factory value
    // of 100.
    EXPECT_EQ(Gain().GetValue(), 100); // factory gain, read back
}

} // namespace
} // namespace camvoy::families
