// The Look up table page: the camera's embedded gamma generation, and the table itself read
// from the camera, sent to it, loaded from and saved to text files.
#include "families/pyral/pyral_driver.h"
#include "families/pyral/pyral_pages.h"

#include "camvoy/ui/host.h"
#include "core/error_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace camvoy::families::pyral {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;

// Gamma = index / 8.
constexpr double kGammaStep = 0.125;
// File dialog filter used by both LoadTable and SaveTable, so only text files are offered.
constexpr const char *kTableFilter = "*.txt|*.txt||";

} // namespace

// Lays out the ten controls of the page and two bindings: the gamma keyword is shown in the edit,
// with the spin and Generate as its companions, and goes to the camera only through Generate; the
// LUT enable keyword drives the check box and lists the curve and the four table buttons as its
// companions.
CPyralLutPage::CPyralLutPage(ui::Host &host, CFamilyDriver &driver)
    : CPyralPage(host, driver, kTemplateId, "Look up table", 400, 300,
        {
            {kEnableCheck, ControlKind::CheckBox, "LUT correction enable", {16, 8, 200, 18}, 0, 0,
                {}},
            {kGammaGroup, ControlKind::GroupBox, "Embedded gamma generation", {8, 32, 384, 50}, 0,
                0, {}},
            {kGammaEdit, ControlKind::Edit, "1.000", {16, 52, 80, 22}, 0, 0, {}},
            {kGammaSpin, ControlKind::Spin, "", {96, 52, 16, 22}, 0, kGammaEdit, {}},
            {kGenerate, ControlKind::PushButton, "Generate", {128, 50, 100, 26}, 0, 0, {}},
            {kCurve, ControlKind::Custom, "", {8, 90, 260, 200}, 0, 0, "Curve"},
            {kReadButton, ControlKind::PushButton, "Read from Camera", {276, 90, 116, 26}, 0, 0,
                {}},
            {kSendButton, ControlKind::PushButton, "Send to camera", {276, 122, 116, 26}, 0, 0, {}},
            {kLoadButton, ControlKind::PushButton, "Load from file", {276, 154, 116, 26}, 0, 0, {}},
            {kSaveButton, ControlKind::PushButton, "Save to file", {276, 186, 116, 26}, 0, 0, {}},
        },
        {
            // A typed gamma goes out with "Generate".
            {DescId::GAMMA, Kind::Shown, 0, kGammaEdit, kGammaGroup, {kGammaSpin, kGenerate}, {}, 0,
                kGenerate},
            {DescId::ENABLE_LOOK_UP_TABLE, Kind::Shown, control::kEnableLut, kEnableCheck, 0,
                {kCurve, kReadButton, kSendButton, kLoadButton, kSaveButton}, {}, 0, 0},
        })
{
}

// Generation starts disabled until the enable box is checked (CheckChanged). Send and Save stay
// disabled until a table has been read or loaded (MarkReady), so an unread identity table is never
// sent or saved.
void CPyralLutPage::PreparePage()
{
    CPyralPage::PreparePage();
    EnableGeneration(false);
    EnableControl(kSendButton, false);
    EnableControl(kSaveButton, false);
}

// The curve control draws its items' data: entry i over i.
void CPyralLutPage::ShowCurve()
{
    // One item per entry, in index order, carrying the entry's value as its data; the item's
    // position supplies the index the curve draws it over.
    std::vector<ui::ListItem> points;
    points.reserve(table_.Size());
    for (const uint32_t entry : table_.Entries())
        points.push_back({{}, entry});
    SetItems(kCurve, std::move(points));
}

// The driver calls this from Open with the camera's LUT length. The table becomes the identity
// table and counts as not ready, so Send and Save are disabled again until MarkReady. A length of
// 0 leaves an empty table, which ReadTable then refuses to read.
void CPyralLutPage::ResetTable(size_t entries)
{
    table_.Reset(entries);
    ShowCurve();
    tableReady_ = false;
    EnableControl(kSendButton, false);
    EnableControl(kSaveButton, false);
}

// The description may give its range in either order, so the bounds are sorted before use. Without
// a range the earlier bounds stay. The current index is clamped into the new bounds so the edit
// never shows a gamma outside them. The entry then goes on to the base class like every other
// keyword.
bool CPyralLutPage::ApplyDescription(const description::CControlDescription &entry)
{
    if (entry.id == DescId::GAMMA) {
        if (const description::CValueRange *range = entry.Range()) {
            gammaMin_ = std::min(range->Min, range->Max);
            gammaMax_ = std::max(range->Min, range->Max);
        }
        SetRange(kGammaSpin, gammaMin_, gammaMax_);
        gammaIndex_ = std::clamp(gammaIndex_, gammaMin_, gammaMax_);
        ShowGamma();
    }
    return CPyralPage::ApplyDescription(entry);
}

// The index is shown as a gamma with three decimals, e.g. index 10 shows "1.250", and the spin is
// moved to the same index so both controls agree.
void CPyralLutPage::ShowGamma()
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", gammaIndex_ * kGammaStep);
    SetText(kGammaEdit, text);
    SetPosition(kGammaSpin, gammaIndex_);
}

void CPyralLutPage::TypeGamma(const std::string &text)
{
    char *end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        value = gammaIndex_ * kGammaStep; // not a number: the edit shows the gamma again
    value = std::clamp(value, gammaMin_ * kGammaStep, gammaMax_ * kGammaStep);
    gammaIndex_ = static_cast<int>(value / kGammaStep);
    ShowGamma();
}

// Edit, spin and Generate are switched together, so a gamma can only be typed when it can also be
// sent.
void CPyralLutPage::EnableGeneration(bool enable)
{
    EnableControl(kGammaEdit, enable);
    EnableControl(kGammaSpin, enable);
    EnableControl(kGenerate, enable);
}

// Only the LUT enable box affects generation; any other check box binding is ignored here.
void CPyralLutPage::CheckChanged(const PageControl &binding, bool checked)
{
    if (binding.controlId == control::kEnableLut)
        EnableGeneration(checked);
}

// The camera's gamma register value arrives as an index and is clamped to the described range
// before display. All other controls go to the base class.
bool CPyralLutPage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (controlId == control::kGamma) {
        gammaIndex_ = std::clamp(value, gammaMin_, gammaMax_);
        ShowGamma();
        return true;
    }
    return CPyralPage::ShowControlValue(controlId, value);
}

// A typed gamma is only taken when the edit loses focus, not on each keystroke. Send ignores
// SendLut's result because the driver already shows any error itself. Commands not handled here
// fall through to the base page.
void CPyralLutPage::OnCommand(int id, int code)
{
    if (id == kGammaEdit && code == ui::cmd::kKillFocus) {
        TypeGamma(Text(kGammaEdit));
        return;
    }
    if (code == ui::cmd::kClicked) {
        switch (id) {
        case kGenerate:
            Generate();
            return;
        case kReadButton:
            ReadTable();
            return;
        case kSendButton:
            Pyral().SendLut(table_.Entries().data(), table_.Size());
            return;
        case kLoadButton:
            LoadTable();
            return;
        case kSaveButton:
            SaveTable();
            return;
        default:
            break;
        }
    }
    CPyralPage::OnCommand(id, code);
}

// Only the thumb position moves the gamma; other scroll codes leave it unchanged.
void CPyralLutPage::OnScroll(int id, ui::ScrollCode code, int position)
{
    if (id == kGammaSpin && code == ui::ScrollCode::ThumbPosition) {
        gammaIndex_ = std::clamp(position, gammaMin_, gammaMax_);
        ShowGamma();
    }
}

// Writes the current index to the camera, waits until the camera's status reports that table
// generation has ended, and then reads the generated table back. A failed write stops here, and a
// cancelled wait leaves the table as it was.
void CPyralLutPage::Generate()
{
    if (!Driver().SetControl(control::kGamma, gammaIndex_))
        return;
    if (Pyral().WaitForLutGeneration())
        ReadTable();
}

// An empty table means the camera's register map has no LUT to read into. Entries are written
// straight into table_ as each chunk arrives. ReadLut returns nonzero on success and has already
// shown any error, so a failed read only skips MarkReady.
void CPyralLutPage::ReadTable()
{
    if (table_.Size() == 0)
        return;
    if (Pyral().ReadLut(table_.Entries().data(), table_.Size()) != 0)
        MarkReady();
}

// Redraws the curve and enables Send and Save. This is the only path that makes a table ready.
void CPyralLutPage::MarkReady()
{
    ShowCurve();
    tableReady_ = true;
    EnableControl(kSendButton, true);
    EnableControl(kSaveButton, true);
}

// A cancelled dialog changes nothing. Any nonzero load result, including the clamped-values code,
// is shown as a message.
void CPyralLutPage::LoadTable()
{
    ui::FileDialogRequest request;
    request.filter = kTableFilter;
    request.mustExist = true;
    const std::optional<std::string> path = GetHost().FileDialog(request);
    if (!path)
        return;
    const uint32_t result = LoadTableFile(*path);
    if (result != 0)
        core::ShowError(GetHost(), result);
}

// A load that clamped values still counts as a usable table and enables Send and Save. Its code is
// still returned, so LoadTable reports the clamping.
uint32_t CPyralLutPage::LoadTableFile(const std::string &path)
{
    const uint32_t result = table_.Load(path);
    if (result == 0 || result == kLutValuesClamped)
        MarkReady();
    else
        ShowCurve(); // the lines read before the fault stay in the table
    return result;
}

// The Save button is only enabled after MarkReady. The dialog adds ".txt" when no extension is
// typed and asks before overwriting a file.
void CPyralLutPage::SaveTable()
{
    ui::FileDialogRequest request;
    request.save = true;
    request.filter = kTableFilter;
    request.defaultExtension = "txt";
    request.overwritePrompt = true;
    const std::optional<std::string> path = GetHost().FileDialog(request);
    if (!path)
        return;
    if (const uint32_t error = table_.Save(*path))
        core::ShowError(GetHost(), error);
}

} // namespace camvoy::families::pyral
