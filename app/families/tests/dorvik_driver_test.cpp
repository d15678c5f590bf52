// The DORVIK driver against the simulated DORVIK camera: pages filled from the 64-pair state,
// the commands each page sends, the terminal language, banks, identity texts and the
// coefficient transfers.
#include "driver_fakes.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "cmdlink.h"
#include "controls/value_control.h"
#include "families/common/save_restore_page.h"
#include "families/dorvik/dorvik_driver.h"
#include "families/dorvik/dorvik_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace camvoy::families::dorvik {
namespace {

using controls::CValueControl;
using testing::RecordingSink;
using Commands = std::vector<std::string>;

std::string Bytes(uint8_t command, uint8_t value)
{
    return {static_cast<char>(command), static_cast<char>(value)};
}

class DorvikDriverTest : public ::testing::Test {
protected:
    void SetUp() override { Start("dorvik"); }
    void Start(const std::string &profile)
    {
        driver.Close(true);
        camera = std::make_unique<camsim::SimulatedCamera>(profile);
        ASSERT_TRUE(camera->Running()) << camera->Error();
        const SC_PORTINFOW port = camera->PortInfo();
        const int32_t handle = CPK_InitW(&port);
        ASSERT_NE(handle, -1) << CPK_GetLastErrorW(-1);
        driver.SetSink(&sink);
        ASSERT_EQ(driver.Attach(handle), 0u);
        camera->ClearCommands();
        sink.lines.clear();
    }
    void TearDown() override { driver.Close(true); }
    Commands Sent()
    {
        Commands commands = camera->Commands();
        camera->ClearCommands();
        return commands;
    }
    // Typed into the value control and confirmed, as the operator does.
    static void Type(CFamilyPage &page, int id, const std::string &text)
    {
        CValueControl &control = *page.ValueControl(id);
        control.SetText(CValueControl::kIdEdit, text);
        control.ConfirmEdit();
    }

    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    RecordingSink sink;
    CDorvikDriver driver {host, sheet};
    std::unique_ptr<camsim::SimulatedCamera> camera;
};

TEST_F(DorvikDriverTest, AttachShowsTheCamerasStateOnSevenPages)
{
    ASSERT_EQ(sheet.PageCount(), 7);
    const char *captions[] = {"Setup", "Gains", "Offset", "Exposure", "Advanced",
        "Manual Calibration", "Save/Restore"};
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(sheet.GetPage(index)->Caption(), captions[index]);
    // The calibration page: the sensor's width, three components of 14-bit gains and 10-bit
    // offsets.
    calibration::CCalibrationPage &calibration = driver.CalibrationPage()->Calibration();
    EXPECT_EQ(calibration.LineWidth(), 2048u);
    EXPECT_EQ(calibration.FormatWord(), 0x0338C280u);
    EXPECT_EQ(calibration.Offsets().size(), 2048u * 3);
    EXPECT_EQ(driver.GetFamily(), core::CameraFamily::DORVIK);
    EXPECT_FALSE(driver.HasStatusFlags());

    // The simulated camera's factory state: analog gains 512, preamps 32, darks 16, shifter 3.
    CDorvikGainsPage &gains = *driver.GainsPage();
    EXPECT_EQ(gains.ValueControl(CDorvikGainsPage::GainControl(0))->GetValue(), 512);
    EXPECT_EQ(gains.Text(CDorvikGainsPage::EvenEdit(0)), "0");
    EXPECT_EQ(gains.CommonGain(), 512);
    EXPECT_EQ(gains.Text(CDorvikGainsPage::DigitalEdit(2)), "1");
    CDorvikAdvancedPage &advanced = *driver.AdvancedPage();
    EXPECT_EQ(advanced.Position(CDorvikAdvancedPage::kShifterSlider), 3);
    EXPECT_EQ(advanced.ValueControl(CDorvikAdvancedPage::PreampControl(1))->GetValue(), 32);
    EXPECT_EQ(advanced.ValueControl(CDorvikAdvancedPage::DarkControl(2))->GetValue(), 16);

    // Banks 0 to 59 on the Config row.
    const CSaveRestorePage &banks = *driver.SaveRestorePage();
    EXPECT_EQ(banks.Range(CSaveRestorePage::kConfig).maximum, 59);
    EXPECT_TRUE(banks.IsVisible(CSaveRestorePage::kRows[CSaveRestorePage::kConfig].save));
    EXPECT_FALSE(banks.IsVisible(CSaveRestorePage::kRows[CSaveRestorePage::kFpn].save));

    driver.Close(true);
    EXPECT_EQ(sheet.PageCount(), 0);
    EXPECT_FALSE(driver.IsConnected());
    EXPECT_EQ(driver.Attach(12345), 87u);
}

TEST_F(DorvikDriverTest, IdentityAndVersionTexts)
{
    char text[255];
    driver.GetIdentity(text, sizeof text);
    EXPECT_STREQ(text, "QV42-HD07CL2010-DV21450037");
    driver.GetIdentity(text, 8); // cut to the caller's buffer
    EXPECT_STREQ(text, "QV42-HD");
    driver.GetVersions(text, sizeof text);
    EXPECT_STREQ(text, "  Logic#1 : K05     Logic#2 : S30     MCU : L01");
    driver.GetInfo1(text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(driver.SensorWidth(), 2048u);

    // The identity fails when the sensor item does.
    camera->InjectFault(camsim::Fault::Silence().Times(2));
    driver.GetIdentity(text, sizeof text);
    EXPECT_STREQ(text, "");
}

TEST_F(DorvikDriverTest, RedOffset1023SendsBothParts)
{
    Type(*driver.OffsetPage(), CDorvikOffsetPage::OffsetControl(0), "1023");
    EXPECT_EQ(Sent(), (Commands {Bytes(0xDF, 255), Bytes(0xE0, 3)}));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_SENT, "W 223 255"));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_SENT, "W 224   3"));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_REPLY, "223 255"));
    EXPECT_TRUE(driver.HasStatusFlags());
}

TEST_F(DorvikDriverTest, EvenDifferenceLimitsTheOddValue)
{
    CDorvikGainsPage &gains = *driver.GainsPage();
    Type(gains, CDorvikGainsPage::GainControl(0), "1000");
    EXPECT_EQ(
        Sent(), (Commands {Bytes(0xC0, 250), Bytes(0xC2, 0), Bytes(0xC1, 250), Bytes(0xC3, 0)}));
    // d = 100 keeps v + d at 1023 at most: v moves to 923.
    gains.UserEdited(CDorvikGainsPage::EvenEdit(0), "100");
    gains.UserLeftEdit(CDorvikGainsPage::EvenEdit(0));
    EXPECT_EQ(gains.ValueControl(CDorvikGainsPage::GainControl(0))->GetValue(), 923);
    EXPECT_EQ(
        Sent(), (Commands {Bytes(0xC0, 230), Bytes(0xC2, 3), Bytes(0xC1, 255), Bytes(0xC3, 3)}));
    // The spin button steps d the same way; the common gain follows every change.
    gains.UserSpun(CDorvikGainsPage::EvenSpin(0), 1);
    EXPECT_EQ(gains.Text(CDorvikGainsPage::EvenEdit(0)), "101");
    EXPECT_EQ(gains.ValueControl(CDorvikGainsPage::GainControl(0))->GetValue(), 922);
    EXPECT_EQ(gains.CommonGain(), (922 + 1023 + 4 * 512) / 6);

    // The preamp gains pair in single commands.
    CDorvikAdvancedPage &advanced = *driver.AdvancedPage();
    Sent();
    advanced.UserEdited(CDorvikAdvancedPage::PreampEdit(2), "-40");
    advanced.UserLeftEdit(CDorvikAdvancedPage::PreampEdit(2));
    EXPECT_EQ(Sent(), (Commands {Bytes(0xD7, 40), Bytes(0xD8, 0)}));
}

TEST_F(DorvikDriverTest, CommonGainShiftsTheThreeColours)
{
    CDorvikGainsPage &gains = *driver.GainsPage();
    gains.UserSlid(CDorvikGainsPage::kCommonSlider, 600, false); // dragging sends nothing
    EXPECT_TRUE(Sent().empty());
    gains.UserSlid(CDorvikGainsPage::kCommonSlider, 1100, true);
    // 512 + 511 = 1023: limited by the largest value.
    EXPECT_EQ(gains.CommonGain(), 1023);
    const Commands sent = Sent();
    ASSERT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent[0], Bytes(0xC0, 255));
    EXPECT_EQ(sent[1], Bytes(0xC2, 3));
    EXPECT_EQ(sent[4], Bytes(0xC4, 255));
    EXPECT_EQ(sent[8], Bytes(0xC8, 255));
    EXPECT_EQ(camera->Commands(), Commands {});
}

TEST_F(DorvikDriverTest, PackedControlsAndDigitalGains)
{
    CDorvikSetupPage &setup = *driver.SetupPage();
    setup.UserSlid(CDorvikSetupPage::SourceSlider(0), 3, true);
    setup.UserClicked(CDorvikSetupPage::kAutoClocking);
    setup.UserClicked(CDorvikSetupPage::kPrnuEnable);
    EXPECT_EQ(Sent(), (Commands {Bytes(0xD2, 0xC0), Bytes(0xD2, 0xC2), Bytes(0xD0, 0x04)}));

    CDorvikExposurePage &exposure = *driver.ExposurePage();
    exposure.UserClicked(CDorvikExposurePage::kIndividualInput);
    exposure.UserSlid(CDorvikExposurePage::IntegrationSlider(2), 1, true);
    EXPECT_EQ(Sent(), (Commands {Bytes(0xCC, 0x80), Bytes(0xCC, 0x82)}));

    CDorvikGainsPage &gains = *driver.GainsPage();
    gains.UserSpun(CDorvikGainsPage::DigitalSpin(1), 3);
    EXPECT_EQ(gains.Text(CDorvikGainsPage::DigitalEdit(1)), "8");
    CDorvikAdvancedPage &advanced = *driver.AdvancedPage();
    advanced.UserSlid(CDorvikAdvancedPage::kShifterSlider, 7, true);
    EXPECT_EQ(Sent(), (Commands {Bytes(0xCE, 3), Bytes(0xD1, 7)}));
}

TEST_F(DorvikDriverTest, TerminalLanguage)
{
    EXPECT_TRUE(driver.SendText("w 208 12", true));
    EXPECT_EQ(Sent(), Commands {Bytes(0xD0, 0x0C)});
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_REPLY, "208  12"));
    // The page follows: PRNU enabled, data output 1.
    EXPECT_EQ(driver.SetupPage()->Output(), (OutputFields {1, 1, 0}));

    EXPECT_TRUE(driver.SendText("HEX", true));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_INFO, "switch to hexadecimal Mode"));
    EXPECT_TRUE(driver.SendText("w d0 0c", true));
    EXPECT_EQ(Sent(), Commands {Bytes(0xD0, 0x0C)});
    EXPECT_TRUE(driver.SendText("dec", true));
    EXPECT_FALSE(driver.HexadecimalMode());

    sink.lines.clear();
    EXPECT_FALSE(driver.SendText("w 208 12 x", true));
    EXPECT_FALSE(driver.SendText("bogus", true));
    EXPECT_FALSE(driver.SendText("bogus", false));
    EXPECT_EQ(sink.lines,
        (std::vector<std::pair<uint32_t, std::string>> {{terminal::MSGCLASS_ERROR, "Syntax Error"},
            {terminal::MSGCLASS_ERROR, "Unknown command"}}));
    EXPECT_TRUE(Sent().empty());

    // The serial item prints as text; the camera's refusal as the error number.
    EXPECT_TRUE(driver.SendText("w 188 187", true));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_REPLY, "DV21450037"));
    EXPECT_FALSE(driver.SendText("w 194 9", true)); // a low part takes 0 to 3 only
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_ERROR, "Error : 87"));
    // A bare coefficient command would leave the camera waiting for a block.
    EXPECT_FALSE(driver.SendText("w 181 182", true));
    EXPECT_EQ(Sent(), (Commands {Bytes(0xBC, 0xBB), Bytes(0xC2, 9)}));
}

TEST_F(DorvikDriverTest, BanksSaveAndRestore)
{
    Type(*driver.OffsetPage(), CDorvikOffsetPage::OffsetControl(1), "300");
    ASSERT_TRUE(driver.HasStatusFlags());
    Sent();
    EXPECT_TRUE(driver.SaveConfig(0, 3));
    EXPECT_EQ(Sent(), Commands {Bytes(0xBF, 3)});
    EXPECT_FALSE(driver.HasStatusFlags());

    // The factory bank puts the offset back; bank 3 brings the saved one.
    EXPECT_TRUE(driver.RestoreFactory());
    EXPECT_EQ(driver.OffsetPage()->Offset(1), 0);
    EXPECT_TRUE(driver.RestoreConfig(0, 3));
    EXPECT_EQ(driver.OffsetPage()->Offset(1), 300);
    EXPECT_EQ(Sent(), (Commands {Bytes(0xBE, 0), Bytes(0xBE, 3)}));

    // The camera refuses bank 60; a bank wider than a byte is never sent.
    EXPECT_FALSE(driver.SaveConfig(0, 60));
    EXPECT_TRUE(sink.Has(terminal::MSGCLASS_ERROR, "Error : 87"));
    EXPECT_FALSE(driver.SaveConfig(0, 256 + 3));
    EXPECT_EQ(Sent(), Commands {Bytes(0xBF, 60)});

    // The page's Save button goes through the driver with the page's bank.
    CSaveRestorePage &page = *driver.SaveRestorePage();
    page.UserSpun(CSaveRestorePage::kRows[CSaveRestorePage::kConfig].spin, 5);
    page.UserClicked(CSaveRestorePage::kRows[CSaveRestorePage::kConfig].save);
    EXPECT_EQ(Sent(), Commands {Bytes(0xBF, 5)});
}

TEST_F(DorvikDriverTest, ReportsShowTheCamerasOddAndEvenValues)
{
    // Odd and even gains that differ, reported in the state's order.
    EXPECT_TRUE(driver.SendText("w 192 128", false)); // odd 512 + low 1 below
    EXPECT_TRUE(driver.SendText("w 194 1", false));
    EXPECT_TRUE(driver.SendText("w 193 130", false)); // even 520 + low 2 below
    EXPECT_TRUE(driver.SendText("w 195 2", false));
    CDorvikGainsPage &gains = *driver.GainsPage();
    EXPECT_EQ(gains.PairRows()[0].v, 513);
    EXPECT_EQ(gains.PairRows()[0].Even(), 522);
    // An odd report alone keeps the even value the camera holds.
    EXPECT_TRUE(driver.SendText("w 194 3", false));
    EXPECT_EQ(gains.PairRows()[0].v, 515);
    EXPECT_EQ(gains.PairRows()[0].Even(), 522);
    EXPECT_EQ(gains.Text(CDorvikGainsPage::EvenEdit(0)), "7");
    // Reading the state again agrees with what the page worked out.
    ASSERT_TRUE(driver.ReadCameraState());
    EXPECT_EQ(gains.PairRows()[0].v, 515);
    EXPECT_EQ(gains.PairRows()[0].Even(), 522);
}

TEST_F(DorvikDriverTest, CoefficientsTravelInOneBlockAsJobs)
{
    const uint32_t pixels = driver.SensorWidth();
    ASSERT_EQ(pixels, 2048u);
    const size_t count = pixels * 3;
    std::vector<uint32_t> gains(count);
    std::vector<uint32_t> offsets(count);
    for (size_t i = 0; i < count; ++i) {
        gains[i] = static_cast<uint32_t>((i * 37) & 0x3FFF);
        offsets[i] = static_cast<uint32_t>((i * 11) & 0x3FF);
    }
    Sent();
    // 18432 bytes: the simulated camera takes exactly its block of 2048 x 3 x 3 bytes.
    EXPECT_EQ(
        driver.SendCoefficients(gains.data(), offsets.data(), pixels, CDorvikDriver::kFormatWord),
        0u);
    EXPECT_EQ(Sent(), (Commands {Bytes(0xB5, 0xB6), Bytes(0xB5, 0xB7)}));

    std::vector<uint32_t> gainsBack(count);
    std::vector<uint32_t> offsetsBack(count);
    EXPECT_EQ(driver.ReadCoefficients(
                  gainsBack.data(), offsetsBack.data(), pixels, CDorvikDriver::kFormatWord),
        0u);
    EXPECT_EQ(gainsBack, gains);
    EXPECT_EQ(offsetsBack, offsets);
    ASSERT_EQ(host.jobs.size(), 2u);
    EXPECT_TRUE(host.jobs[0].transferDialog);

    // Cancel before the store: the camera keeps its stored coefficients.
    host.cancelJobAfterReports = 1;
    EXPECT_EQ(
        driver.SendCoefficients(gains.data(), offsets.data(), pixels, CDorvikDriver::kFormatWord),
        1223u);
    EXPECT_EQ(Sent(), (Commands {Bytes(0xB5, 0xB8), Bytes(0xB5, 0xB6)}));
    host.cancelJobAfterReports.reset();

    EXPECT_EQ(
        driver.SendCoefficients(gains.data(), offsets.data(), 0, CDorvikDriver::kFormatWord), 87u);
}

TEST_F(DorvikDriverTest, LvdsCameraWithAnotherSensor)
{
    const std::filesystem::path profile
        = std::filesystem::path(::testing::TempDir()) / "dorvik-lvds.camsim";
    std::ofstream(profile) << "protocol dorvik\nmodel 12\nsensor 0x02\nserial AB12\n"
                              "versions 3 60 110\nvalue 0xD1 0\n";
    Start(profile.string());
    char text[255];
    driver.GetIdentity(text, sizeof text);
    EXPECT_STREQ(text, "QV42-HD12LV4010-AB12");
    driver.GetVersions(text, sizeof text);
    EXPECT_STREQ(text, "  Logic#1 : R03     Logic#2 : A10     MCU : Y10");
    EXPECT_EQ(driver.SensorWidth(), 4096u);
    EXPECT_EQ(driver.AdvancedPage()->Position(CDorvikAdvancedPage::kShifterSlider), 0);
}

} // namespace
} // namespace camvoy::families::dorvik
