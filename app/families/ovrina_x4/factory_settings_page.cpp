/*
 * Builds the factory settings page: an anti-blooming value with a Lock button, four clamp values
 * and a voltage reference, and the camera identity split over a part-number edit and three serial
 * edits. Value controls take their min and max from the description entries, while the identity
 * edits are only shown. Refresh reads the camera's identity string into the edits, and Apply joins
 * them with "-" and sends them as kCameraId. Lock sends kLock and refreshes with locked set, which
 * disables every factory control.
 */
#include "families/ovrina_x4/factory_settings_page.h"

#include "camvoy/text.h"
#include "controls/value_control.h"
#include "core/error_display.h"
#include "families/common/camera_texts.h"
#include "families/common/family_driver.h"
#include "families/ovrina_x4/ovrina_x4_pages.h"

#include <array>

namespace camvoy::families::ovrina_x4 {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;
using P = COvrinaX4FactoryPage;

// Message numbers passed to ShowStringMessage when Apply rejects the part number or a serial
// field.
constexpr uint32_t kInvalidPartNumber = 13120;
constexpr uint32_t kInvalidSerialNumber = 13121;
// Size of the buffer that GetIdentity fills.
constexpr size_t kIdentityAnswer = 200;
// Clamp rows use consecutive dialog ids from kClampControl1 and consecutive ControlIds from
// kClamp1.
constexpr int kClamps = 4;

// Each edit's limit is used both to cut its text while typing and, for the serial edits only, as
// the exact length Apply requires.
constexpr std::array<std::pair<int, size_t>, 4> kEditLengths {{
    {P::kPartNumberEdit, P::kPartNumberLength},
    {P::kSerial1Edit, P::kSerial1Length},
    {P::kSerial2Edit, P::kSerial2Length},
    {P::kSerial3Edit, P::kSerial3Length},
}};

std::vector<ui::ControlTemplate> FactoryControls()
{
    std::vector<ui::ControlTemplate> controls {
        {P::kAntiBloomingGroup, ControlKind::GroupBox, "Anti-blooming", {8, 8, 404, 54}, 0, 0, {}},
        {P::kAntiBloomingControl, ControlKind::Static, "", {16, 30, 300, 22}, 0, 0, {}},
        {P::kLockButton, ControlKind::PushButton, "Lock", {326, 28, 78, 26}, 0, 0, {}},
        {P::kClampGroup, ControlKind::GroupBox, "Clamp", {8, 70, 404, 166}, 0, 0, {}},
        {P::kReferenceCaption, ControlKind::Static, "Voltage Reference", {16, 196, 388, 16}, 0, 0,
            {}},
        {P::kReferenceControl, ControlKind::Static, "", {16, 212, 388, 22}, 0, 0, {}},
        {P::kCameraIdGroup, ControlKind::GroupBox, "Camera ID", {8, 244, 404, 96}, 0, 0, {}},
        {P::kPartNumberCaption, ControlKind::Static, "Part Number", {16, 264, 120, 16}, 0, 0, {}},
        {P::kPartNumberEdit, ControlKind::Edit, P::kDefaultPartNumber, {16, 282, 140, 22}, 0, 0,
            {}},
        {P::kSerialCaption, ControlKind::Static, "Serial Number", {164, 264, 120, 16}, 0, 0, {}},
        {P::kSerial1Edit, ControlKind::Edit, "", {164, 282, 96, 22}, 0, 0, {}},
        {P::kSerial2Edit, ControlKind::Edit, "", {264, 282, 88, 22}, 0, 0, {}},
        {P::kSerial3Edit, ControlKind::Edit, "", {356, 282, 48, 22}, 0, 0, {}},
        {P::kApply, ControlKind::PushButton, "Apply", {326, 310, 78, 26}, 0, 0, {}},
    };
    // Rows are 26 apart from y 90 and captioned "1" to "4", so the fourth row starts at y 168.
    for (int clamp = 0; clamp < kClamps; ++clamp)
        controls.push_back({P::kClampControl1 + clamp, ControlKind::Static,
            std::to_string(clamp + 1), {16, 90 + 26 * clamp, 388, 22}, 0, 0, {}});
    return controls;
}

std::vector<PageControl> FactoryBindings()
{
    std::vector<PageControl> bindings {
        {DescId::ANTI_BLOOMING, Kind::Value, kAntiBlooming, P::kAntiBloomingControl,
            P::kAntiBloomingGroup, {P::kLockButton}, {}, 0},
    };
    for (int clamp = 0; clamp < kClamps; ++clamp)
        bindings.push_back({DescId::CLAMP, Kind::Value, kClamp1 + clamp, P::kClampControl1 + clamp,
            P::kClampGroup, {}, {}, 0});
    // The voltage reference is bound to the CLAMP description as well, so it takes the clamp
    // range.
    bindings.push_back({DescId::CLAMP, Kind::Value, kVoltageReference, P::kReferenceControl,
        P::kClampGroup, {P::kReferenceCaption}, {}, 0});
    // The identity edits are sent together by "Apply", so they carry no ControlId.
    bindings.push_back({DescId::CAMERA_ID, Kind::Shown, 0, P::kPartNumberEdit, P::kCameraIdGroup,
        {P::kPartNumberCaption, P::kSerialCaption, P::kApply, P::kLockButton}, {}, 0, P::kApply});
    for (int edit : {P::kSerial1Edit, P::kSerial2Edit, P::kSerial3Edit})
        bindings.push_back(
            {DescId::CAMERA_ID, Kind::Shown, 0, edit, P::kCameraIdGroup, {}, {}, 0, P::kApply});
    return bindings;
}

// Removes spaces, tabs, CR and LF from both ends; an all-blank text becomes empty.
std::u16string Trimmed(std::u16string text)
{
    const auto blank
        = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

std::string Narrow(const std::u16string &text)
{
    // A failed conversion gives an empty string.
    return support::Utf16ToUtf8(text).value_or(std::string());
}

} // namespace

COvrinaX4FactoryPage::COvrinaX4FactoryPage(ui::Host &host, CFamilyDriver &driver)
    : CGenericFamilyPage(host, driver, kTemplateId, "Factory Settings", 420, 348, FactoryControls(),
        FactoryBindings())
{
}

void COvrinaX4FactoryPage::PreparePage()
{
    CGenericFamilyPage::PreparePage();
    for (const PageControl &binding : Bindings()) {
        controls::CValueControl *control = ValueControl(binding.dialogId);
        // Only Value bindings that have a value control are styled; the identity edits are
        // skipped.
        if (binding.kind != Kind::Value || control == nullptr)
            continue;
        control->SetSliderColor(kPlainSlider);
        control->ShowUnit(false);
        // Anti-blooming hides its caption, while the clamp and reference rows keep narrow captions
        // and edits.
        if (binding.controlId == kAntiBlooming) {
            control->ShowCaption(false);
        } else {
            control->SetCaptionWidth(7);
            control->SetEditWidth(35);
        }
    }
}

bool COvrinaX4FactoryPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    // Identity bindings are accepted whatever the entry holds; a Value binding fails without a
    // range or a control.
    if (binding.kind != Kind::Value)
        return true; // the identity fields show for any kind of entry
    const description::CValueRange *range = entry.Range();
    controls::CValueControl *control = ValueControl(binding.dialogId);
    if (range == nullptr || control == nullptr)
        return false;
    control->SetRange(range->Min, range->Max);
    return true;
}

void COvrinaX4FactoryPage::OnCommand(int id, int code)
{
    // Change events never reach the base, whether or not the edit has a length limit.
    if (code == ui::cmd::kChange) {
        // The edits hold no more than the camera's identity fields can.
        for (const auto &[edit, length] : kEditLengths) {
            if (edit != id)
                continue;
            // Length is counted in UTF-16 units after widening, and longer text is cut back to the
            // limit.
            const std::u16string text = WidenCameraText(Text(id));
            if (text.size() > length)
                SetText(id, Narrow(text.substr(0, length)));
        }
        return;
    }
    // Clicks are handled here; every other event goes to the base.
    if (code != ui::cmd::kClicked) {
        CGenericFamilyPage::OnCommand(id, code);
        return;
    }
    // Clicks on other buttons do nothing.
    if (id == kApply)
        Apply();
    else if (id == kLockButton)
        Lock();
}

// Example with L = 27 characters, "ABC-0123456789-012345678-01": dashes at 24, 14 and 3 characters
// from the end; part "ABC", serials "0123456789", "012345678" and "01". Text of 23 or fewer
// characters, or dashes elsewhere, leaves every edit unchanged; 24 characters give an empty part
// number.
void COvrinaX4FactoryPage::FillIdentity(const std::string &identity)
{
    const std::u16string text = Trimmed(WidenCameraText(identity));
    const size_t length = text.size();
    // Part number, then groups of 10, 9 and 2 characters, each behind a "-".
    if (length <= 23 || text[length - 3] != u'-' || text[length - 13] != u'-'
        || text[length - 24] != u'-')
        return;
    SetText(kPartNumberEdit, Narrow(text.substr(0, length - 24)));
    SetText(kSerial1Edit, Narrow(text.substr(length - 23, kSerial1Length)));
    SetText(kSerial2Edit, Narrow(text.substr(length - 12, kSerial2Length)));
    SetText(kSerial3Edit, Narrow(text.substr(length - 2)));
}

void COvrinaX4FactoryPage::EnableFactoryControls(bool enable)
{
    for (int id : {kApply, kPartNumberEdit, kSerial1Edit, kSerial2Edit, kSerial3Edit, kLockButton,
             kReferenceControl, kAntiBloomingControl})
        EnableControl(id, enable);
    // Covers all four clamp rows as well.
    for (int id = kClampControl1; id < kClampControl1 + kClamps; ++id)
        EnableControl(id, enable);
}

void COvrinaX4FactoryPage::Refresh(bool locked)
{
    // The buffer starts zeroed, so if nothing is written into it the text is empty and
    // FillIdentity changes nothing.
    std::array<char, kIdentityAnswer> identity {};
    Driver().GetIdentity(identity.data(), identity.size());
    FillIdentity(identity.data());
    locked_ = locked;
    EnableFactoryControls(!locked);
}

void COvrinaX4FactoryPage::Apply()
{
    const std::u16string part = WidenCameraText(Text(kPartNumberEdit));
    const std::u16string prefix = WidenCameraText(kPartPrefix);
    const std::u16string model = WidenCameraText(kModelCode);
    // The part number needs at least 9 UTF-16 units, must start with kPartPrefix and must hold
    // kModelCode at kModelCodeAt.
    if (part.size() < 9 || part.compare(0, prefix.size(), prefix) != 0
        || part.compare(kModelCodeAt, model.size(), model) != 0) {
        core::ShowStringMessage(GetHost(), kInvalidPartNumber, ui::mb::kIconError);
        return;
    }
    std::u16string identity = part;
    for (const auto &[edit, length] : kEditLengths) {
        if (edit == kPartNumberEdit)
            continue;
        const std::u16string field = WidenCameraText(Text(edit));
        // Each serial field must have exactly its limit; the first bad field shows an error and
        // nothing is sent.
        if (field.size() != length) {
            core::ShowStringMessage(GetHost(), kInvalidSerialNumber, ui::mb::kIconError);
            return;
        }
        // Produces "part-s1-s2-s3", the layout that FillIdentity splits.
        identity += u"-" + field;
    }
    Driver().SetControlText(kCameraId, Narrow(identity).c_str());
}

void COvrinaX4FactoryPage::Lock()
{
    // After sending kLock, the page rereads the identity and disables the factory controls.
    Driver().SetControl(kLock, 0);
    Refresh(true);
}

} // namespace camvoy::families::ovrina_x4
