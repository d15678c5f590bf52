/*
 * Builds the test family's three pages, sends each description keyword to the page that handles
 * it, and maps each single-letter command to the page that shows its value. CreatePages adds the
 * pages in a fixed order: Gain & Offset, then Exposure, then Save/Restore. FillDescriptionTable
 * and FillCommandTables reach the pages by index 0, 1 and 2 through Pages(), so they depend on
 * that order. The accessors in the header use the same indexes.
 */
#include "test_family.h"

#include "families/common/generic_family_page.h"
#include "families/common/save_restore_page.h"

namespace camvoy::families::testing {

using ui::ControlKind;
using Kind = PageControl::Kind;
using D = CTestFamilyDriver;

void CTestFamilyDriver::CreatePages()
{
    // Each PageControl row links a description keyword to a control kind, the ControlId whose
    // value it shows, the template control that holds it and the group box around it. The two
    // Value rows use Static templates as their controls.
    AddFamilyPage(
        std::make_unique<CGenericFamilyPage>(Host(), *this, kGainPage, "Gain & Offset", 380, 150,
            std::vector<ui::ControlTemplate> {
                {kGainGroup, ControlKind::GroupBox, "Gain", {8, 8, 364, 56}, 0, 0, {}},
                {kGainControl, ControlKind::Static, "Common", {16, 28, 348, 22}, 0, 0, {}},
                {kOffsetGroup, ControlKind::GroupBox, "Offset", {8, 72, 364, 56}, 0, 0, {}},
                {kOffsetControl, ControlKind::Static, "Offset", {16, 92, 348, 22}, 0, 0, {}},
            },
            std::vector<PageControl> {
                {description::DescId::GAIN, Kind::Value, kGain, kGainControl, kGainGroup, {}, {},
                    11006},
                {description::DescId::OFFSET, Kind::Value, kOffset, kOffsetControl, kOffsetGroup,
                    {}, {}, 0},
            }));
    // The Radio row has no single control (0). Instead it lists its buttons with the value each
    // one stands for: kSensorImage is 0 and kTestImage is 1. The DropDown row uses kTimingList as
    // its control.
    AddFamilyPage(
        std::make_unique<CGenericFamilyPage>(Host(), *this, kExposurePage, "Exposure", 380, 200,
            std::vector<ui::ControlTemplate> {
                {kTimingGroup, ControlKind::GroupBox, "Timing mode", {8, 8, 364, 50}, 0, 0, {}},
                {kTimingList, ControlKind::DropDownList, "", {16, 26, 200, 22}, 0, 0, {}},
                {kImageGroup, ControlKind::GroupBox, "Image source", {8, 64, 364, 50}, 0, 0, {}},
                {kSensorImage, ControlKind::RadioButton, "Sensor image", {16, 84, 120, 18},
                    ui::style::kGroup, 0, {}},
                {kTestImage, ControlKind::RadioButton, "Test image", {150, 84, 120, 18}, 0, 0, {}},
                {kIntegrationGroup, ControlKind::GroupBox, "Integration Time", {8, 120, 364, 56}, 0,
                    0, {}},
                {kIntegrationControl, ControlKind::Static, "|us", {16, 140, 348, 22}, 0, 0, {}},
            },
            std::vector<PageControl> {
                {description::DescId::TIMING_MODE, Kind::DropDown, kTimingMode, kTimingList,
                    kTimingGroup, {}, {}, 11021},
                {description::DescId::PATTERN, Kind::Radio, kImageSource, 0, kImageGroup, {},
                    {{kSensorImage, 0}, {kTestImage, 1}}, 0},
                {description::DescId::INTEG_TIME, Kind::Value, kIntegration, kIntegrationControl,
                    kIntegrationGroup, {}, {}, 0},
            }));
    // CSaveRestorePage brings its own template and rows, so it needs only the host and the driver.
    AddFamilyPage(std::make_unique<CSaveRestorePage>(Host(), *this));
}

// Each page index here must match the order in CreatePages. A keyword that is not listed reaches
// no page, so this family routes only these three Save/Restore keywords.
void CTestFamilyDriver::FillDescriptionTable()
{
    for (description::DescId id : {description::DescId::GAIN, description::DescId::OFFSET})
        AddDescription(id, Pages()[0].get());
    for (description::DescId id : {description::DescId::TIMING_MODE, description::DescId::PATTERN,
             description::DescId::INTEG_TIME})
        AddDescription(id, Pages()[1].get());
    for (description::DescId id : {description::DescId::SAVE_BANK,
             description::DescId::RESTORE_BANK, description::DescId::RESTORE_DEFAULT})
        AddDescription(id, Pages()[2].get());
}

void CTestFamilyDriver::FillCommandTables()
{
    // Slots of pages removed as empty hold nullptr: their codes show nothing.
    AddCommand(kGain, "G", Pages()[0].get());
    AddCommand(kOffset, "O", Pages()[0].get());
    AddCommand(kTimingMode, "M", Pages()[1].get());
    AddCommand(kImageSource, "T", Pages()[1].get());
    AddCommand(kIntegration, "I", Pages()[1].get());
    AddCommand(kName, "N", nullptr);
}

} // namespace camvoy::families::testing
