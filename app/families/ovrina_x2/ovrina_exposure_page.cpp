#include "families/ovrina_x2/ovrina_exposure_page.h"

namespace camvoy::families::ovrina_x2 {

using ui::ControlKind;
using Kind = PageControl::Kind;

COvrinaExposurePage::COvrinaExposurePage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Exposure", 400, 130,
        {
            {kTimingGroup, ControlKind::GroupBox, "Timing mode", {8, 8, 384, 50}, 0, 0, {}},
            {kTimingList, ControlKind::DropDownList, "", {16, 26, 260, 22}, 0, 0, {}},
            {kIntegrationGroup, ControlKind::GroupBox, "Integration Time", {8, 64, 384, 56}, 0, 0,
                {}},
            {kIntegrationControl, ControlKind::Static, "|µs", {16, 86, 368, 22}, 0, 0, {}},
        },
        {
            {description::DescId::TIMING_MODE, Kind::DropDown, kTimingMode, kTimingList,
                kTimingGroup, {}, {}, 11021},
            {description::DescId::INTEG_TIME, Kind::Value, kIntegration, kIntegrationControl,
                kIntegrationGroup, {}, {}, 11015},
        })
{
}

} // namespace camvoy::families::ovrina_x2
