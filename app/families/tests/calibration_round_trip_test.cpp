// The manual calibration page on the OVRINA X4 driver against the simulated camera, end to
// end: coefficients built from generated raw files, saved, loaded, sent to the camera and
// read back unchanged.
#include "camera_link.h"

#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace camvoy::families::ovrina_x4 {
namespace {

namespace fs = std::filesystem;
using testing::CameraLink;

const std::string kDescription = std::string(CAMVOY_SOURCE_DIR) + "/config/ovrina_x4.xml";
constexpr uint32_t kWidth = 2048;

// `images` lines of 12-bit words: a level with lens shading and a pattern per pixel.
void WriteRaw(const fs::path &path, uint32_t images, uint32_t level, uint32_t shading)
{
    std::ofstream file(path, std::ios::binary);
    for (uint32_t image = 0; image < images; ++image) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint32_t edge = x < kWidth / 2 ? kWidth / 2 - x : x - kWidth / 2;
            const uint32_t value = level - shading * edge / kWidth + (x * 7 + image) % 5;
            file.put(static_cast<char>(value & 0xFF));
            file.put(static_cast<char>(value >> 8));
        }
    }
}

TEST(CalibrationRoundTrip, BuildSaveLoadSendReadBack)
{
    CameraLink link {"ovrina-x4"};
    ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    COvrinaX4Driver driver {host, sheet};
    ASSERT_EQ(driver.Open(link.handle, kDescription), 0u);
    calibration::CCalibrationPage &page = driver.CalibrationPage()->Calibration();
    ASSERT_EQ(page.LineWidth(), kWidth);

    const fs::path folder = fs::temp_directory_path() / "camvoy-calibration-round-trip";
    fs::create_directories(folder);
    WriteRaw(folder / "dark.raw", 3, 60, 0);
    WriteRaw(folder / "light.raw", 5, 3000, 1600);
    page.SelectDarkFile({(folder / "dark.raw").string(), 1, 12, 0});
    page.SelectLightFile({(folder / "light.raw").string(), 1, 12, 0});
    page.Build();
    ASSERT_TRUE(page.CoefficientsReady()) << host.LastMessage();
    ASSERT_EQ(host.jobs.size(), 1u);
    EXPECT_EQ(host.jobs[0].reports.size(), 3u); // three dark images limit the build
    // The camera adds the unity gain itself: the page holds gains without it.
    const std::vector<uint32_t> built = page.Gains();
    EXPECT_EQ(built[kWidth / 2], 0u) << "the best pixel needs no gain";
    EXPECT_GT(built[0], built[kWidth / 4]);
    const std::vector<uint32_t> offsets = page.Offsets();

    // Saved, changed, loaded back.
    host.fileAnswers = {(folder / "flat.txt").string(), (folder / "flat.txt").string()};
    page.SaveToFile();
    page.Gains().assign(kWidth, 1);
    page.LoadFromFile();
    EXPECT_EQ(page.Gains(), built);
    EXPECT_EQ(page.Offsets(), offsets);

    // Sent, forgotten, read back from the camera.
    page.SendToCamera();
    EXPECT_TRUE(host.messages.empty()) << host.LastMessage();
    page.Gains().assign(kWidth, 1);
    page.Offsets().assign(kWidth, 1);
    page.ReadFromCamera();
    EXPECT_EQ(page.Gains(), built);
    EXPECT_EQ(page.Offsets(), offsets);
    EXPECT_TRUE(page.CoefficientsReady());

    driver.Close(false);
    fs::remove_all(folder);
}

} // namespace
} // namespace camvoy::families::ovrina_x4
