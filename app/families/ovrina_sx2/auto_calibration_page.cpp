/*
 * Lays out three start buttons and a read-only, multi-line result box for the calibrations the
 * camera runs by itself. The base page builds the controls and three keyword bindings from the
 * tables given to its constructor. PreparePage disables every button, and ApplyBinding enables a
 * binding's button again when the base page accepts that binding. A click on a button runs the
 * matching calibration through CCalibrationWait and leaves its text in the result box.
 */
#include "families/ovrina_sx2/auto_calibration_page.h"

#include "camvoy/ui/host.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

namespace camvoy::families::ovrina_sx2 {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;
using P = COvrinaSx2AutoCalibrationPage;

// Each keyword shows the page and makes its own button available.
const std::vector<int> kPageControls
    = {P::kStartWhiteBalance, P::kStartFpn, P::kStartPrnu, P::kResultBox};

} // namespace

COvrinaSx2AutoCalibrationPage::COvrinaSx2AutoCalibrationPage(
    ui::Host &host, COvrinaSx2Driver &driver)
    : CGenericFamilyPage(host, driver, kTemplateId, "Auto Calibration", 400, 236,
        {
            {kGroup, ControlKind::GroupBox, "Camera calibration", {8, 8, 384, 220}, 0, 0, {}},
            {kStartWhiteBalance, ControlKind::PushButton, "Start WB", {20, 30, 110, 26}, 0, 0, {}},
            {kStartFpn, ControlKind::PushButton, "Start FPN", {145, 30, 110, 26}, 0, 0, {}},
            {kStartPrnu, ControlKind::PushButton, "Start PRNU", {270, 30, 110, 26}, 0, 0, {}},
            {kResultBox, ControlKind::Edit, "", {20, 68, 360, 148},
                ui::style::kReadOnly | ui::style::kMultiLine, 0, {}},
        },
        {
            {DescId::AUTO_CALIB_WB, Kind::Shown, 0, kStartWhiteBalance, kGroup, kPageControls, {},
                0},
            {DescId::AUTO_CALIB_FPN, Kind::Shown, 0, kStartFpn, kGroup, kPageControls, {}, 0},
            {DescId::AUTO_CALIB_PRNU, Kind::Shown, 0, kStartPrnu, kGroup, kPageControls, {}, 0},
        })
    , camera_(driver)
{
}

void COvrinaSx2AutoCalibrationPage::PreparePage()
{
    // The base preparation runs first so that it cannot undo the disabling below; the result box
    // is the one control left enabled.
    CGenericFamilyPage::PreparePage();
    for (int id : kPageControls)
        EnableControl(id, id == kResultBox);
}

bool COvrinaSx2AutoCalibrationPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    // A binding the base page rejects leaves its button disabled; for the three bindings here,
    // dialogId is the button's id.
    if (!CGenericFamilyPage::ApplyBinding(binding, entry))
        return false;
    EnableControl(binding.dialogId, true);
    return true;
}

int COvrinaSx2AutoCalibrationPage::RunCalibration(CalibrationKind kind)
{
    // The wait cursor lasts until the run has ended. The result box gets the run's text whatever
    // the result, including a refused or cancelled run.
    ui::WaitCursor wait(GetHost());
    CCalibrationWait run(GetHost(), camera_, kind, timing_);
    const int result = run.Run();
    SetText(kResultBox, run.Text());
    return result;
}

void COvrinaSx2AutoCalibrationPage::OnCommand(int id, int code)
{
    // Only clicks start a calibration; other notifications, and clicks on other controls, go to
    // the base page.
    if (code != ui::cmd::kClicked) {
        CGenericFamilyPage::OnCommand(id, code);
        return;
    }
    switch (id) {
    case kStartWhiteBalance:
        RunCalibration(CalibrationKind::WhiteBalance);
        break;
    case kStartFpn:
        RunCalibration(CalibrationKind::Fpn);
        break;
    case kStartPrnu:
        RunCalibration(CalibrationKind::Prnu);
        break;
    default:
        CGenericFamilyPage::OnCommand(id, code);
    }
}

} // namespace camvoy::families::ovrina_sx2
