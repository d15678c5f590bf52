/*
 * Implements the three SELKANA pages on top of CPlainRangePage. Each page passes the base class a
 * control template and bindings from description keywords to its controls, and overrides only
 * where the family differs. The setup page keeps up to kStripSlots masked strips in starts_ and
 * stops_. It reads them from edits, spins or camera text, spaces them in Normalise, and sends the
 * count and the strip text in an order that keeps the camera's count no smaller than the strips it
 * holds. The gain page exchanges the gain as decimal or hexadecimal text, as chosen by the
 * description's Format attribute. The exposure page enables the colour integration times only in
 * three-shot colour mode.
 */
#include "families/selkana/selkana_pages.h"

#include "controls/value_control.h"
#include "families/common/family_driver.h"
#include "families/selkana/selkana_driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

namespace camvoy::families::selkana {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;

// Colours are given as 0x00BBGGRR.
constexpr ui::Rgb Colour(uint32_t bgr)
{
    // The low byte becomes the first component, the next byte the second and the third byte the
    // last; the top byte is ignored. For example, 0x00332211 gives 0x11, 0x22, 0x33 in that order.
    return {static_cast<uint8_t>(bgr & 0xFF), static_cast<uint8_t>((bgr >> 8) & 0xFF),
        static_cast<uint8_t>((bgr >> 16) & 0xFF)};
}

constexpr uint32_t kPlainSlider = 0xFFECDC;
constexpr uint32_t kRedFace = 0xC4C4FF;
constexpr uint32_t kRedSlider = 0x6432FF;
constexpr uint32_t kGreenFace = 0xA3D0B4;
constexpr uint32_t kGreenSlider = 0x32AF64;
constexpr uint32_t kBlueFace = 0xFFD4C4;
constexpr uint32_t kBlueSlider = 0xFF4B4B;

void Paint(CFamilyPage &page, int id, uint32_t face, uint32_t slider)
{
    // Does nothing when the page has no value control for the id.
    if (controls::CValueControl *control = page.ValueControl(id)) {
        control->SetSliderBackColor(Colour(face));
        control->SetSliderColor(Colour(slider));
    }
}

// A decimal number with an optional sign, the whole text; nullopt otherwise.
std::optional<int> Decimal(std::string_view text)
{
    // A leading '+' is dropped because from_chars rejects it. Text that is empty, or that does not
    // start with a digit or '-', gives nullopt.
    int value = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// The setup page's template.
std::vector<ui::ControlTemplate> SetupControls()
{
    using S = CSelkanaSetupPage;
    // The first ten rows are fixed; the loop below appends one row of controls per strip slot.
    std::vector<ui::ControlTemplate> controls {
        {S::kBinningGroup, ControlKind::GroupBox, "Binning", {8, 8, 186, 50}, 0, 0, {}},
        {S::kBinningList, ControlKind::DropDownList, "", {16, 26, 170, 22}, 0, 0, {}},
        {S::kImageSourceGroup, ControlKind::GroupBox, "Image Source", {204, 8, 188, 50}, 0, 0, {}},
        {S::kImageSourceList, ControlKind::DropDownList, "", {212, 26, 172, 22}, 0, 0, {}},
        {S::kAntiBloomingGroup, ControlKind::GroupBox, "Anti-Blooming control", {8, 64, 384, 44}, 0,
            0, {}},
        {S::kAntiBloomingCheck, ControlKind::CheckBox, "Active", {16, 82, 120, 18}, 0, 0, {}},
        {S::kRoiGroup, ControlKind::GroupBox, "ROI", {8, 114, 384, 204}, 0, 0, {}},
        {S::kCountCaption, ControlKind::Static, "Number of strips to mask :", {16, 136, 170, 20}, 0,
            0, {}},
        {S::kCountEdit, ControlKind::Edit, "0", {190, 134, 50, 22}, ui::style::kNumber, 0, {}},
        {S::kCountSpin, ControlKind::Spin, "", {240, 134, 16, 22}, ui::style::kSetBuddyInt,
            S::kCountEdit, {}},
    };
    // Strip rows are 30 units apart starting at y = 166, so strip 3 sits at 226. Each row holds a
    // caption, a start edit with its spin, and a stop edit with its spin.
    for (int strip = 1; strip <= S::kStripSlots; ++strip) {
        const int y = 166 + (strip - 1) * 30;
        controls.push_back({S::StripCaption(strip), ControlKind::Static,
            "Strip n°" + std::to_string(strip), {16, y + 2, 70, 20}, 0, 0, {}});
        controls.push_back(
            {S::StartEdit(strip), ControlKind::Edit, "0", {90, y, 70, 22}, 0, 0, {}});
        controls.push_back({S::StartSpin(strip), ControlKind::Spin, "", {160, y, 16, 22}, 0,
            S::StartEdit(strip), {}});
        controls.push_back(
            {S::StopEdit(strip), ControlKind::Edit, "0", {190, y, 70, 22}, 0, 0, {}});
        controls.push_back({S::StopSpin(strip), ControlKind::Spin, "", {260, y, 16, 22}, 0,
            S::StopEdit(strip), {}});
    }
    return controls;
}

// Lists the controls that are shown or hidden along with the ROI group. kCountEdit is the
// binding's own control, so it is left out here.
std::vector<int> RoiMembers()
{
    using S = CSelkanaSetupPage;
    std::vector<int> ids {S::kCountCaption, S::kCountSpin};
    for (int strip = 1; strip <= S::kStripSlots; ++strip)
        ids.insert(ids.end(),
            {S::StripCaption(strip), S::StartEdit(strip), S::StartSpin(strip), S::StopEdit(strip),
                S::StopSpin(strip)});
    return ids;
}

} // namespace

// --- Setup -------------------------------------------------------------------------------

CSelkanaSetupPage::CSelkanaSetupPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Setup", 400, 326, SetupControls(),
        {
            {DescId::BINNING, Kind::DropDown, kBinning, kBinningList, kBinningGroup, {}, {}, 0},
            {DescId::PATTERN, Kind::DropDown, kImageSource, kImageSourceList, kImageSourceGroup, {},
                {}, 0},
            {DescId::ANTI_BLOOMING, Kind::Shown, 0, kAntiBloomingCheck, kAntiBloomingGroup, {}, {},
                0},
            // The strips have handlers of their own; the binding only shows them.
            {DescId::ROI, Kind::Shown, 0, kCountEdit, kRoiGroup, RoiMembers(), {}, 0},
        })
{
}

void CSelkanaSetupPage::PreparePage()
{
    CPlainRangePage::PreparePage();
    // Tooltips and the count spin's range are set after the base class prepares the page. Only the
    // strips within the current count are left enabled.
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        AddToolTip(StartEdit(strip), 11019);
        AddToolTip(StopEdit(strip), 11020);
    }
    SetRange(kCountSpin, 0, kStripSlots);
    EnableStrips();
}

bool CSelkanaSetupPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    if (binding.desc != DescId::ROI)
        return CPlainRangePage::ApplyBinding(binding, entry);
    const description::CValueRange *range = entry.Range();
    if (range == nullptr)
        return false;
    // The ROI entry's range bounds every strip, and its step is the smallest strip width and the
    // gap between strips.
    minimum_ = range->Min;
    maximum_ = range->Max;
    // A width below one line would let strips overlap and the steps stand still.
    width_ = std::max(1, range->Step);
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        // Starts stop one width below the maximum and stops begin one width above the minimum, so
        // any strip can still be one width long. With Min 0, Max 1000 and Step 10, starts run
        // 0..990 and stops run 10..1000.
        SetRange(StartSpin(strip), minimum_, maximum_ - width_);
        SetRange(StopSpin(strip), minimum_ + width_, maximum_);
    }
    return true;
}

int CSelkanaSetupPage::ReadEdit(int id, int fallback) const
{
    // All whitespace is removed first, so " 1 2" reads as 12. Text that fails to parse yields the
    // fallback, which callers pass as the value currently held.
    std::string text = Text(id);
    text.erase(std::remove_if(
                   text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
        text.end());
    return Decimal(text).value_or(fallback);
}

std::vector<CGenericFamilyPage::PartEdit> CSelkanaSetupPage::PartEdits(
    const PageControl &binding) const
{
    // Only the ROI binding has part edits: START1, STOP1, START2 and so on for every strip slot.
    std::vector<PartEdit> edits;
    if (binding.desc != DescId::ROI)
        return edits;
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        edits.push_back({"START" + std::to_string(strip), StartEdit(strip)});
        edits.push_back({"STOP" + std::to_string(strip), StopEdit(strip)});
    }
    return edits;
}

void CSelkanaSetupPage::OnCommand(int id, int code)
{
    if (id == kAntiBloomingCheck) {
        // The check box sends 1 when checked and 0 otherwise, on each click.
        if (code == ui::cmd::kClicked)
            Driver().SetControl(kAntiBlooming, Check(id) == 1 ? 1 : 0);
        return;
    }
    // The count and strip edits act only on losing focus, so the digits typed in between are not
    // sent.
    if (id == kCountEdit) {
        if (code == ui::cmd::kKillFocus)
            CountChanged(ReadEdit(id, count_));
        return;
    }
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        if (id == StartEdit(strip) || id == StopEdit(strip)) {
            if (code == ui::cmd::kKillFocus)
                StripsEdited();
            return;
        }
    }
    CPlainRangePage::OnCommand(id, code);
}

void CSelkanaSetupPage::OnScroll(int id, ui::ScrollCode code, int position)
{
    // Only position changes act; the end-of-scroll notice is ignored.
    if (code == ui::ScrollCode::EndScroll)
        return;
    if (id == kCountSpin) {
        CountChanged(position);
        return;
    }
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        const bool start = id == StartSpin(strip);
        if (!start && id != StopSpin(strip))
            continue;
        // The spin moves by whole strip widths from the value the strip holds.
        const size_t index = static_cast<size_t>(strip - 1);
        const int held = start ? starts_[index] : stops_[index];
        // Only the direction of the spin's move counts; the strip moves one width from its held
        // value. With held 100 and width 10, a position of 101 gives 110 and a position of 99
        // gives 90.
        const int step = position > held ? width_ : position < held ? -width_ : 0;
        const int low = start ? minimum_ : minimum_ + width_;
        const int high = start ? maximum_ - width_ : maximum_;
        // min and max keep the bounds ordered when the range is narrower than two widths and low
        // would exceed high, which std::clamp requires.
        const int next = std::clamp(held + step, std::min(low, high), std::max(low, high));
        SetInt(start ? StartEdit(strip) : StopEdit(strip), next);
        SetPosition(id, next);
        StripsEdited();
        return;
    }
}

void CSelkanaSetupPage::CountChanged(int typed)
{
    // The camera masks at most five strips; anything else would index past them.
    const int count = std::clamp(typed, 0, kStripSlots);
    SetInt(kCountEdit, count);
    SetPosition(kCountSpin, count);
    // Typing the same count rewrites the edit and spin with the clamped value but sends nothing.
    if (count == count_)
        return;
    count_ = count;
    Normalise();
    ShowStrips();
    EnableStrips();
    SendStrips();
    // The copies are updated after sending, so StripsEdited compares against what the camera was
    // last given.
    previousStarts_ = starts_;
    previousStops_ = stops_;
}

void CSelkanaSetupPage::StripsEdited()
{
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        const size_t index = static_cast<size_t>(strip - 1);
        // Each edit is clamped to [minimum_, maximum_]; unparsable text keeps the value held.
        starts_[index] = std::clamp(ReadEdit(StartEdit(strip), starts_[index]), minimum_, maximum_);
        stops_[index] = std::clamp(ReadEdit(StopEdit(strip), stops_[index]), minimum_, maximum_);
    }
    // When nothing differs from the last values sent, the edits are only redrawn, which also
    // replaces typed text with the clamped values.
    if (starts_ == previousStarts_ && stops_ == previousStops_) {
        ShowStrips();
        return;
    }
    Normalise();
    ShowStrips();
    SendStrips();
    previousStarts_ = starts_;
    previousStops_ = stops_;
}

void CSelkanaSetupPage::Normalise()
{
    // Each strip keeps room for the strips after it, is at least one width long, and the
    // next one starts at least one width after it.
    const int n = count_;
    // Only the first count_ strips are touched. With maximum 100, width 10 and two strips, strip 1
    // starts at most at 70 and stops at most at 80, and strip 2 starts at most at 90 and stops at
    // most at 100. Each strip is then pushed to at least one width long, and the next start is
    // pushed one width past the stop.
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(i);
        starts_[at] = std::min(starts_[at], maximum_ - (2 * (n - i) - 1) * width_);
        stops_[at] = std::min(stops_[at], maximum_ - 2 * (n - i - 1) * width_);
        stops_[at] = std::max(stops_[at], starts_[at] + width_);
        if (i + 1 < n)
            starts_[at + 1] = std::max(starts_[at + 1], stops_[at] + width_);
    }
}

void CSelkanaSetupPage::SendStrips()
{
    // The camera keeps at least as many strips as its count: a shrinking count goes before
    // the strips, a growing one after them.
    CFamilyDriver &driver = Driver();
    // Going from 3 strips to 1 sends the count of 1 and then "s/e/". Going from 1 to 3 sends the
    // three strips and then the count. A count of 0 sends only the count.
    if (count_ < countSent_)
        driver.SetControl(kStripCount, count_);
    if (count_ != 0) {
        std::string text;
        // Two strips give the text "10/20/40/50/", each strip ending with a slash.
        for (size_t i = 0; i < static_cast<size_t>(count_); ++i)
            text += std::to_string(starts_[i]) + "/" + std::to_string(stops_[i]) + "/";
        driver.SetControlText(kStrips, text.c_str());
    }
    if (count_ > countSent_)
        driver.SetControl(kStripCount, count_);
    countSent_ = count_;
}

void CSelkanaSetupPage::ShowStrips()
{
    // Every slot is redrawn, including disabled ones past the count, which show their held values.
    for (int strip = 1; strip <= kStripSlots; ++strip) {
        const size_t index = static_cast<size_t>(strip - 1);
        SetInt(StartEdit(strip), starts_[index]);
        SetPosition(StartSpin(strip), starts_[index]);
        SetInt(StopEdit(strip), stops_[index]);
        SetPosition(StopSpin(strip), stops_[index]);
    }
}

void CSelkanaSetupPage::EnableStrips()
{
    for (int strip = 1; strip <= kStripSlots; ++strip)
        for (int id : {StartEdit(strip), StartSpin(strip), StopEdit(strip), StopSpin(strip)})
            EnableControl(id, strip <= count_);
}

bool CSelkanaSetupPage::ShowControlValue(ControlId controlId, int32_t value)
{
    switch (controlId) {
    case kStripCount:
        // A count from the camera is clamped and taken as already sent, so the next SendStrips
        // orders its messages against it; nothing is sent back.
        count_ = std::clamp(value, 0, kStripSlots);
        countSent_ = count_;
        SetInt(kCountEdit, count_);
        SetPosition(kCountSpin, count_);
        EnableStrips();
        return true;
    case kAntiBlooming:
        SetCheck(kAntiBloomingCheck, value != 0 ? 1 : 0);
        return true;
    default:
        return CPlainRangePage::ShowControlValue(controlId, value);
    }
}

bool CSelkanaSetupPage::ShowControlText(ControlId controlId, const std::string &text)
{
    if (controlId != kStrips)
        return false;
    // "start/stop/" per strip; numbers past the end of the text keep what they held.
    std::string_view rest = text;
    // Reads at most two numbers per slot, alternating start and stop. "10/20/40/" sets start 1 to
    // 10, stop 1 to 20 and start 2 to 40, and leaves the rest as they were. Parsing stops at the
    // first segment without a slash or that is not a number.
    for (size_t number = 0; number < 2 * kStripSlots; ++number) {
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            break;
        const std::optional<int> value = Decimal(rest.substr(0, slash));
        if (!value)
            break;
        int &slot = number % 2 == 0 ? starts_[number / 2] : stops_[number / 2];
        slot = std::clamp(*value, minimum_, maximum_);
        rest.remove_prefix(slash + 1);
    }
    // The reported strips become the last values sent, so a later StripsEdited does not resend
    // what the camera just reported.
    previousStarts_ = starts_;
    previousStops_ = stops_;
    ShowStrips();
    return true;
}

bool CSelkanaSetupPage::ReadControlValue(ControlId controlId, int32_t &value)
{
    switch (controlId) {
    case kStripCount:
        // The count comes from count_, the last accepted value, not from the edit's text.
        value = count_;
        return true;
    case kAntiBlooming:
        value = Check(kAntiBloomingCheck) == 1 ? 1 : 0;
        return true;
    default:
        return CPlainRangePage::ReadControlValue(controlId, value);
    }
}

// --- Gain & Offset ------------------------------------------------------------------------

CSelkanaGainPage::CSelkanaGainPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Gain & Offset", 400, 312,
        {
            {kGainGroup, ControlKind::GroupBox, "Gain", {8, 8, 384, 50}, 0, 0, {}},
            {kGainControl, ControlKind::Static, "Gain", {16, 28, 368, 22}, 0, 0, {}},
            {kOffsetGroup, ControlKind::GroupBox, "Offset", {8, 64, 384, 50}, 0, 0, {}},
            {kOffsetControl, ControlKind::Static, "Offset", {16, 84, 368, 22}, 0, 0, {}},
            {kColorGainsGroup, ControlKind::GroupBox, "Color gains", {8, 120, 384, 134}, 0, 0, {}},
            {kRedControl, ControlKind::Static, "Red", {16, 140, 368, 22}, 0, 0, {}},
            {kGreenRedControl, ControlKind::Static, "Green (Red)", {16, 168, 368, 22}, 0, 0, {}},
            {kGreenBlueControl, ControlKind::Static, "Green (Blue)", {16, 196, 368, 22}, 0, 0, {}},
            {kBlueControl, ControlKind::Static, "Blue", {16, 224, 368, 22}, 0, 0, {}},
            {kCdsGroup, ControlKind::GroupBox, "CDS Gain", {8, 260, 384, 44}, 0, 0, {}},
            {kCds1, ControlKind::RadioButton, "1", {16, 278, 60, 18}, ui::style::kGroup, 0, {}},
            {kCds4, ControlKind::RadioButton, "4", {90, 278, 60, 18}, 0, 0, {}},
        },
        {
            {DescId::GAIN, Kind::Value, kGain, kGainControl, kGainGroup, {}, {}, 11006},
            {DescId::OFFSET, Kind::Value, kOffset, kOffsetControl, kOffsetGroup, {}, {}, 11012},
            {DescId::COLOR_GAINS, Kind::Value, kColorGainRed, kRedControl, kColorGainsGroup, {}, {},
                11007},
            {DescId::COLOR_GAINS, Kind::Value, kColorGainGreenRed, kGreenRedControl,
                kColorGainsGroup, {}, {}, 11008},
            {DescId::COLOR_GAINS, Kind::Value, kColorGainGreenBlue, kGreenBlueControl,
                kColorGainsGroup, {}, {}, 11008},
            {DescId::COLOR_GAINS, Kind::Value, kColorGainBlue, kBlueControl, kColorGainsGroup, {},
                {}, 11009},
            {DescId::CDS_GAIN, Kind::Radio, kCdsGain, 0, kCdsGroup, {}, {{kCds1, 0}, {kCds4, 1}},
                0},
        })
{
}

void CSelkanaGainPage::PreparePage()
{
    CPlainRangePage::PreparePage();
    // The gain and offset sliders get the plain colour and show neither caption nor unit.
    for (int id : {kGainControl, kOffsetControl}) {
        if (controls::CValueControl *control = ValueControl(id)) {
            control->SetSliderColor(Colour(kPlainSlider));
            control->ShowCaption(false);
            control->ShowUnit(false);
        }
    }
    Paint(*this, kRedControl, kRedFace, kRedSlider);
    Paint(*this, kGreenRedControl, kRedFace, kGreenSlider);
    Paint(*this, kGreenBlueControl, kBlueFace, kGreenSlider);
    Paint(*this, kBlueControl, kBlueFace, kBlueSlider);
    for (int id : {kRedControl, kGreenRedControl, kGreenBlueControl, kBlueControl})
        if (controls::CValueControl *control = ValueControl(id))
            control->ShowUnit(false);
    // CDS gain starts on "1" until the camera reports otherwise.
    SetCheck(kCds1, 1);
}

bool CSelkanaGainPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    if (binding.desc == DescId::GAIN) {
        std::string format;
        // Format is compared to "HEX" ignoring case, so "hex" and "Hex" select hexadecimal. Any
        // other text, or an attribute lookup that returns nonzero, selects decimal.
        hexGain_ = entry.GetTextAttribute("Format", format) == 0 && format.size() == 3
            && std::equal(format.begin(), format.end(), "HEX",
                [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    }
    return CPlainRangePage::ApplyBinding(binding, entry);
}

void CSelkanaGainPage::OnNotify(int id, int code)
{
    // In hexadecimal mode the change is sent as uppercase hex text instead of through the base
    // class: a value of 26 sends "1A". Changes made while the page is being prepared send nothing.
    if (id == kGainControl && hexGain_ && code == ui::notify::kValueChanged) {
        if (Preparing())
            return;
        if (const controls::CValueControl *control = ValueControl(id)) {
            char text[16];
            std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(control->GetValue()));
            Driver().SetControlText(kGain, text);
        }
        return;
    }
    CPlainRangePage::OnNotify(id, code);
}

bool CSelkanaGainPage::ShowControlText(ControlId controlId, const std::string &text)
{
    if (controlId != kGain)
        return false;
    controls::CValueControl *control = ValueControl(kGainControl);
    if (control == nullptr)
        return false;
    std::string_view digits = text;
    int value = 0;
    if (hexGain_) {
        // Hexadecimal digits up to the first other character.
        const auto [end, error]
            = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc() || end == digits.data())
            return false;
    } else {
        // In decimal mode the text parses as in Decimal, so "+40" gives 40.
        const std::optional<int> number = Decimal(digits);
        if (!number)
            return false;
        value = *number;
    }
    control->SetValue(value);
    return true;
}

// --- Exposure -----------------------------------------------------------------------------

CSelkanaExposurePage::CSelkanaExposurePage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Exposure", 400, 290,
        {
            {kTimingGroup, ControlKind::GroupBox, "Timing mode", {8, 8, 124, 50}, 0, 0, {}},
            {kTimingList, ControlKind::DropDownList, "", {16, 26, 108, 22}, 0, 0, {}},
            {kShutterGroup, ControlKind::GroupBox, "Shutter", {138, 8, 124, 50}, 0, 0, {}},
            {kShutterList, ControlKind::DropDownList, "", {146, 26, 108, 22}, 0, 0, {}},
            {kDelayGroup, ControlKind::GroupBox, "Shutter Delay", {268, 8, 124, 50}, 0, 0, {}},
            {kDelayList, ControlKind::DropDownList, "", {276, 26, 108, 22}, 0, 0, {}},
            {kColorModeGroup, ControlKind::GroupBox, "Color mode", {8, 64, 384, 44}, 0, 0, {}},
            {kBlackAndWhite, ControlKind::RadioButton, "Black && White", {16, 82, 150, 18},
                ui::style::kGroup, 0, {}},
            {kThreeShotColor, ControlKind::RadioButton, "3 shot Color", {200, 82, 150, 18}, 0, 0,
                {}},
            {kIntegrationGroup, ControlKind::GroupBox, "Integration Time", {8, 114, 384, 50}, 0, 0,
                {}},
            {kIntegrationControl, ControlKind::Static, "B&&W|ms", {16, 134, 368, 22}, 0, 0, {}},
            {kColorIntegrationGroup, ControlKind::GroupBox, "Color channel integration time",
                {8, 170, 384, 110}, 0, 0, {}},
            {kRedControl, ControlKind::Static, "Red|ms", {16, 190, 368, 22}, 0, 0, {}},
            {kGreenControl, ControlKind::Static, "Green|ms", {16, 218, 368, 22}, 0, 0, {}},
            {kBlueControl, ControlKind::Static, "Blue|ms", {16, 246, 368, 22}, 0, 0, {}},
        },
        {
            {DescId::TIMING_MODE, Kind::DropDown, kTimingMode, kTimingList, kTimingGroup, {}, {},
                0},
            {DescId::SHUTTER, Kind::DropDown, kShutter, kShutterList, kShutterGroup, {}, {}, 0},
            {DescId::SHUT_DELAY, Kind::DropDown, kShutterDelay, kDelayList, kDelayGroup, {}, {}, 0},
            {DescId::COLOR_MODE, Kind::Radio, kColorMode, 0, kColorModeGroup, {},
                {{kBlackAndWhite, 0}, {kThreeShotColor, 1}}, 0},
            {DescId::INTEG_TIME, Kind::Value, kIntegration, kIntegrationControl, kIntegrationGroup,
                {}, {}, 11015},
            {DescId::COLOR_INTEG_TIMES, Kind::Value, kIntegrationRed, kRedControl,
                kColorIntegrationGroup, {}, {}, 11016},
            {DescId::COLOR_INTEG_TIMES, Kind::Value, kIntegrationGreen, kGreenControl,
                kColorIntegrationGroup, {}, {}, 11017},
            {DescId::COLOR_INTEG_TIMES, Kind::Value, kIntegrationBlue, kBlueControl,
                kColorIntegrationGroup, {}, {}, 11018},
        })
{
}

void CSelkanaExposurePage::PreparePage()
{
    CPlainRangePage::PreparePage();
    // The four time controls get a caption width of 30.
    for (int id : {kIntegrationControl, kRedControl, kGreenControl, kBlueControl})
        if (controls::CValueControl *control = ValueControl(id))
            control->SetCaptionWidth(30);
    if (controls::CValueControl *control = ValueControl(kIntegrationControl))
        control->SetSliderColor(Colour(kPlainSlider));
    Paint(*this, kRedControl, kRedFace, kRedSlider);
    Paint(*this, kGreenControl, kGreenFace, kGreenSlider);
    Paint(*this, kBlueControl, kBlueFace, kBlueSlider);
    // The colour times mean something only once the camera says it is in colour mode.
    EnableColourTimes(false);
}

void CSelkanaExposurePage::EnableColourTimes(bool enable)
{
    for (int id : {kRedControl, kGreenControl, kBlueControl})
        EnableControl(id, enable);
}

void CSelkanaExposurePage::OnCommand(int id, int code)
{
    CPlainRangePage::OnCommand(id, code);
    // The base class handles the click first; then the colour times follow whichever radio is now
    // checked.
    if ((id == kBlackAndWhite || id == kThreeShotColor) && code == ui::cmd::kClicked)
        EnableColourTimes(Check(kThreeShotColor) == 1);
}

bool CSelkanaExposurePage::ShowControlValue(ControlId controlId, int32_t value)
{
    if (controlId != kColorMode)
        return CPlainRangePage::ShowControlValue(controlId, value);
    // Any nonzero value checks three-shot colour, but the colour times are enabled only for
    // exactly 1: a value of 2 checks colour and leaves them disabled.
    SetCheck(value != 0 ? kThreeShotColor : kBlackAndWhite, 1);
    EnableColourTimes(value == 1);
    return true;
}

} // namespace camvoy::families::selkana
