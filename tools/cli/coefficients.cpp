// `coefficients read FILE` and `coefficients send FILE`: the flat-field correction
// coefficients between the camera and a coefficient text file, through the family driver's
// calibration host, in the driver's own transfers (the same as the calibration page's
// "Read from Camera" and "Send to camera").
#include "verbs.h"

#include "calibration/calibration_host.h"
#include "calibration/coefficient_file.h"
#include "core/error_display.h"
#include "core/string_table.h"
#include "description/camera_description.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"

#include <iostream>
#include <vector>

namespace camvoy::cli {

namespace {

constexpr uint32_t kClampedWarning = 13014;

// The format the description's PRNU entry gives; 16-bit gains and offsets without one.
uint32_t DescribedFormat(const std::string &path)
{
    description::CCameraDescription described;
    uint32_t format = 0;
    if (!path.empty() && described.LoadDescription(path, description::DESC_LOAD_ALL) == 0)
        for (const description::CControlDescription &entry : described.Controls())
            if (entry.id == description::DescId::PRNU)
                format = calibration::FormatFromDescription(entry);
    described.Close();
    if (format != 0)
        return format;
    calibration::CoefficientFormat wide;
    wide.components = 1;
    wide.gainWidth = 16;
    wide.offsetWidth = 16;
    return wide.Word();
}

// The sensor's width, as the driver read it from the camera.
size_t SensorPixels(families::CFamilyDriver &driver)
{
    if (auto *x4 = dynamic_cast<families::ovrina_x4::COvrinaX4Driver *>(&driver))
        return x4->Geometry().width;
    if (auto *sx2 = dynamic_cast<families::ovrina_sx2::COvrinaSx2Driver *>(&driver))
        return sx2->SensorWidth();
    return 0;
}

int Fail(const std::string &message)
{
    std::cerr << "camvoy-cli: " << message << "\n";
    return kExitLineFailed;
}

} // namespace

int RunCoefficients(CliSession &session, const CoefficientOptions &options)
{
    if (!session.Connect())
        return kExitNoConnection;
    families::CFamilyDriver *driver = session.Session().Driver();
    auto *host = dynamic_cast<calibration::CCalibrationHost *>(driver);
    if (host == nullptr)
        return Fail("this camera's family keeps no correction coefficients");
    const size_t pixels = options.pixels != 0 ? options.pixels : SensorPixels(*driver);
    if (pixels == 0)
        return Fail("the camera did not say its width: give --pixels");
    const uint32_t format = DescribedFormat(session.Session().DescriptionPath());
    const uint32_t components
        = std::max(1u, calibration::CoefficientFormat::FromWord(format).components);
    std::vector<uint32_t> gains(pixels * components);
    std::vector<uint32_t> offsets(pixels * components);
    const calibration::CoefficientArrays set {
        gains.data(), offsets.data(), pixels, components, false};

    if (options.read) {
        if (const uint32_t code
            = host->ReadCoefficients(gains.data(), offsets.data(), pixels, format))
            return Fail(core::ErrorText(code));
        if (const uint32_t code = calibration::SaveCoefficientFile(options.file, set))
            return Fail(options.file + ": " + core::ErrorText(code));
        return kExitOk;
    }

    uint32_t gainMax = 0;
    uint32_t offsetMax = 0;
    host->GetCoefficientMaxima(format, gainMax, offsetMax);
    const calibration::LoadOutcome loaded
        = calibration::LoadCoefficientFile(options.file, set, gainMax, offsetMax);
    if (loaded.error != 0)
        return Fail(options.file + ": " + core::ErrorText(loaded.error));
    // A short file would send zeros for the pixels it lacks.
    if (loaded.pixels != pixels)
        return Fail(options.file + ": " + std::to_string(loaded.pixels) + " pixels, the camera has "
            + std::to_string(pixels));
    if (loaded.clamped)
        std::cerr << core::LoadString(kClampedWarning) << "\n";
    if (const uint32_t code = host->SendCoefficients(gains.data(), offsets.data(), pixels, format))
        return Fail(core::ErrorText(code));
    return kExitOk;
}

} // namespace camvoy::cli
