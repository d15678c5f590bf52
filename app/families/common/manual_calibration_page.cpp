/*
 * Shows the calibration module's page inside a family page. A custom area control sized to the
 * calibration page holds it as a child. A PRNU description entry marks the page as applied, which
 * keeps it in the sheet. The calibration page is initialised after the base page's own dialog
 * setup.
 */
#include "families/common/manual_calibration_page.h"

namespace camvoy::families {

CManualCalibrationPage::CManualCalibrationPage(ui::Host &host, CFamilyDriver &driver,
    calibration::CCalibrationHost &calibrationHost, bool offsetOnly)
    : CFamilyPage(host, driver, kTemplateId, "Manual Calibration", 400, 328)
    , calibration_(host, calibrationHost, offsetOnly)
{
    // The area sits at the page origin with the calibration page's own width and height, so the
    // child fills it exactly.
    AddControl({kCalibrationArea, ui::ControlKind::Custom, "",
        {0, 0, calibration_.Width(), calibration_.Height()}, 0, 0, {}});
    SetChild(kCalibrationArea, &calibration_);
    calibration_.SetParent(this, kCalibrationArea);
}

bool CManualCalibrationPage::ApplyDescription(const description::CControlDescription &entry)
{
    if (entry.id != description::DescId::PRNU)
        return false;
    // The keyword shows the page; its formats, when given, set the coefficients' widths.
    calibration_.ApplyDescription(entry);
    MarkApplied();
    return true;
}

void CManualCalibrationPage::OnInitDialog()
{
    // The base runs first and brackets PreparePage with the preparing flag. Only then does the
    // calibration page initialise.
    CFamilyPage::OnInitDialog();
    calibration_.Init();
}

} // namespace camvoy::families
