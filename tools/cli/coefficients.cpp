// `coefficients read FILE` and `coefficients send FILE`: the flat-field correction
// coefficients between the camera and a coefficient text file, through the family driver's
// calibration host, in the driver's own transfers (the same as the calibration page's
// "Read from Camera" and "Send to camera"). `coefficients build FILE` builds them from raw
// image files through the family's manual calibration page and saves them.
#include "verbs.h"

#include "calibration/calibration_host.h"
#include "calibration/coefficient_file.h"
#include "core/error_display.h"
#include "core/string_table.h"
#include "description/camera_description.h"
#include "families/common/family_driver.h"
#include "families/common/manual_calibration_page.h"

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

int Fail(const std::string &message)
{
    std::cerr << "camvoy-cli: " << message << "\n";
    return kExitLineFailed;
}

// The family's manual calibration page, when its pages have one.
calibration::CCalibrationPage *CalibrationPageOf(CliSession &session)
{
    ui::PropertySheet &sheet = session.Sheet();
    for (int index = 0; index < sheet.PageCount(); ++index)
        if (auto *page = dynamic_cast<families::CManualCalibrationPage *>(sheet.GetPage(index)))
            return &page->Calibration();
    return nullptr;
}

// The page's build from the raw files, its questions answered as --yes / --no say, and the
// result saved as the page's "Save to file" saves it.
int BuildCoefficients(CliSession &session, const CoefficientOptions &options)
{
    calibration::CCalibrationPage *page = CalibrationPageOf(session);
    if (page == nullptr)
        return Fail("this camera's pages have no manual calibration page");
    if (options.dark.empty() && (options.light.empty() || page->OffsetOnly()))
        return Fail(page->OffsetOnly() ? "give the dark file (--dark)"
                                       : "give a dark or a light file (--dark, --light)");
    const auto components = static_cast<uint16_t>(
        calibration::CoefficientFormat::FromWord(page->FormatWord()).components);
    page->SelectDarkFile({options.dark, components, options.bits, options.headerSize});
    page->SelectLightFile({options.light, components, options.bits, options.headerSize});
    page->Build();
    if (!page->CoefficientsReady())
        return Fail("no coefficients were built");
    const tFFCOut &statistics = page->LastStatistics();
    std::cout << "Coeff A (response): max " << statistics.responseMax << ", average "
              << statistics.responseMean << ", min " << statistics.responseMin << "\n"
              << "Coeff B (dark): max " << statistics.validDarkMax << ", average "
              << statistics.validDarkMean << ", min " << statistics.validDarkMin << "\n";
    auto *host = dynamic_cast<calibration::CCalibrationHost *>(session.Session().Driver());
    if (const uint32_t code = host->SaveCoefficients(options.file, page->Gains().data(),
            page->Offsets().data(), page->FormatWord(), page->PixelCount(), page->OffsetOnly()))
        return Fail(options.file + ": " + core::ErrorText(code));
    return kExitOk;
}

} // namespace

int RunCoefficients(CliSession &session, const CoefficientOptions &options)
{
    if (!session.Connect())
        return kExitNoConnection;
    if (options.build)
        return BuildCoefficients(session, options);
    families::CFamilyDriver *driver = session.Session().Driver();
    auto *host = dynamic_cast<calibration::CCalibrationHost *>(driver);
    if (host == nullptr)
        return Fail("this camera's family keeps no correction coefficients");
    // The manual calibration page knows the sensor's width and the coefficients' format as
    // the driver set them up.
    const calibration::CCalibrationPage *page = CalibrationPageOf(session);
    const size_t pixels = options.pixels != 0 ? options.pixels
        : page != nullptr                     ? page->PixelCount()
                                              : 0;
    if (pixels == 0)
        return Fail("the camera did not say its width: give --pixels");
    const uint32_t format = page != nullptr && page->FormatWord() != 0
        ? page->FormatWord()
        : DescribedFormat(session.Session().DescriptionPath());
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
