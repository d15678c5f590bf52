// The OVRINA X2 driver against the simulated OVRINA X2 camera: its pages, the clock chosen
// from two rate lists, its status lines and the base's configuration save.
#include "camera_link.h"
#include "driver_fakes.h"

#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "families/common/save_restore_page.h"
#include "families/ovrina_x2/ovrina_exposure_page.h"
#include "families/ovrina_x2/ovrina_x2_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace camvoy::families::ovrina_x2 {
namespace {

using controls::CValueControl;
using testing::CameraLink;
using testing::RecordingSink;
using Commands = std::vector<std::string>;
using Setup = COvrinaX2SetupPage;

const std::string kDescription = std::string(CAMVOY_SOURCE_DIR) + "/config/ovrina_x2.xml";
// Only the internal rates, SAVE_BANK and RESTORE_DEFAULT.
const std::string kInternalOnly = std::string(CAMVOY_TEST_DATA) + "/ovrina_x2_internal_clock.xml";

class OvrinaX2 : public ::testing::Test {
protected:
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
    Commands Sent()
    {
        Commands commands = link.camera.Commands();
        link.camera.ClearCommands();
        return commands;
    }
    COvrinaX2SetupPage &SetupPage() const { return *driver.SetupPage(); }
    CValueControl &Value(CFamilyPage &page, int id) const { return *page.ValueControl(id); }

    CameraLink link {"ovrina-x2"};
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    COvrinaX2Driver driver {host, sheet};
};

TEST_F(OvrinaX2, OpensItsPagesAndEveryControlSendsItsCode)
{
    Open(kDescription);
    EXPECT_EQ(driver.GetFamily(), core::CameraFamily::OVRINA_X2);
    ASSERT_EQ(sheet.PageCount(), 4);
    const int templates[] = {149, 150, 151, 155};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(sheet.GetPage(index)->TemplateId(), templates[index]);
    EXPECT_EQ(driver.CodeTable().size(), 13u);

    // State read at open: gain 64, clock 1 (an internal rate only).
    COvrinaX2GainPage &gain = *driver.GainPage();
    EXPECT_EQ(Value(gain, COvrinaX2GainPage::kGainControl).GetValue(), 64);
    EXPECT_EQ(Value(gain, COvrinaX2GainPage::kOddOffsetControl).GetValue(), 16);
    EXPECT_EQ(SetupPage().Check(Setup::kInternalClock), 1);
    EXPECT_TRUE(SetupPage().IsEnabled(Setup::kInternalRates));
    EXPECT_FALSE(SetupPage().IsEnabled(Setup::kExternalRates));
    EXPECT_EQ(SetupPage().Check(Setup::kSensorImage), 1);

    SetupPage().UserClicked(Setup::kTestImage);
    SetupPage().UserSelected(Setup::kOutputFormatList, 2);
    SetupPage().UserSelected(Setup::kSpecialModeList, 1);
    for (const auto &[id, value] : std::vector<std::pair<int, int>> {
             {COvrinaX2GainPage::kGainControl, 70}, {COvrinaX2GainPage::kEvenGainControl, 71},
             {COvrinaX2GainPage::kOddGainControl, 72}, {COvrinaX2GainPage::kEvenOffsetControl, 73},
             {COvrinaX2GainPage::kOddOffsetControl, 74}})
        Value(gain, id).UserSlid(CValueControl::kIdSlider, value, true);
    COvrinaExposurePage &exposure = *driver.ExposurePage();
    exposure.UserSelected(COvrinaExposurePage::kTimingList, 3);
    Value(exposure, COvrinaExposurePage::kIntegrationControl)
        .UserSlid(CValueControl::kIdSlider, 900, true);
    EXPECT_EQ(Sent(),
        (Commands {"T=1", "S=2", "Y=1", "G=70", "A=71", "B=72", "O=73", "P=74", "M=3", "I=900"}));
    EXPECT_EQ(exposure.ValueControl(COvrinaExposurePage::kIntegrationControl)
                  ->Text(CValueControl::kIdUnit),
        "µs");

    // A refused value shows the camera's status in the family's numbering.
    EXPECT_FALSE(driver.SendText("G=300", true));
    EXPECT_EQ(driver.LastError(link.handle), 41034u);
    EXPECT_EQ(sink.lines.back(), std::make_pair(terminal::MSGCLASS_ERROR, std::string(">34")));
}

TEST_F(OvrinaX2, ClockFromEitherRateList)
{
    Open(kDescription);
    // Rate 2 is in both lists: shown as external.
    EXPECT_TRUE(driver.ParseStatusLine("H=2"));
    EXPECT_EQ(SetupPage().Check(Setup::kExternalClock), 1);
    EXPECT_EQ(SetupPage().Check(Setup::kInternalClock), 0);
    EXPECT_EQ(
        SetupPage().ItemData(Setup::kExternalRates, SetupPage().Selection(Setup::kExternalRates)),
        2);
    EXPECT_TRUE(SetupPage().IsEnabled(Setup::kExternalRates));
    EXPECT_FALSE(SetupPage().IsEnabled(Setup::kInternalRates));
    // A rate in neither list changes nothing.
    EXPECT_TRUE(driver.ParseStatusLine("H=7"));
    EXPECT_FALSE(SetupPage().ShowControlValue(kClock, 7));
    EXPECT_EQ(SetupPage().Check(Setup::kExternalClock), 1);

    SetupPage().UserSelected(Setup::kExternalRates, 2);
    SetupPage().UserClicked(Setup::kInternalClock);
    SetupPage().UserSelected(Setup::kInternalRates, 2);
    SetupPage().UserClicked(Setup::kExternalClock);
    EXPECT_EQ(Sent(), (Commands {"H=4", "H=1", "H=3", "H=4"}));
}

TEST_F(OvrinaX2, StatusLines)
{
    Open(kDescription);
    const struct {
        const char *line;
        bool accepted;
        int testImage;
    } lines[] = {
        {"T=1", true, 1},
        {"T=5", true, 0}, // anything but 1 is the sensor image
        {"T=1", true, 1},
        {"T1", false, 1}, // the second character must be "="
        {"TT=0", false, 1},
        {"T=x", false, 1},
        {"Q=0", false, 1},
        {"W=3", true, 1}, // accepted, shown nowhere
        {"X=-2", true, 1},
    };
    for (const auto &status : lines) {
        EXPECT_EQ(driver.ParseStatusLine(status.line), status.accepted) << status.line;
        EXPECT_EQ(SetupPage().Check(Setup::kTestImage), status.testImage) << status.line;
    }
    EXPECT_TRUE(driver.ParseStatusLine("O=-12"));
    EXPECT_EQ(Value(*driver.GainPage(), COvrinaX2GainPage::kEvenOffsetControl).GetValue(), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(OvrinaX2, SaveBankWithRestoreDefaultOnly)
{
    Open(kInternalOnly);
    // Only the Setup and Save/Restore pages have something to show.
    ASSERT_EQ(sheet.PageCount(), 2);
    EXPECT_EQ(driver.GainPage(), nullptr);
    auto *page = dynamic_cast<CSaveRestorePage *>(driver.SaveRestorePage());
    ASSERT_NE(page, nullptr);
    const auto &config = CSaveRestorePage::kRows[CSaveRestorePage::kConfig];
    EXPECT_TRUE(page->IsEnabled(config.save));
    EXPECT_TRUE(page->IsEnabled(CSaveRestorePage::kIdRestoreDefault));
    EXPECT_FALSE(page->IsEnabled(config.restore));

    // Without external rates the external source cannot be chosen, and gives 0.
    EXPECT_FALSE(SetupPage().IsEnabled(Setup::kExternalClock));
    SetupPage().SetCheck(Setup::kExternalClock, 1);
    EXPECT_EQ(SetupPage().ClockValue(), 0);

    // SAVE_BANK without Mode: the base re-sends every setting between echo off and on.
    driver.SendText("G=99", false);
    Sent();
    page->UserClicked(config.save);
    const Commands sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], "!=3");
    EXPECT_EQ(sent[1], "E=0");
    EXPECT_EQ(sent[2], "T=0");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "G=99"), sent.end());
    EXPECT_EQ(sent.back(), "E=1");
    EXPECT_FALSE(driver.HasStatusFlags());

    // The re-send left the camera's stored state alone, so restoring brings its echo back
    // off and the driver switches it on again.
    page->UserClicked(CSaveRestorePage::kIdRestoreDefault);
    EXPECT_EQ(Sent(), (Commands {"!=5", "!=3", "E=1"}));
}

} // namespace
} // namespace camvoy::families::ovrina_x2
