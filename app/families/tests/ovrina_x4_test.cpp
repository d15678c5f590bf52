// The OVRINA X4 driver against the simulated OVRINA X4 camera: its eight pages with the
// shipped description, the common gain and offset sliders, the line period that only timing
// mode 1 allows, the factory settings with the camera's identity and lock, its banks and
// status flags.
#include "camera_link.h"
#include "driver_fakes.h"

#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "core/string_table.h"
#include "families/common/save_restore_page.h"
#include "families/ovrina_x4/factory_settings_page.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"
#include "families/ovrina_x4/ovrina_x4_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camvoy::families::ovrina_x4 {
namespace {

using controls::CValueControl;
using testing::CameraLink;
using testing::RecordingSink;
using Commands = std::vector<std::string>;
using Gain = COvrinaX4GainPage;
using Exposure = COvrinaX4ExposurePage;
using Factory = COvrinaX4FactoryPage;

// This is the shipped description that every fixture test opens.
const std::string kDescription = std::string(CAMVOY_SOURCE_DIR) + "/config/ovrina_x4.xml";

// Each test gets its own link, host, sheet, sink and driver. The pages exist only after a test
// calls Open.
class OvrinaX4 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_NE(link.handle, -1) << CPA_GetLastErrorW(-1);
        driver.SetSink(&sink);
    }
    void Open()
    {
        // Clearing after the open keeps the state read at open time out of the command log and the
        // sink, so later checks see only what the test caused.
        ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
        link.camera.ClearCommands();
        sink.lines.clear();
    }
    // Sent drains the log, so each call returns only the commands sent since the previous call.
    Commands Sent()
    {
        Commands commands = link.camera.Commands();
        link.camera.ClearCommands();
        return commands;
    }
    // What the camera holds for a code, from its state answer.
    std::string Held(const std::string &code)
    {
        // Wrapping the answer in carriage returns lets the first and last lines match the same
        // "\r" + code + "=" pattern. The pattern also matches only at a line start, so "ga1"
        // cannot match inside a longer code.
        const std::string state = "\r" + link.Ask("!=3") + "\r";
        const size_t at = state.find("\r" + code + "=");
        // This drops the "!=3" that Ask itself sent, so the query does not appear in the next
        // Sent().
        link.camera.ClearCommands();
        if (at == std::string::npos)
            return "(absent)";
        // The start skips the leading carriage return, the code and the "=", which is why 2 is
        // added to the code length.
        const size_t start = at + code.size() + 2;
        // The state always ends with a carriage return, so this find stops at the end of the
        // matched line.
        return state.substr(start, state.find('\r', start) - start);
    }
    CValueControl &Value(CFamilyPage &page, int id) const { return *page.ValueControl(id); }
    // Channels reads the four consecutive control ids beginning at firstControl on the gain page,
    // such as the four channel gains or the four offsets.
    std::vector<int> Channels(int firstControl) const
    {
        std::vector<int> values;
        for (int i = 0; i < 4; ++i)
            values.push_back(Value(*driver.GainPage(), firstControl + i).GetValue());
        return values;
    }

    CameraLink link {"ovrina-x4"};
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    COvrinaX4Driver driver {host, sheet};
};

TEST_F(OvrinaX4, OpensEightPagesAndEveryControlSendsItsCode)
{
    Open();
    EXPECT_EQ(driver.GetFamily(), core::CameraFamily::OVRINA_X4);
    ASSERT_EQ(sheet.PageCount(), 8);
    const int templates[] = {169, 166, 165, 164, 167, 155, 168, 158};
    for (int index = 0; index < 8; ++index)
        EXPECT_EQ(sheet.GetPage(index)->TemplateId(), templates[index]) << index;
    // The line width comes from the camera's state answer, not from the description.
    EXPECT_EQ(driver.Geometry().width, 2048u) << "from the state's \"ccd=\" line";
    // The manual calibration page takes the width and the PRNU entry's formats.
    calibration::CCalibrationPage &calibration = driver.CalibrationPage()->Calibration();
    EXPECT_EQ(calibration.LineWidth(), 2048u);
    // This is the same format word the coefficient tests use: one component, 14-bit gains with 12
    // fraction bits, and 8-bit offsets.
    EXPECT_EQ(calibration.FormatWord(), 1u << 24 | 14u << 18 | 12u << 12 | 8u << 6);
    EXPECT_EQ(driver.Geometry().lines, 1u);
    EXPECT_EQ(driver.Geometry().bits, 12u);
    // Four channels at 256 put the common gain slider at their mean, 256. The offsets give the
    // common offset slider 16.
    EXPECT_EQ(Channels(Gain::kGainControl1), (std::vector<int> {256, 256, 256, 256}));
    EXPECT_EQ(driver.GainPage()->Position(Gain::kGainSlider), 256);
    EXPECT_EQ(driver.GainPage()->Position(Gain::kOffsetSlider), 16);

    using Setup = COvrinaX4SetupPage;
    COvrinaX4SetupPage &setup = *driver.SetupPage();
    setup.UserSelected(Setup::kImageSourceList, 1);
    setup.UserSelected(Setup::kOutputFormatList, 2);
    setup.UserSelected(Setup::kOutputModeList, 3);
    setup.UserSelected(Setup::kClockSpeedList, 0);
    setup.UserSelected(Setup::kClockSourceList, 1);
    setup.UserSelected(Setup::kCalibrationList, 3);
    COvrinaX4GainPage &gain = *driver.GainPage();
    Value(gain, Gain::kGainControl1 + 2).UserSlid(CValueControl::kIdSlider, 300, true);
    Value(gain, Gain::kOffsetControl1 + 3).UserSlid(CValueControl::kIdSlider, 20, true);
    COvrinaX4ContrastPage &contrast = *driver.ContrastPage();
    Value(contrast, COvrinaX4ContrastPage::kGainControl)
        .UserSlid(CValueControl::kIdSlider, 2000, true);
    Value(contrast, COvrinaX4ContrastPage::kOffsetControl)
        .UserSlid(CValueControl::kIdSlider, -20, true);
    COvrinaX4FactoryPage &factory = *driver.FactoryPage();
    Value(factory, Factory::kAntiBloomingControl).UserSlid(CValueControl::kIdSlider, 70, true);
    Value(factory, Factory::kClampControl1 + 1).UserSlid(CValueControl::kIdSlider, 90, true);
    Value(factory, Factory::kReferenceControl).UserSlid(CValueControl::kIdSlider, 120, true);
    // Each user action sends exactly one command, in the order of the actions.
    EXPECT_EQ(Sent(),
        (Commands {"mod=1", "ouf=2", "out=3", "clk=0", "cls=1", "nuc=3", "ga3=300", "oa4=20",
            "gnu=2000", "ncv=-20", "vae=70", "cp2=90", "ref=120"}));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_SENT, "ga3=300"));
    // (256 * 3 + 300) / 4 = 1068 / 4 = 267.
    EXPECT_EQ(driver.GainPage()->Position(Gain::kGainSlider), (256 * 3 + 300) / 4)
        << "a channel moved by hand moves the common slider to the new mean";

    // A refused value shows the camera's status in the family's numbering.
    EXPECT_FALSE(driver.SendText("ga1=2000", true));
    // Camera status 34 becomes 43000 + 34 in this family's numbering. The sink shows the raw
    // ">34".
    EXPECT_EQ(driver.LastError(link.handle), 43034u);
    EXPECT_EQ(sink.lines.back(), std::make_pair(terminal::MSGCLASS_ERROR, std::string(">34")));
}

TEST_F(OvrinaX4, CommonSlidersMoveTheChannelsWithinTheRange)
{
    Open();
    COvrinaX4GainPage &page = *driver.GainPage();
    // Channel gains 10, 11, 12 and 14 put the common slider at their truncated mean.
    for (const char *line : {"ga1=10", "ga2=11", "ga3=12", "ga4=14"})
        EXPECT_TRUE(driver.ParseStatusLine(line));
    // (10 + 11 + 12 + 14) / 4 = 47 / 4, which truncates to 11.
    EXPECT_EQ(page.Position(Gain::kGainSlider), 11);
    EXPECT_TRUE(Sent().empty()) << "status lines send nothing back";

    // Up by 10 with one channel 5 below the maximum: all four move up by 5.
    for (const char *line : {"ga1=1018", "ga2=500", "ga3=600", "ga4=700"})
        driver.ParseStatusLine(line);
    const int start = page.Position(Gain::kGainSlider);
    // (1018 + 500 + 600 + 700) / 4 = 2818 / 4 = 704.
    EXPECT_EQ(start, (1018 + 500 + 600 + 700) / 4);
    // The slider asks for +10, but channel 1 can only rise 5 before 1023. The step is cut to 5 for
    // every channel, which keeps the spacing between channels.
    page.UserSlid(Gain::kGainSlider, start + 10, true);
    EXPECT_EQ(Channels(Gain::kGainControl1), (std::vector<int> {1023, 505, 605, 705}));
    EXPECT_EQ(Sent(), (Commands {"ga1=1023", "ga2=505", "ga3=605", "ga4=705"}));
    // (1023 + 505 + 605 + 705) / 4 = 2838 / 4 = 709.
    EXPECT_EQ(page.Position(Gain::kGainSlider), (1023 + 505 + 605 + 705) / 4);
    // Held confirms that the camera itself stored the new value, not just the page.
    EXPECT_EQ(Held("ga1"), "1023");

    // At the bound nothing can move: nothing is sent.
    page.UserSlid(Gain::kGainSlider, page.Position(Gain::kGainSlider) + 3, true);
    EXPECT_TRUE(Sent().empty());

    // Down, stopped by the channel nearest the minimum; the offsets work the same way.
    for (const char *line : {"oa1=3", "oa2=40", "oa3=50", "oa4=60"})
        driver.ParseStatusLine(line);
    // (3 + 40 + 50 + 60) / 4 = 153 / 4, which truncates to 38.
    EXPECT_EQ(page.Position(Gain::kOffsetSlider), 38);
    // Sliding from 38 to 20 asks for -18, but offset channel 1 can only drop 3 before reaching 0.
    // Every channel drops by 3.
    page.UserSlid(Gain::kOffsetSlider, 20, false);
    EXPECT_EQ(Channels(Gain::kOffsetControl1), (std::vector<int> {0, 37, 47, 57}));
    EXPECT_EQ(Sent(), (Commands {"oa1=0", "oa2=37", "oa3=47", "oa4=57"}));
    // (0 + 37 + 47 + 57) / 4 = 141 / 4, which truncates to 35.
    EXPECT_EQ(page.Position(Gain::kOffsetSlider), 35);
}

TEST_F(OvrinaX4, LinePeriodOnlyInTimingModeOne)
{
    Open();
    COvrinaX4ExposurePage &page = *driver.ExposurePage();
    CValueControl &period = Value(page, Exposure::kLinePeriodControl);
    EXPECT_FALSE(period.IsEnabled(CValueControl::kIdSlider)) << "the camera starts in mode 0";
    // FindItemData turns timing mode 1 into its list index. Selecting it sends "syn=1" and enables
    // the period slider.
    page.UserSelected(Exposure::kTimingList, page.FindItemData(Exposure::kTimingList, 1));
    EXPECT_TRUE(period.IsEnabled(CValueControl::kIdSlider));
    // A status line changes the mode shown on the page without sending anything; mode 2 disables
    // the period slider again.
    EXPECT_TRUE(driver.ParseStatusLine("syn=2"));
    EXPECT_FALSE(period.IsEnabled(CValueControl::kIdSlider));
    EXPECT_TRUE(driver.ParseStatusLine("syn=1"));
    EXPECT_TRUE(period.IsEnabled(CValueControl::kIdSlider));

    // Both times are shown in µs and sent in the camera's tenths.
    CValueControl &integration = Value(page, Exposure::kIntegrationControl);
    EXPECT_EQ(integration.Text(CValueControl::kIdUnit), "µs");
    // The camera's default integration time is shown as 1000 µs.
    EXPECT_EQ(integration.GetValue(), 1000);
    EXPECT_FALSE(integration.IsVisible(CValueControl::kIdCaption));
    // Typing 250 µs sends "int=2500", and 400 µs sends "per=4000", both in tenths.
    integration.SetText(CValueControl::kIdEdit, "250");
    integration.ConfirmEdit();
    period.SetText(CValueControl::kIdEdit, "400");
    period.ConfirmEdit();
    EXPECT_EQ(Sent(), (Commands {"syn=1", "int=2500", "per=4000"}));
}

TEST_F(OvrinaX4, FactorySettingsFollowTheIdentityAndTheLock)
{
    Open();
    COvrinaX4FactoryPage &page = *driver.FactoryPage();
    // The camera's identity answer is split into the part number and three serial fields.
    EXPECT_EQ(page.Text(Factory::kPartNumberEdit), "QV42-R7QZ");
    EXPECT_EQ(page.Text(Factory::kSerial1Edit), "1206C00412");
    EXPECT_EQ(page.Text(Factory::kSerial2Edit), "000023817");
    EXPECT_EQ(page.Text(Factory::kSerial3Edit), "03");
    EXPECT_TRUE(page.IsEnabled(Factory::kApply));
    EXPECT_TRUE(page.IsEnabled(Factory::kLockButton));

    // The edits hold no more than their fields.
    page.UserEdited(Factory::kSerial1Edit, "ABCDEFGHIJKL");
    EXPECT_EQ(page.Text(Factory::kSerial1Edit), "ABCDEFGHIJ");
    page.UserEdited(Factory::kSerial2Edit, "123456789");
    page.UserEdited(Factory::kSerial3Edit, "07");
    page.UserEdited(Factory::kPartNumberEdit, "QV42-R7QZ");
    page.UserClicked(Factory::kApply);
    // Apply sends one "#=" command with the four fields joined by hyphens. The "!=0" answer then
    // returns the same identity.
    EXPECT_EQ(Sent(), Commands {"#=QV42-R7QZ-ABCDEFGHIJ-123456789-07"});
    EXPECT_EQ(link.Ask("!=0"), "QV42-R7QZ-ABCDEFGHIJ-123456789-07");
    // Sent() here drains the "!=0" query.
    Sent();

    const struct {
        const char *part;
        const char *serial2;
        uint32_t message;
    } refused[] = {
        {"QV42-R7Q", "123456789", 13120}, // too short
        {"QV41-R7QZ", "123456789", 13120}, // wrong prefix
        {"QV42-R8QZ-X", "123456789", 13120}, // wrong model code
        {"QV42-R7QZ", "12345678", 13121}, // a serial group too short
    };
    // Each refused identity shows exactly one message box from the string table and sends nothing.
    // The message list is cleared before each case so the count is per case.
    for (const auto &c : refused) {
        host.messages.clear();
        page.UserEdited(Factory::kPartNumberEdit, c.part);
        page.UserEdited(Factory::kSerial2Edit, c.serial2);
        page.UserClicked(Factory::kApply);
        ASSERT_EQ(host.messages.size(), 1u) << c.part;
        EXPECT_EQ(host.messages[0].text, core::LoadString(c.message)) << c.part;
        EXPECT_TRUE(Sent().empty()) << c.part;
    }

    // "Lock" locks the camera for good; the controls follow at once and at the next open.
    page.UserClicked(Factory::kLockButton);
    // Lock sends "*=0" first. Afterwards, Apply, Lock, the identity edits and the factory sliders
    // are all disabled.
    EXPECT_EQ(Sent().front(), "*=0");
    for (int id :
        {Factory::kApply, Factory::kLockButton, Factory::kPartNumberEdit, Factory::kSerial3Edit,
            Factory::kClampControl1, Factory::kReferenceControl, Factory::kAntiBloomingControl})
        EXPECT_FALSE(page.IsEnabled(id)) << id;
    // Once the camera is locked, its state answer no longer contains an "spr" line.
    EXPECT_EQ(Held("spr"), "(absent)");
    // Reopening reads the lock back from the camera, so the page starts locked with its controls
    // disabled.
    driver.Close(false);
    ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
    EXPECT_TRUE(driver.FactoryPage()->Locked());
    EXPECT_FALSE(driver.FactoryPage()->IsEnabled(Factory::kApply));
    EXPECT_FALSE(
        Value(*driver.FactoryPage(), Factory::kClampControl1).IsEnabled(CValueControl::kIdSlider));
}

// This test builds its own objects because it needs a different simulated camera. A short identity
// leaves every serial field empty, and that camera reports a width of 1024.
TEST(OvrinaX4Identity, TwentyThreeCharactersOrFewerChangeNoField)
{
    CameraLink link(std::string(CAMVOY_TEST_DATA) + "/ovrina_x4_short_identity.camsim");
    ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    COvrinaX4Driver driver(host, sheet);
    ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
    const COvrinaX4FactoryPage &page = *driver.FactoryPage();
    EXPECT_EQ(page.Text(Factory::kPartNumberEdit), "QV42-R7QZ");
    for (int id : {Factory::kSerial1Edit, Factory::kSerial2Edit, Factory::kSerial3Edit})
        EXPECT_EQ(page.Text(id), "") << id;
    EXPECT_EQ(driver.Geometry().width, 1024u);
    driver.Close(false);
}

TEST_F(OvrinaX4, BanksAndStatusFlags)
{
    Open();
    // Opening and reading the camera raise no flag. With no flag set, a save returns false and
    // sends nothing.
    EXPECT_FALSE(driver.HasStatusFlags()) << "reading the camera changes nothing";
    EXPECT_FALSE(driver.SaveFpn(0));
    EXPECT_FALSE(driver.SavePrnu(0));
    EXPECT_TRUE(Sent().empty());
    // Restores are sent whether or not a flag is set.
    EXPECT_TRUE(driver.RestoreFpn(0));
    EXPECT_TRUE(driver.RestorePrnu(0));
    EXPECT_EQ(Sent(), (Commands {"+f=0", "+p=0"}));

    // Settings, then coefficient writes, each raise their own flag; saves clear them.
    EXPECT_TRUE(driver.SendText("ga1=300", false));
    EXPECT_EQ(driver.StatusFlags(), kFlagSettingsChanged);
    EXPECT_TRUE(driver.SendText("wfp=1 1 5 5", false));
    EXPECT_TRUE(driver.SendText("wpr=1 1 6 6", false));
    EXPECT_EQ(driver.StatusFlags(), kFlagSettingsChanged | kFlagFpnWritten | kFlagPrnuWritten);
    // A read command raises no flag. Each save clears only its own flag: SaveFpn(2) leaves the
    // settings and PRNU flags.
    EXPECT_TRUE(driver.SendText("rpr=1 1 1", false));
    EXPECT_TRUE(driver.SaveFpn(2));
    EXPECT_EQ(driver.StatusFlags(), kFlagSettingsChanged | kFlagPrnuWritten);
    EXPECT_TRUE(driver.SavePrnu(3));
    // SaveConfig sends "sav=4" and clears the last flag.
    EXPECT_TRUE(driver.SaveConfig(0, 4));
    EXPECT_FALSE(driver.HasStatusFlags());
    EXPECT_EQ(Sent(),
        (Commands {"ga1=300", "wfp=1 1 5 5", "wpr=1 1 6 6", "rpr=1 1 1", "-f=2", "-p=3", "sav=4"}));

    // A restore reads the camera back onto the pages.
    EXPECT_TRUE(driver.SendText("ga1=700", false));
    // The restore sends "res=4" and then reads the state and identity back. This brings channel 1
    // from the unsaved 700 back to the saved 300.
    EXPECT_TRUE(driver.RestoreConfig(0, 4));
    EXPECT_EQ(Sent(), (Commands {"ga1=700", "res=4", "!=3", "!=0"}));
    EXPECT_EQ(Value(*driver.GainPage(), Gain::kGainControl1).GetValue(), 300);
    EXPECT_FALSE(driver.HasStatusFlags());
    // Restoring the factory settings sends "res=0" first and returns channel 1 to 256.
    EXPECT_TRUE(driver.RestoreFactory());
    EXPECT_EQ(Sent().front(), "res=0");
    EXPECT_EQ(Value(*driver.GainPage(), Gain::kGainControl1).GetValue(), 256);

    // The Save/Restore page works the driver with its banks; a typed bank command shows.
    auto &page = dynamic_cast<CSaveRestorePage &>(*driver.SaveRestorePage());
    const auto &fpn = CSaveRestorePage::kRows[CSaveRestorePage::kFpn];
    // A "-f=" status line selects bank 3 on the page. Saving that row then sends the command for
    // the selected bank.
    EXPECT_TRUE(driver.ParseStatusLine("-f=3"));
    EXPECT_EQ(page.Bank(CSaveRestorePage::kFpn), 3);
    page.UserClicked(fpn.save);
    EXPECT_EQ(Sent(), Commands {"-f=3"});
}

TEST_F(OvrinaX4, StatusLines)
{
    Open();
    const struct {
        const char *line;
        bool accepted;
    } lines[] = {
        {"ga2=+300", true}, {"gr1=4", true}, // no control shows it
        {"ccd=4096", true}, {"spr=1", false}, {"ga1", false},
        {"ga10=5", false}, // four characters are no code of this family
        {"xyz=1", false}, {"ga3=x", true}, // a known code whose value is no number shows nothing
    };
    for (const auto &status : lines)
        EXPECT_EQ(driver.ParseStatusLine(status.line), status.accepted) << status.line;
    // Gain channel 3 keeps its 256 because "ga3=x" is accepted but carries no number. The "ccd="
    // line resets the width to 4096.
    EXPECT_EQ(Value(*driver.GainPage(), Gain::kGainControl1 + 1).GetValue(), 300);
    EXPECT_EQ(Value(*driver.GainPage(), Gain::kGainControl1 + 2).GetValue(), 256);
    EXPECT_EQ(driver.Geometry().width, 4096u);
    EXPECT_TRUE(Sent().empty());
}

} // namespace
} // namespace camvoy::families::ovrina_x4
