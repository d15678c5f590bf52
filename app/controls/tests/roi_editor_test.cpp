// The region-of-interest editor as the operator and the camera use it: the region kept inside
// the sensor, the item each notification names, auto centring with its rounding, and the
// region drawn in the sensor frame.
#include "controls/roi_editor.h"

#include "camvoy/ui/scripted_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace camvoy::controls {
namespace {

// Id of the static that the editor replaces.
constexpr int kPlaceholder = 2000;

// The page: records every notification with the item the editor names.
class Page : public ui::Dialog {
public:
    // A 400 by 240 page holding one static placeholder for the editor.
    explicit Page(ui::Host &host)
        : ui::Dialog(host, 182, "ROI", 400, 240)
    {
        AddControl({kPlaceholder, ui::ControlKind::Static, "", {8, 8, 372, 196}, 0, 0, {}});
    }
    // Records the item the editor names for each value-changed notification. The null check skips
    // any notification sent during Create, before SetUp stores the editor.
    void OnNotify(int id, int code) override
    {
        if (id == kPlaceholder && code == ui::notify::kValueChanged && editor != nullptr)
            items.push_back(editor->ChangedItem());
    }
    CRoiEditor *editor = nullptr;
    std::vector<CRoiEditor::Item> items;
};

class RoiEditorTest : public ::testing::Test {
protected:
    // The page is initialised before Create, and the full-sensor region is set before the record
    // is cleared, so each test starts at 0, 0, 1024, 512 with no notifications.
    void SetUp() override
    {
        page.Init();
        ASSERT_TRUE(editor.Create(kPlaceholder, page));
        page.editor = &editor;
        // A sensor of 1024 x 512; regions of at least 16 x 8.
        editor.SetRanges({0, 1008, 16, 1024}, {0, 504, 8, 512});
        editor.SetRegion(0, 0, 1024, 512);
        page.items.clear();
    }
    // Typing only changes text; leaving the edit is what applies it.
    void Type(int edit, const std::string &text)
    {
        editor.UserEdited(edit, text);
        editor.UserLeftEdit(edit);
    }

    ui::ScriptedHost host;
    Page page {host};
    CRoiEditor editor {host};
};

using Item = CRoiEditor::Item;

// Start 100 leaves 1024 - 100 = 924 for the size, and the stop shows 100 + 924 - 1 = 1023.
TEST_F(RoiEditorTest, MovingTheStartCutsTheSizeAndNotifiesBoth)
{
    Type(CRoiEditor::kStartEdit[0], "100");
    EXPECT_EQ(editor.StartX(), 100);
    EXPECT_EQ(editor.SizeX(), 924);
    EXPECT_EQ(editor.Text(CRoiEditor::kStopEdit[0]), "1023");
    EXPECT_EQ(page.items, (std::vector<Item> {CRoiEditor::kStartX, CRoiEditor::kSizeX}));

    // The same start again changes nothing and says nothing.
    Type(CRoiEditor::kStartEdit[0], "100");
    EXPECT_EQ(page.items.size(), 2u);
}

// With auto centre on, the start follows the size: its controls are disabled while the size
// controls stay enabled.
TEST_F(RoiEditorTest, AutoCentreRoundsHalvesTowardZeroAndLocksTheStart)
{
    editor.UserClicked(CRoiEditor::kAutoCenter);
    EXPECT_TRUE(editor.AutoCenter());
    EXPECT_FALSE(editor.IsEnabled(CRoiEditor::kStartEdit[0]));
    EXPECT_FALSE(editor.IsEnabled(CRoiEditor::kStopSpin[1]));
    EXPECT_TRUE(editor.IsEnabled(CRoiEditor::kSizeEdit[0]));
    page.items.clear();

    Type(CRoiEditor::kSizeEdit[0], "501");
    EXPECT_EQ(editor.SizeX(), 501);
    EXPECT_EQ(editor.StartX(), 261); // (1024 - 501) / 2 = 261.5
    EXPECT_EQ(page.items, (std::vector<Item> {CRoiEditor::kSizeX, CRoiEditor::kStartX}));
    EXPECT_FALSE(editor.IsEnabled(CRoiEditor::kStartSlider[0]));

    EXPECT_EQ(CRoiEditor::RoundHalfTowardZero(261.5), 261);
    EXPECT_EQ(CRoiEditor::RoundHalfTowardZero(-261.5), -261);
    EXPECT_EQ(CRoiEditor::RoundHalfTowardZero(261.51), 262);
    EXPECT_EQ(CRoiEditor::RoundHalfTowardZero(-0.4), 0);
}

// SetSizeX centres the region first. A start from the camera then clears the check and re-enables
// the start without notifying the page.
TEST_F(RoiEditorTest, CameraStartSwitchesAutoCentreOffWithoutNotifying)
{
    editor.UserClicked(CRoiEditor::kAutoCenter);
    editor.SetSizeX(500);
    page.items.clear();
    editor.SetStartX(10);
    EXPECT_FALSE(editor.AutoCenter());
    EXPECT_EQ(editor.Check(CRoiEditor::kAutoCenter), 0);
    EXPECT_TRUE(editor.IsEnabled(CRoiEditor::kStartEdit[0]));
    EXPECT_EQ(editor.StartX(), 10);
    EXPECT_TRUE(page.items.empty());
}

// A stop below 200 + 16 - 1 gives the minimum size, shown as stop 215. Stop 599 gives 599 - 200 +
// 1 = 400, and one spin click adds one more.
TEST_F(RoiEditorTest, StopEditsAndSpinsGiveSizesInsideTheLimits)
{
    Type(CRoiEditor::kStartEdit[0], "200");
    page.items.clear();
    // Below start + minimum - 1: the minimum size.
    Type(CRoiEditor::kStopEdit[0], "150");
    EXPECT_EQ(editor.SizeX(), 16);
    EXPECT_EQ(editor.Text(CRoiEditor::kStopEdit[0]), "215");
    Type(CRoiEditor::kStopEdit[0], "599");
    EXPECT_EQ(editor.SizeX(), 400);
    EXPECT_EQ(page.items, (std::vector<Item> {CRoiEditor::kSizeX, CRoiEditor::kSizeX}));

    editor.UserSpun(CRoiEditor::kStopSpin[0], 1); // stop 600
    EXPECT_EQ(editor.SizeX(), 401);
    // A stop past the sensor would need the whole sensor from 200: refused.
    Type(CRoiEditor::kStopEdit[0], "5000");
    EXPECT_EQ(editor.SizeX(), 401);
}

// Start Y 100 leaves 412 rows. A typed size above that is cut to 412, but a slider size above it
// is refused: the size stays 300 and nothing is notified.
TEST_F(RoiEditorTest, TypedSizeIsCutAndSliderSizeIsRefused)
{
    Type(CRoiEditor::kStartEdit[1], "100"); // cuts size Y to 412
    page.items.clear();
    Type(CRoiEditor::kSizeEdit[1], "450");
    EXPECT_EQ(editor.SizeY(), 412) << "cut to what is left of the sensor";

    Type(CRoiEditor::kSizeEdit[1], "300");
    page.items.clear();
    editor.UserSlid(CRoiEditor::kSizeSlider[1], 480, true);
    EXPECT_EQ(editor.SizeY(), 300);
    EXPECT_EQ(editor.Position(CRoiEditor::kSizeSlider[1]), 412) << "the slider jumps back";
    EXPECT_TRUE(page.items.empty());

    editor.UserSlid(CRoiEditor::kSizeSlider[1], 200, true);
    EXPECT_EQ(editor.SizeY(), 200);
    EXPECT_EQ(page.items, std::vector<Item> {CRoiEditor::kSizeY});
}

// A non-number reads as 0. A start of 5000 is held at 1008, which forces the size down to the
// minimum of 16.
TEST_F(RoiEditorTest, NonNumbersAndStartsOutsideTheRangeChangeNothingHarmful)
{
    Type(CRoiEditor::kStartEdit[0], "abc");
    EXPECT_EQ(editor.StartX(), 0);
    EXPECT_EQ(editor.Text(CRoiEditor::kStartEdit[0]), "0");
    Type(CRoiEditor::kStartEdit[0], "5000");
    EXPECT_EQ(editor.StartX(), 1008);
    EXPECT_EQ(editor.SizeX(), 16);
    EXPECT_TRUE(page.items.size() >= 2u);
}

// Each edge is scaled into the drawing rectangle and truncated on its own, so the height is the
// scaled bottom 37 minus the scaled top 12.
TEST_F(RoiEditorTest, RegionIsDrawnInsideTheSensorFrame)
{
    // Frame extents: X 0 .. 1008 + 16 = 1024, Y 0 .. 504 + 8 = 512.
    editor.SetRegion(256, 128, 512, 256);
    const ui::Rect region = editor.RegionRect({10, 20, 100, 50});
    EXPECT_EQ(region.x, 10 + 25); // 256 * 100 / 1024 = 25
    EXPECT_EQ(region.width, 50);
    EXPECT_EQ(region.y, 20 + 12); // 128 * 50 / 512 = 12.5
    EXPECT_EQ(region.height, 37 - 12); // 384 * 50 / 512 = 37.5
}

} // namespace
} // namespace camvoy::controls
