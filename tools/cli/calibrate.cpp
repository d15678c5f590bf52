// `calibrate wb|fpn|prnu`: a calibration the camera runs by itself, started and watched as
// the Auto Calibration page does it (Ctrl-C asks the camera to stop), its outcome on
// standard output.
#include "verbs.h"

#include "families/ovrina_sx2/calibration_wait.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

#include <iostream>

namespace camvoy::cli {

namespace {

using families::ovrina_sx2::CalibrationKind;

std::optional<CalibrationKind> KindOf(const std::string &name)
{
    if (name == "wb")
        return CalibrationKind::WhiteBalance;
    if (name == "fpn")
        return CalibrationKind::Fpn;
    if (name == "prnu")
        return CalibrationKind::Prnu;
    return std::nullopt;
}

// The message's layout is the dialog's; a terminal reads it better without the blank lines
// and tabs.
std::string Tidy(const std::string &text)
{
    std::string tidy;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\t')
            c = ' ';
        if (c == '\n' && (tidy.empty() || tidy.back() == '\n'))
            continue;
        tidy += c;
    }
    while (!tidy.empty() && (tidy.back() == '\n' || tidy.back() == ' '))
        tidy.pop_back();
    return tidy;
}

} // namespace

int RunCalibrate(CliSession &session, const std::string &kindName)
{
    const std::optional<CalibrationKind> kind = KindOf(kindName);
    if (!kind) {
        std::cerr << "camvoy-cli: calibrate takes wb, fpn or prnu\n";
        return kExitUsage;
    }
    if (!session.Connect())
        return kExitNoConnection;
    auto *driver
        = dynamic_cast<families::ovrina_sx2::COvrinaSx2Driver *>(session.Session().Driver());
    if (driver == nullptr) {
        std::cerr << "camvoy-cli: this camera's family runs no calibrations of its own\n";
        return kExitLineFailed;
    }
    std::cout << Tidy(families::ovrina_sx2::CalibrationText(*kind, std::nullopt)) << std::endl;
    families::ovrina_sx2::CCalibrationWait run(session.Host(), *driver, *kind);
    const int result = run.Run();
    std::cout << Tidy(run.Text()) << std::endl;
    const bool completed = result == families::ovrina_sx2::kCalibrationDone
        || result == families::ovrina_sx2::kCalibrationTooHigh
        || result == families::ovrina_sx2::kCalibrationTooLow;
    return completed ? kExitOk : kExitLineFailed;
}

} // namespace camvoy::cli
