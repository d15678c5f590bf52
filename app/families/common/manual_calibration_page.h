// The manual calibration page in a family's page set: the calibration module's page, shown
// whole inside a family page so that the driver treats it like its other pages (tab order,
// description entries, removal when the description brings nothing for it).
#pragma once

#include "calibration/calibration_page.h"
#include "families/common/family_page.h"

namespace camvoy::families {

class CManualCalibrationPage : public CFamilyPage {
public:
    static constexpr int kTemplateId = calibration::CCalibrationPage::kTemplateId;
    // The area the calibration page fills.
    static constexpr int kCalibrationArea = 1300;

    // The driver is the page's calibration host; offset-only pages have no light side.
    CManualCalibrationPage(ui::Host &host, CFamilyDriver &driver,
        calibration::CCalibrationHost &calibrationHost, bool offsetOnly);

    calibration::CCalibrationPage &Calibration() { return calibration_; }

    // The PRNU entry shows the page, with its coefficient formats when it gives them.
    bool ApplyDescription(const description::CControlDescription &entry) override;
    // A family without description files keeps the page as it is.
    void KeepWithoutDescription() { MarkApplied(); }

protected:
    void OnInitDialog() override;

private:
    calibration::CCalibrationPage calibration_;
};

} // namespace camvoy::families
