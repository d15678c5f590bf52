// The manual calibration page through its model: control states, the build with its
// questions, dialogs and job, loading and saving, the host's transfers, and the PRNU entry's
// formats.
#include "calibration/calibration_dialogs.h"
#include "calibration/calibration_page.h"

#include "camvoy/ui/scripted_host.h"
#include "core/string_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace camvoy::calibration {
namespace {

namespace fs = std::filesystem;
using ui::ScriptedHost;

// Component count at bit 24, gain width and fraction at bits 18 and 12, and offset width at bit 6,
// as the PRNU test's expected word confirms.
constexpr uint32_t kMonoFormat = 1u << 24 | 14u << 18 | 12u << 12 | 9u << 6;
// No gain fields, so a build has gain storage 0 and fills only offsets of 9-bit width.
constexpr uint32_t kOffsetOnlyFormat = 1u << 24 | 9u << 6;

// Records what the page hands over. ReadCoefficients writes gain 4096 and the pixel index as
// offset, so a read is recognisable: width 2 gives offsets {0, 1}.
class RecordingHost : public CCalibrationHost {
public:
    void OnCoefficientsBuilt(size_t count, uint32_t *, uint32_t *, uint32_t) override
    {
        built.push_back(count);
    }
    uint32_t SendCoefficients(
        const uint32_t *gains, const uint32_t *offsets, size_t pixelCount, uint32_t) override
    {
        sentGains.assign(gains, gains + pixelCount);
        sentOffsets.assign(offsets, offsets + pixelCount);
        return sendError;
    }
    uint32_t ReadCoefficients(
        uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t) override
    {
        for (size_t i = 0; i < pixelCount; ++i) {
            gains[i] = 4096;
            offsets[i] = static_cast<uint32_t>(i);
        }
        return 0;
    }
    bool IsInterpolatedSource() const override { return interpolated; }

    std::vector<size_t> built;
    std::vector<uint32_t> sentGains, sentOffsets;
    uint32_t sendError = 0;
    bool interpolated = false;
};

// Two little-endian bytes per value, the layout ImageBytes gives a one-component 12-bit pixel; at
// width 2, {1000, 2000} is one image.
std::string Mono12(const std::vector<uint16_t> &values)
{
    std::string bytes;
    for (uint16_t v : values) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    return bytes;
}

class CalibrationPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test name, so the tests share no files; TearDown removes it.
        folder = fs::temp_directory_path()
            / ("camvoy-calpage-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<CCalibrationPage> Page(bool offsetOnly, uint32_t width = 2)
    {
        auto page = std::make_unique<CCalibrationPage>(host, calibrationHost, offsetOnly);
        // Geometry and format are set before Init, so the page starts with arrays for `width`
        // pixels.
        page->SetGeometry(width, 1, 12);
        page->SetFormat(offsetOnly ? kOffsetOnlyFormat : kMonoFormat);
        page->Init();
        return page;
    }
    RawFileSelection File(const std::string &name, const std::string &bytes)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the page opens it. The selection is one component at 12 bits with no header.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return {(folder / name).string(), 1, 12, 0};
    }
    // Message box texts shown since the last call.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const auto &message : host.messages)
            texts.push_back(message.text);
        host.messages.clear();
        return texts;
    }

    ScriptedHost host;
    RecordingHost calibrationHost;
    fs::path folder;
};

TEST_F(CalibrationPage, ButtonsFollowTheFilesAndTheCoefficients)
{
    auto page = Page(false);
    EXPECT_EQ(page->Text(CCalibrationPage::kStatus), "No current coefficient");
    EXPECT_EQ(page->Text(CCalibrationPage::kComponents), "1 component(s) by pixel");
    EXPECT_FALSE(page->IsEnabled(CCalibrationPage::kBuild));
    EXPECT_TRUE(page->IsEnabled(CCalibrationPage::kLoad));
    EXPECT_TRUE(page->IsEnabled(CCalibrationPage::kRead));
    EXPECT_FALSE(page->IsEnabled(CCalibrationPage::kSave));
    EXPECT_FALSE(page->IsEnabled(CCalibrationPage::kSend));

    // Build needs a selected file that exists: the missing one leaves it disabled, and the written
    // one enables it.
    page->SelectLightFile({(folder / "absent.raw").string(), 1, 12, 0});
    EXPECT_FALSE(page->IsEnabled(CCalibrationPage::kBuild));
    page->SelectLightFile(File("light.raw", Mono12({1000, 2000})));
    EXPECT_TRUE(page->IsEnabled(CCalibrationPage::kBuild));

    page->ReadFromCamera();
    EXPECT_TRUE(page->CoefficientsReady());
    EXPECT_EQ(page->Text(CCalibrationPage::kStatus), "Correction coefficients ready");
    EXPECT_TRUE(page->IsEnabled(CCalibrationPage::kSend));
    page->SendToCamera();
    // Offsets {0, 1} are those the recording host wrote, so Send passed on what ReadFromCamera
    // filled.
    EXPECT_EQ(calibrationHost.sentOffsets, (std::vector<uint32_t> {0, 1}));

    // A new format reallocates the arrays: nothing is ready any more.
    page->SetGeometry(3, 1, 12);
    EXPECT_FALSE(page->CoefficientsReady());
    // Resized to the new width of 3 pixels.
    EXPECT_EQ(page->Offsets().size(), 3u);
}

TEST_F(CalibrationPage, BuildAsksTheWarningsShowsTheStatisticsAndHandsTheCoefficientsOver)
{
    auto page = Page(false);
    // Two images of two pixels in each file.
    page->SelectDarkFile(File("dark.raw", Mono12({0, 20, 0, 40})));
    page->SelectLightFile(File("light.raw", Mono12({1000, 2000, 1200, 2200})));
    std::vector<std::string> adjustment;
    host.modalScript = [&](ui::Dialog &dialog) {
        for (int id :
            {CAdjustmentDialog::kMaxA, CAdjustmentDialog::kMinA, CAdjustmentDialog::kMaxB})
            adjustment.push_back(dialog.Text(id));
        dialog.EndDialog(ui::kIdOk);
    };
    host.answers = {ui::kIdYes};
    page->UserClicked(CCalibrationPage::kBuild);

    // A dark pixel at zero: asked, and answered Yes.
    EXPECT_EQ(Shown(), std::vector<std::string> {core::LoadString(12003)});
    ASSERT_EQ(host.jobs.size(), 1u);
    EXPECT_EQ(host.jobs[0].reports.size(), 2u); // one per image
    EXPECT_EQ(host.modalTemplates, std::vector<int> {CAdjustmentDialog::kTemplateId});
    // These numbers are consistent with averaging light minus dark over the two images. Pixel 0
    // gives (1000 + 1200) / 2 = 1100 and pixel 1 gives (1980 + 2160) / 2 = 2070, and the dark
    // means are 0 and 30.
    EXPECT_EQ(adjustment, (std::vector<std::string> {"2070", "1100", "30"}));
    EXPECT_EQ(page->Offsets(), (std::vector<uint32_t> {0, 30}));
    // The brightest pixel gets exactly 4096, and the dimmer one is scaled by 2070 / 1100.
    EXPECT_EQ(page->Gains(), (std::vector<uint32_t> {4096u * 2070 / 1100, 4096}));
    // Handed to the host once, for 2 pixels.
    EXPECT_EQ(calibrationHost.built, std::vector<size_t> {2});
    EXPECT_TRUE(page->CoefficientsReady());

    // Answered No: the build ends silently, the coefficients are no longer ready.
    host.answers = {ui::kIdNo};
    host.modalTemplates.clear();
    page->Build();
    // The one message is the dark-pixel question itself, answered No, after which neither the
    // adjustment dialog nor the coefficients follow.
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(host.modalTemplates.empty());
    EXPECT_FALSE(page->CoefficientsReady());
}

TEST_F(CalibrationPage, FailedOrCancelledBuildsKeepTheCoefficients)
{
    // Offset-only at width 1: the three one-pixel images average (10 + 20 + 30) / 3 = 20.
    auto page = Page(true, 1);
    page->SelectDarkFile(File("dark.raw", Mono12({10, 20, 30})));
    page->Build();
    ASSERT_EQ(page->Offsets(), std::vector<uint32_t> {20});
    Shown();

    page->SelectDarkFile(File("other.raw", Mono12({100, 100, 100})));
    // The job is cancelled after its first report. The earlier offset survives, and no message is
    // shown.
    host.cancelJobAfterReports = 1;
    page->Build();
    EXPECT_EQ(page->Offsets(), std::vector<uint32_t> {20});
    EXPECT_TRUE(page->CoefficientsReady());
    EXPECT_TRUE(Shown().empty());

    host.cancelJobAfterReports.reset();
    // One byte is less than one 2-byte image, so the dark file is too small: 13007.
    page->SelectDarkFile(File("short.raw", "x"));
    page->Build();
    EXPECT_EQ(Shown(), std::vector<std::string> {core::LoadString(13007)});
    EXPECT_EQ(page->Offsets(), std::vector<uint32_t> {20});
}

TEST_F(CalibrationPage, OffsetOnlyHidesTheLightSideAndCoeffA)
{
    auto page = Page(true);
    for (int id : {CCalibrationPage::kLightSelect, CCalibrationPage::kLightPath,
             CCalibrationPage::kLightGroup, CCalibrationPage::kPicture})
        EXPECT_FALSE(page->IsVisible(id)) << id;
    page->SelectDarkFile(File("dark.raw", Mono12({5, 7})));
    EXPECT_TRUE(page->IsEnabled(CCalibrationPage::kBuild));
    std::vector<bool> shown;
    host.modalScript = [&](ui::Dialog &dialog) {
        for (int id :
            {CAdjustmentDialog::kGroupA, CAdjustmentDialog::kMaxA, CAdjustmentDialog::kMaxLabel,
                CAdjustmentDialog::kGroupB, CAdjustmentDialog::kMaxB})
            shown.push_back(dialog.IsVisible(id));
    };
    page->Build();
    // Group A and its controls are hidden in offset-only mode, and only group B shows.
    EXPECT_EQ(shown, (std::vector<bool> {false, false, false, true, true}));
    EXPECT_EQ(page->Offsets(), (std::vector<uint32_t> {5, 7}));

    // Saved and loaded back as pixel number and offset.
    const std::string path = (folder / "offsets.txt").string();
    host.fileAnswers = {path};
    page->SaveToFile();
    std::ifstream saved(path, std::ios::binary);
    // Each line holds the 1-based pixel number, a tab and the offset padded to five places, ending
    // in CR LF, with no gain column.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "1\t    5\r\n2\t    7\r\n");
}

TEST_F(CalibrationPage, LoadingClampsAndTellsTheOperator)
{
    auto page = Page(false);
    // 70000 is above 16383, the largest 14-bit gain, so it is stored as 16383, and message 13014
    // tells the operator.
    std::ofstream(folder / "coefficients.txt") << "1\t70000\t   12\n2\t 4096\t    3\n";
    host.fileAnswers = {(folder / "coefficients.txt").string()};
    page->UserClicked(CCalibrationPage::kLoad);
    EXPECT_EQ(Shown(), std::vector<std::string> {core::LoadString(13014)});
    EXPECT_EQ(page->Gains(), (std::vector<uint32_t> {16383, 4096}));
    EXPECT_TRUE(page->CoefficientsReady());

    // The second line numbers pixel 3 where pixel 2 is due, so loading fails with 1392.
    std::ofstream(folder / "bad.txt") << "1\t1\t1\n3\t1\t1\n";
    host.fileAnswers = {(folder / "bad.txt").string()};
    page->LoadFromFile();
    EXPECT_EQ(Shown().size(), 1u); // 1392, the file is corrupt
    EXPECT_EQ(host.fileRequests.back().filter, "Text Files (*.txt)|*.txt|All Files(*.*)|*.*||");
}

TEST_F(CalibrationPage, PrnuEntryGivesTheFormats)
{
    auto page = Page(false);
    description::CControlDescription entry;
    entry.id = description::DescId::PRNU;
    // FmtA gives the gain width:fraction and FmtB the offset width; the component field stays 1.
    entry.attributes = " FmtA=\"15:14\" FmtB=\"8\"";
    ASSERT_TRUE(page->ApplyDescription(entry));
    EXPECT_EQ(page->FormatWord(), 1u << 24 | 15u << 18 | 14u << 12 | 8u << 6);
    // An unparsable FmtA is rejected.
    entry.attributes = " FmtA=\"x\"";
    EXPECT_FALSE(page->ApplyDescription(entry));
}

TEST_F(CalibrationPage, RawFileDialogOffersTheLayoutsOfTheComponentCount)
{
    // An interpolated source makes the raw file dialog show its warning.
    calibrationHost.interpolated = true;
    auto page = Page(false);
    host.fileAnswers = {(folder / "picked.raw").string()};
    host.modalScript = [&](ui::Dialog &dialog) {
        EXPECT_EQ(dialog.TemplateId(), CRawFileDialog::kTemplateId);
        EXPECT_EQ(dialog.Text(CRawFileDialog::kInformation), "Width : 2 pixels");
        EXPECT_TRUE(dialog.IsVisible(CRawFileDialog::kInterpolationWarning));
        EXPECT_EQ(dialog.Check(1204), 1); // 12 bits, one component
        EXPECT_FALSE(dialog.IsEnabled(1209)); // colour layouts
        // Browse takes the scripted file answer; 1205 is another layout choice, and the header is
        // set to 64 bytes before OK.
        dialog.UserClicked(CRawFileDialog::kBrowse);
        dialog.UserClicked(1205);
        dialog.UserEdited(CRawFileDialog::kHeaderEdit, "64");
        dialog.UserClicked(ui::kIdOk);
    };
    page->UserClicked(CCalibrationPage::kDarkSelect);
    EXPECT_EQ(page->Text(CCalibrationPage::kDarkPath), (folder / "picked.raw").string());
    EXPECT_FALSE(page->IsEnabled(CCalibrationPage::kBuild)); // the file does not exist
}

} // namespace
} // namespace camvoy::calibration
