// The Auto Calibration page: white balance, FPN and PRNU calibrations that the camera runs
// by itself, each started with its button and watched until it ends; the outcome stays in
// the result box.
#pragma once

#include "families/common/generic_family_page.h"
#include "families/ovrina_sx2/calibration_wait.h"

namespace camvoy::families::ovrina_sx2 {

class COvrinaSx2AutoCalibrationPage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 173;
    static constexpr int kStartWhiteBalance = 1073;
    static constexpr int kStartFpn = 1074;
    static constexpr int kStartPrnu = 1075;
    static constexpr int kGroup = 1076;
    static constexpr int kResultBox = 1236;

    COvrinaSx2AutoCalibrationPage(ui::Host &host, COvrinaSx2Driver &driver);

    // Runs one calibration as its button does; the result.
    int RunCalibration(CalibrationKind kind);
    // Tests watch a simulated camera with shorter intervals.
    void SetTiming(CalibrationTiming timing) { timing_ = timing; }

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnCommand(int id, int code) override;

private:
    COvrinaSx2Driver &camera_;
    CalibrationTiming timing_;
};

} // namespace camvoy::families::ovrina_sx2
