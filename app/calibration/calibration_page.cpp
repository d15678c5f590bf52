/*
 * Runs the manual flat-field calibration page. The owner sets the geometry and format, directly or
 * from a description, and these resize the gain and offset arrays. Refresh enables the buttons
 * from whether arrays exist, whether the raw files exist on disk and whether coefficients are
 * ready. Build runs the raw build as a host job on its own buffers, asks about warnings, shows the
 * statistics and only then adopts the result. Load, Read and Build set the ready flag that Save
 * and Send need; every family-specific step goes through the calibration host reference, which
 * must outlive the page.
 */
#include "calibration/calibration_page.h"

#include "calibration/calibration_dialogs.h"
#include "camvoy/ui/host.h"
#include "core/error_display.h"
#include "core/message_format.h"
#include "core/string_table.h"

#include <charconv>
#include <sys/stat.h>

namespace camvoy::calibration {

namespace {

using ui::ControlKind;

constexpr uint32_t kReady = 10005;
constexpr uint32_t kNotReady = 10006;
constexpr uint32_t kComponentsText = 10007;
constexpr uint32_t kWarningCaption = 10012;
constexpr uint32_t kCancelled = 1223;
constexpr const char *kTextFilter = "Text Files (*.txt)|*.txt|All Files(*.*)|*.*||";

// The questions a build's warning flags raise, in the order they are asked.
constexpr struct {
    int32_t flags;
    uint32_t question;
} kWarningQuestions[] = {
    {CP_FFC_DARK_STUCK_AT_ZERO, 12003},
    {CP_FFC_LIGHT_SATURATED, 12004},
    {CP_FFC_LIGHT_BELOW_DARK, 12005},
    {CP_FFC_GAIN_CLAMPED | CP_FFC_OFFSET_CLAMPED, 13014},
};

} // namespace

CCalibrationPage::CCalibrationPage(
    ui::Host &host, CCalibrationHost &calibrationHost, bool offsetOnly)
    : Page(host, kTemplateId, "Manual Calibration", 400, 328)
    , calibrationHost_(calibrationHost)
    , offsetOnly_(offsetOnly)
{
    // The controls are added at construction so they exist before OnInitDialog fills them.
    BuildTemplate();
}

void CCalibrationPage::BuildTemplate()
{
    AddControl({kDarkGroup, ControlKind::GroupBox, "Dark file", {8, 8, 384, 50}, 0, 0, {}});
    AddControl({kDarkSelect, ControlKind::PushButton, "Select", {18, 26, 64, 24}, 0, 0, {}});
    AddControl({kDarkPath, ControlKind::Edit, "", {88, 27, 294, 22}, ui::style::kReadOnly, 0, {}});
    AddControl({kLightGroup, ControlKind::GroupBox, "Light file", {8, 64, 384, 50}, 0, 0, {}});
    AddControl({kLightSelect, ControlKind::PushButton, "Select", {18, 82, 64, 24}, 0, 0, {}});
    AddControl({kLightPath, ControlKind::Edit, "", {88, 83, 294, 22}, ui::style::kReadOnly, 0, {}});
    AddControl(
        {kCoefficientGroup, ControlKind::GroupBox, "Coefficients", {8, 120, 384, 200}, 0, 0, {}});
    AddControl({kBuild, ControlKind::PushButton, "Build", {18, 140, 120, 24}, 0, 0, {}});
    AddControl({kLoad, ControlKind::PushButton, "Load from file", {18, 170, 120, 24}, 0, 0, {}});
    AddControl({kSave, ControlKind::PushButton, "Save to file", {18, 200, 120, 24}, 0, 0, {}});
    AddControl({kSend, ControlKind::PushButton, "Send to camera", {18, 230, 120, 24}, 0, 0, {}});
    AddControl({kRead, ControlKind::PushButton, "Read from Camera", {18, 260, 120, 24}, 0, 0, {}});
    AddControl({kStatus, ControlKind::Static, "", {18, 294, 200, 16}, 0, 0, {}});
    AddControl({0, ControlKind::Static, "Width :", {156, 144, 50, 16}, 0, 0, {}});
    AddControl({kWidth, ControlKind::Static, "", {210, 144, 60, 16}, 0, 0, {}});
    AddControl({0, ControlKind::Static, "Lines :", {156, 164, 50, 16}, 0, 0, {}});
    AddControl({kLines, ControlKind::Static, "", {210, 164, 60, 16}, 0, 0, {}});
    AddControl({kComponents, ControlKind::Static, "", {156, 184, 200, 16}, 0, 0, {}});
    AddControl({kPicture, ControlKind::Picture, "", {276, 200, 106, 106}, 0, 0, {}});
}

void CCalibrationPage::OnInitDialog()
{
    SetPicture(kPicture, "calibration");
    // Offset-only mode hides the light file controls and the picture; only the dark file can feed
    // a build.
    for (int id : {kLightSelect, kLightPath, kLightGroup, kPicture})
        Show(id, !offsetOnly_);
    SetText(kDarkPath, dark_.path);
    SetText(kLightPath, light_.path);
    Refresh();
}

uint16_t CCalibrationPage::Components() const
{
    // The component count is the four-bit field of the format word. It is 0 until a format is set,
    // which keeps the arrays empty.
    return static_cast<uint16_t>(CoefficientFormat::FromWord(formatWord_).components);
}

void CCalibrationPage::SetGeometry(uint32_t width, uint32_t lines, uint16_t bits)
{
    width_ = width;
    lines_ = lines;
    bits_ = bits;
    // Both raw files default to the processing depth, so the raw-file dialog checks the layout
    // with these bits.
    dark_.bits = bits;
    light_.bits = bits;
    Reallocate();
}

void CCalibrationPage::SetFormat(uint32_t formatWord)
{
    formatWord_ = formatWord;
    dark_.components = Components();
    light_.components = Components();
    Reallocate();
}

bool CCalibrationPage::ApplyDescription(const description::CControlDescription &entry)
{
    const uint32_t format = FormatFromDescription(entry);
    if (format != 0)
        SetFormat(format);
    return format != 0;
}

// The arrays follow the number of coefficients; their old content is gone with them.
void CCalibrationPage::Reallocate()
{
    // Example: width 2048, one line and one component give 2048 values per array. With width 0 or
    // no format the count is 0 and every coefficient button stays disabled.
    const size_t count = PixelCount() * Components();
    // Arrays are replaced only when the size changes, so a geometry update with the same total
    // keeps the coefficients and the ready flag.
    if (count != offsets_.size()) {
        gains_.assign(count, 0);
        offsets_.assign(count, 0);
        ready_ = false;
    }
    // Refresh touches controls, so it waits until the page is initialised; OnInitDialog refreshes
    // then.
    if (IsInitialised())
        Refresh();
}

void CCalibrationPage::SelectDarkFile(const RawFileSelection &file)
{
    dark_ = file;
    SetText(kDarkPath, dark_.path);
    Refresh();
}

void CCalibrationPage::SelectLightFile(const RawFileSelection &file)
{
    light_ = file;
    SetText(kLightPath, light_.path);
    Refresh();
}

bool CCalibrationPage::FilePresent(const RawFileSelection &file) const
{
    struct stat status { };
    // Existence is checked with stat on each Refresh, so a file removed after selection disables
    // Build at the next refresh.
    return !file.path.empty() && ::stat(file.path.c_str(), &status) == 0;
}

void CCalibrationPage::Refresh()
{
    const bool lightPresent = !offsetOnly_ && FilePresent(light_);
    // Build needs arrays and at least one present file; the light file counts only outside
    // offset-only mode.
    Enable(kBuild, HasArrays() && (lightPresent || FilePresent(dark_)));
    // Save and Send need coefficients from a build, load or read made since the arrays were last
    // resized.
    Enable(kSave, HasArrays() && ready_);
    Enable(kSend, HasArrays() && ready_);
    Enable(kLoad, HasArrays());
    Enable(kRead, HasArrays());
    SetText(kStatus, core::LoadString(ready_ ? kReady : kNotReady));
    SetText(kComponents, core::FormatString(kComponentsText, {int64_t {Components()}}));
    SetInt(kWidth, width_);
    SetInt(kLines, lines_);
}

void CCalibrationPage::OnCommand(int id, int code)
{
    // Only button clicks are acted on.
    if (code != ui::cmd::kClicked)
        return;
    switch (id) {
    case kDarkSelect:
        ChooseRawFile(dark_, kDarkPath);
        break;
    case kLightSelect:
        ChooseRawFile(light_, kLightPath);
        break;
    case kBuild:
        Build();
        break;
    case kLoad:
        LoadFromFile();
        break;
    case kSave:
        SaveToFile();
        break;
    case kSend:
        SendToCamera();
        break;
    case kRead:
        ReadFromCamera();
        break;
    default:
        break;
    }
}

void CCalibrationPage::ChooseRawFile(RawFileSelection &file, int pathEdit)
{
    // The dialog opens on the current selection and this page's geometry; Cancel leaves the
    // selection untouched.
    CRawFileDialog dialog(
        GetHost(), file, width_, lines_, Components(), calibrationHost_.IsInterpolatedSource());
    if (GetHost().RunModal(dialog) != ui::kIdOk)
        return;
    file = dialog.Selection();
    SetText(pathEdit, file.path);
    Refresh();
}

// Every question the flags raise is asked; any No ends the build.
bool CCalibrationPage::ConfirmWarnings(int32_t warnings)
{
    bool goOn = true;
    for (const auto &warning : kWarningQuestions) {
        if ((warnings & warning.flags) == 0)
            continue;
        const int answer = GetHost().MessageBox(core::LoadString(warning.question),
            core::LoadString(kWarningCaption), ui::mb::kYesNo | ui::mb::kIconWarning);
        goOn = goOn && answer == ui::kIdYes;
    }
    return goOn;
}

void CCalibrationPage::Build()
{
    BuildRequest request;
    request.width = width_;
    request.lines = lines_;
    request.processingBits = bits_;
    request.formatWord = formatWord_;
    // An empty path means no file, so that side of the request stays unset. A light file is never
    // passed in offset-only mode.
    if (!dark_.path.empty())
        request.dark = dark_;
    if (!offsetOnly_ && !light_.path.empty())
        request.light = light_;

    // The build works on its own buffers: a failed or cancelled build leaves the page's
    // coefficients as they were.
    BuildResult result;
    uint32_t error = 0;
    ui::Job job;
    job.caption = "Building coefficients";
    job.work
        = [&](ui::JobControl &control) { error = BuildCoefficients(request, result, &control); };
    // A job cancelled through the host, or a build returning the cancelled code, ends here without
    // any message.
    if (GetHost().RunJob(job) == ui::JobOutcome::Cancelled || error == kCancelled)
        return;
    if (error != 0) {
        core::ShowError(GetHost(), error);
        return;
    }
    // Declining a warning drops the new result and marks the coefficients not ready, although the
    // arrays keep their old values.
    if (!ConfirmWarnings(result.warnings)) {
        ready_ = false;
        Refresh();
        return;
    }
    // The statistics are kept only once the warnings are accepted, so LastStatistics reflects the
    // last build that got this far.
    statistics_ = result.statistics;
    CAdjustmentDialog adjustment(GetHost(), result.statistics, offsetOnly_);
    GetHost().RunModal(adjustment);

    // A result array is adopted only when its size equals the page's array. An empty one, such as
    // gains in offset-only mode, leaves the page's array as it was.
    if (!result.gains.empty() && result.gains.size() == gains_.size())
        gains_ = std::move(result.gains);
    if (!result.offsets.empty() && result.offsets.size() == offsets_.size())
        offsets_ = std::move(result.offsets);
    // The count passed is the number of offsets, which after Reallocate equals pixels times
    // components.
    calibrationHost_.OnCoefficientsBuilt(
        offsets_.size(), gains_.data(), offsets_.data(), formatWord_);
    ready_ = true;
    Refresh();
}

void CCalibrationPage::LoadFromFile()
{
    ui::FileDialogRequest request;
    request.filter = kTextFilter;
    request.defaultExtension = "txt";
    request.mustExist = true;
    const std::optional<std::string> path = GetHost().FileDialog(request);
    if (!path)
        return;
    // The page's arrays are filled in place. With the default loader, a file that fails part way
    // leaves the earlier pixels already replaced.
    const uint32_t error = calibrationHost_.LoadCoefficients(
        *path, gains_.data(), offsets_.data(), formatWord_, PixelCount(), offsetOnly_, GetHost());
    if (error != 0)
        core::ShowError(GetHost(), error);
    else
        ready_ = true;
    Refresh();
}

void CCalibrationPage::SaveToFile()
{
    ui::FileDialogRequest request;
    request.save = true;
    request.filter = kTextFilter;
    request.defaultExtension = "txt";
    request.overwritePrompt = true;
    const std::optional<std::string> path = GetHost().FileDialog(request);
    if (!path)
        return;
    // Saving changes neither the ready flag nor the buttons.
    if (const uint32_t error = calibrationHost_.SaveCoefficients(
            *path, gains_.data(), offsets_.data(), formatWord_, PixelCount(), offsetOnly_))
        core::ShowError(GetHost(), error);
}

void CCalibrationPage::SendToCamera()
{
    // Sending neither changes the ready flag nor refreshes; an error is only shown.
    if (const uint32_t error = calibrationHost_.SendCoefficients(
            gains_.data(), offsets_.data(), PixelCount(), formatWord_))
        core::ShowError(GetHost(), error);
}

void CCalibrationPage::ReadFromCamera()
{
    const uint32_t error = calibrationHost_.ReadCoefficients(
        gains_.data(), offsets_.data(), PixelCount(), formatWord_);
    if (error != 0)
        core::ShowError(GetHost(), error);
    else
        ready_ = true;
    Refresh();
}

} // namespace camvoy::calibration
