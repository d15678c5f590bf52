// Family pages through their models: preparation, the description rules, values shown from
// the camera, and the operator's changes sent through the driver.
#include "driver_fakes.h"

#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "description/camera_description.h"
#include "families/common/generic_family_page.h"

#include <gtest/gtest.h>

namespace camvoy::families {
namespace {

using controls::CValueControl;
using testing::RecordingDriver;
using ui::ControlKind;
using Kind = PageControl::Kind;

// Dialog control ids shared by the template and the page controls below. Each group box id pairs
// with the controls drawn inside it.
constexpr int kGainGroup = 1036;
constexpr int kGain = 1035;
constexpr int kGainCaption = 1200;
constexpr int kModeGroup = 1097;
constexpr int kModeList = 1098;
constexpr int kImageGroup = 1095;
constexpr int kSensor = 1046;
constexpr int kTest = 1047;
constexpr int kNote = 1300; // a static text no description touches

// Builds a 380 by 240 page from template 150 titled "Setup". Each PageControl names a description
// id, a kind, the control code the driver receives (4 for gain, 1 for timing mode, 42 for the
// pattern), the control that shows it, its group box, extra controls shown with it and, for
// radios, pairs of button and value.
std::unique_ptr<CGenericFamilyPage> MakePage(ui::Host &host, CFamilyDriver &driver)
{
    return std::make_unique<CGenericFamilyPage>(host, driver, 150, "Setup", 380, 240,
        std::vector<ui::ControlTemplate> {
            {kGainGroup, ControlKind::GroupBox, "Gain", {8, 8, 364, 60}, 0, 0, {}},
            {kGainCaption, ControlKind::Static, "Analog", {16, 24, 60, 14}, 0, 0, {}},
            {kGain, ControlKind::Static, "Common|dB", {16, 40, 348, 22}, 0, 0, {}},
            {kModeGroup, ControlKind::GroupBox, "Timing mode", {8, 76, 364, 50}, 0, 0, {}},
            {kModeList, ControlKind::DropDownList, "", {16, 96, 200, 22}, 0, 0, {}},
            {kImageGroup, ControlKind::GroupBox, "Image source", {8, 132, 364, 50}, 0, 0, {}},
            {kSensor, ControlKind::RadioButton, "Sensor image", {16, 152, 120, 18},
                ui::style::kGroup, 0, {}},
            {kTest, ControlKind::RadioButton, "Test image", {150, 152, 120, 18}, 0, 0, {}},
            {kNote, ControlKind::Static, "Note", {16, 200, 100, 14}, 0, 0, {}},
        },
        std::vector<PageControl> {
            {description::DescId::GAIN, Kind::Value, 4, kGain, kGainGroup, {kGainCaption}, {},
                11006},
            {description::DescId::TIMING_MODE, Kind::DropDown, 1, kModeList, kModeGroup, {}, {},
                11021},
            {description::DescId::PATTERN, Kind::Radio, 42, 0, kImageGroup, {},
                {{kSensor, 0}, {kTest, 1}}, 11023},
        });
}

// Wraps one IHM fragment in the smallest camera document and loads it. The checks use EXPECT
// because gtest's ASSERT cannot be used in a function that returns a value. On failure a default
// description comes back, so the test goes on and fails on its own checks.
description::CControlDescription Entry(const char *text)
{
    description::CCameraDescription description;
    const std::string file
        = std::string("<CameraType Name=\"T\"><IHM>") + text + "</IHM></CameraType>";
    EXPECT_EQ(description.LoadText(file, description::DESC_LOAD_ALL), 0u) << text;
    EXPECT_EQ(description.Controls().size(), 1u) << text;
    return description.Controls().empty() ? description::CControlDescription {}
                                          : description.Controls()[0];
}

// Members are built in declaration order: the host comes before the driver that holds a reference
// to it, and both come before the page built from them.
class FamilyPage : public ::testing::Test {
protected:
    // Init prepares the page before each test. The last test shows that applying a description
    // prepares it without Init.
    void SetUp() override { page->Init(); }
    // Dereferences without a check, so it relies on preparation having replaced kGain with a value
    // control.
    CValueControl &Gain() const { return *page->ValueControl(kGain); }

    ui::ScriptedHost host;
    RecordingDriver driver {host};
    std::unique_ptr<CGenericFamilyPage> page = MakePage(host, driver);
};

// Preparation turns the static kGain into a custom value control whose caption is the text before
// '|'. It hides every control that a page control owns, while kNote, owned by none, stays visible.
TEST_F(FamilyPage, PreparationHidesWhatADescriptionBrings)
{
    ASSERT_NE(page->ValueControl(kGain), nullptr);
    EXPECT_EQ(page->Find(kGain)->tmpl.kind, ControlKind::Custom);
    EXPECT_EQ(Gain().Text(CValueControl::kIdCaption), "Common");
    EXPECT_TRUE(page->IsEmpty());
    for (int id :
        {kGainGroup, kGainCaption, kGain, kModeGroup, kModeList, kImageGroup, kSensor, kTest})
        EXPECT_FALSE(page->IsVisible(id)) << id;
    EXPECT_TRUE(page->IsVisible(kNote));
    // The value control's first refresh while the page is prepared sends nothing.
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(Gain().Find(CValueControl::kIdSlider)->state.toolTip, "Gain adjustement");
    EXPECT_EQ(page->Find(kModeList)->state.toolTip, "Select the trigger mode");
    EXPECT_EQ(page->Find(kSensor)->state.toolTip, "Select the CCD image");
}

// A range alone gives plain mode. Adding FromRegister and ToRegister switches the same control to
// formula mode, with the new range and the unit shown. Applying a description never reaches the
// driver.
TEST_F(FamilyPage, RangesWithAndWithoutFormulas)
{
    EXPECT_TRUE(page->ApplyDescription(Entry("<GAIN><range Min=\"0\" Max=\"255\"/></GAIN>")));
    EXPECT_EQ(Gain().GetMode(), CValueControl::kPlain);
    EXPECT_EQ(Gain().Maximum(), 255);
    EXPECT_FALSE(page->IsEmpty());
    for (int id : {kGainGroup, kGainCaption, kGain})
        EXPECT_TRUE(page->IsVisible(id)) << id;
    EXPECT_FALSE(page->IsVisible(kModeList));

    // Applying a second entry for the same id replaces the first entry's settings on the same
    // control.
    EXPECT_TRUE(
        page->ApplyDescription(Entry("<GAIN><range Min=\"-10\" Max=\"90\"/>"
                                     "<FromRegister>reg/2</FromRegister>"
                                     "<ToRegister>ctrl*2</ToRegister><Unit>mV</Unit></GAIN>")));
    EXPECT_EQ(Gain().GetMode(), CValueControl::kFormula);
    EXPECT_EQ(Gain().Minimum(), -10);
    EXPECT_EQ(Gain().Text(CValueControl::kIdUnit), "mV");
    EXPECT_TRUE(Gain().IsVisible(CValueControl::kIdUnit));
    EXPECT_TRUE(driver.calls.empty());
}

// A range for the drop-down, an item list for the value control and an id with no page control are
// each refused, and a refused entry shows nothing.
TEST_F(FamilyPage, EntriesAControlCannotTakeAreNotApplied)
{
    EXPECT_FALSE(
        page->ApplyDescription(Entry("<TIMING_MODE><range Min=\"0\" Max=\"3\"/></TIMING_MODE>")));
    EXPECT_FALSE(page->ApplyDescription(Entry("<GAIN><ItemList><Item>x</Item></ItemList></GAIN>")));
    EXPECT_FALSE(page->ApplyDescription(Entry("<OFFSET><range Min=\"0\" Max=\"3\"/></OFFSET>")));
    EXPECT_TRUE(page->IsEmpty());
    EXPECT_FALSE(page->IsVisible(kModeList));
    EXPECT_FALSE(page->IsVisible(kGain));

    // Kind 0 only shows.
    EXPECT_TRUE(page->ApplyDescription(Entry("<PATTERN/>")));
    EXPECT_TRUE(page->IsVisible(kSensor));
    EXPECT_TRUE(page->IsVisible(kTest));
    EXPECT_FALSE(page->IsEmpty());
}

// An item without Val takes the previous value plus one, so Triggered holds 5 and Gated holds 6.
// Showing or reading a value goes through the item data, not the index, so selecting index 2 sends
// its data, 6.
TEST_F(FamilyPage, ItemListFillsTheDropDownAndSelectionsSend)
{
    ASSERT_TRUE(page->ApplyDescription(Entry("<TIMING_MODE><ItemList><Item>Free run</Item>"
                                             "<Item Val=\"5\">Triggered</Item><Item>Gated</Item>"
                                             "</ItemList></TIMING_MODE>")));
    ASSERT_EQ(page->ItemCount(kModeList), 3);
    EXPECT_EQ(page->ItemText(kModeList, 1), "Triggered");
    EXPECT_EQ(page->ItemData(kModeList, 2), 6);

    EXPECT_TRUE(page->ShowControlValue(1, 5));
    EXPECT_EQ(page->Selection(kModeList), 1);
    EXPECT_TRUE(page->ShowControlValue(1, 4)); // no such entry: the selection stays
    EXPECT_EQ(page->Selection(kModeList), 1);
    int32_t value = 0;
    EXPECT_TRUE(page->ReadControlValue(1, value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(driver.calls.empty());

    page->UserSelected(kModeList, 2);
    EXPECT_EQ(driver.calls, std::vector<std::string> {"SetControl(1,6)"});
}

// ShowControlValue moves the slider and the edit without sending. Only user moves send, so the
// slide to 80 and a spin of +1 give 80 and then 81. Code 5, which no page control has, is refused.
TEST_F(FamilyPage, ValueControlShowsQuietlyAndSendsWhenMoved)
{
    ASSERT_TRUE(page->ApplyDescription(Entry("<GAIN><range Min=\"0\" Max=\"255\"/></GAIN>")));
    EXPECT_TRUE(page->ShowControlValue(4, 77));
    EXPECT_EQ(Gain().GetValue(), 77);
    EXPECT_EQ(Gain().Text(CValueControl::kIdEdit), "77");
    EXPECT_TRUE(driver.calls.empty());

    Gain().UserSlid(CValueControl::kIdSlider, 80, true);
    Gain().UserSpun(CValueControl::kIdSpin, 1);
    EXPECT_EQ(driver.calls, (std::vector<std::string> {"SetControl(4,80)", "SetControl(4,81)"}));
    EXPECT_FALSE(page->ShowControlValue(5, 1));
}

// Each button carries the value paired with it in MakePage. Showing a value checks that button and
// unchecks the other, and a click sends the button's value.
TEST_F(FamilyPage, RadioButtonsShowAndSendTheirValues)
{
    ASSERT_TRUE(page->ApplyDescription(Entry("<PATTERN/>")));
    EXPECT_TRUE(page->ShowControlValue(42, 1));
    EXPECT_EQ(page->Check(kTest), 1);
    EXPECT_EQ(page->Check(kSensor), 0);
    EXPECT_TRUE(page->ShowControlValue(42, 0));
    EXPECT_EQ(page->Check(kSensor), 1);
    EXPECT_EQ(page->Check(kTest), 0);
    EXPECT_TRUE(driver.calls.empty());

    page->UserClicked(kTest);
    page->UserClicked(kSensor);
    EXPECT_EQ(driver.calls, (std::vector<std::string> {"SetControl(42,1)", "SetControl(42,0)"}));
}

// The position moves the group box's top-left corner to (100, 150), a shift of (92, 142). Every
// control of the same entry moves by that shift and keeps its size, so the caption goes from (16,
// 24) to (108, 166). Controls of other entries stay where they are.
TEST_F(FamilyPage, PositionMovesTheGroupBoxWithItsControls)
{
    ASSERT_TRUE(page->ApplyDescription(
        Entry("<GAIN PosX=\"100\" PosY=\"150\"><range Min=\"0\" Max=\"9\"/></GAIN>")));
    EXPECT_EQ(page->Find(kGainGroup)->tmpl.rect, (ui::Rect {100, 150, 364, 60}));
    EXPECT_EQ(page->Find(kGainCaption)->tmpl.rect, (ui::Rect {108, 166, 60, 14}));
    EXPECT_EQ(page->Find(kGain)->tmpl.rect, (ui::Rect {108, 182, 348, 22}));
    EXPECT_EQ(page->Find(kModeList)->tmpl.rect, (ui::Rect {16, 96, 200, 22}));

    // One coordinate alone leaves everything where it is.
    ASSERT_TRUE(page->ApplyDescription(Entry("<PATTERN PosX=\"10\"/>")));
    EXPECT_EQ(page->Find(kImageGroup)->tmpl.rect, (ui::Rect {8, 132, 364, 50}));
    EXPECT_EQ(page->Find(kTest)->tmpl.rect, (ui::Rect {150, 152, 120, 18}));
}

// Uses its own host, driver and page so that the fixture's Init never runs on this page.
TEST_F(FamilyPage, DescriptionAppliedBeforeTheFirstShowingPreparesThePage)
{
    ui::ScriptedHost otherHost;
    RecordingDriver otherDriver {otherHost};
    auto fresh = MakePage(otherHost, otherDriver);
    EXPECT_TRUE(fresh->ApplyDescription(Entry("<GAIN><range Min=\"0\" Max=\"9\"/></GAIN>")));
    ASSERT_NE(fresh->ValueControl(kGain), nullptr);
    EXPECT_FALSE(fresh->IsVisible(kModeList));
    EXPECT_TRUE(fresh->IsVisible(kGain));
}

} // namespace
} // namespace camvoy::families
