/*
 * Builds the OVRINA X2 setup and gain pages and registers them, with the exposure page and a
 * shared save/restore page, in the driver's page, description and command tables. Slots are
 * indices into Pages(): the keyword table, the command table and the page accessors all find pages
 * by slot, so CreatePages must add them in PageSlot order. The setup page folds two source radio
 * buttons and two rate lists into the single kClock ControlId: a click or a rate change sends the
 * checked source's selected rate, and a shown rate is selected in whichever list holds it.
 * ParseStatusLine turns a camera line such as "G=+12" into a ShowControlValue call on the page
 * registered for that letter.
 */
#include "families/ovrina_x2/ovrina_x2_driver.h"

#include "families/common/save_restore_page.h"
#include "families/ovrina_x2/ovrina_exposure_page.h"

#include <charconv>
#include <string_view>

namespace camvoy::families::ovrina_x2 {

namespace {

using description::DescId;
using Kind = PageControl::Kind;
using ui::ControlKind;

// Each value must equal the position at which CreatePages adds that page; the slot number is then
// used directly as an index into Pages().
enum PageSlot : size_t { kSetupSlot, kGainSlot, kExposureSlot, kSaveRestoreSlot };

// The description table: every page of the family takes its range as it stands.
constexpr KeywordSlot kKeywords[] = {
    {DescId::PATTERN, kSetupSlot},
    {DescId::OUTPUT_FORMAT, kSetupSlot},
    {DescId::SPECIAL_MODE, kSetupSlot},
    {DescId::EXT_CLOCK, kSetupSlot},
    {DescId::INT_CLOCK, kSetupSlot},
    {DescId::GAIN, kGainSlot},
    {DescId::CHANNEL_GAINS, kGainSlot},
    {DescId::OFFSET, kGainSlot},
    {DescId::TIMING_MODE, kExposureSlot},
    {DescId::INTEG_TIME, kExposureSlot},
    {DescId::SAVE_BANK, kSaveRestoreSlot},
    {DescId::RESTORE_DEFAULT, kSaveRestoreSlot},
};

} // namespace

// --- Setup --------------------------------------------------------------------------------

COvrinaX2SetupPage::COvrinaX2SetupPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Setup", 400, 236,
        {
            {kImageSourceGroup, ControlKind::GroupBox, "Image source", {8, 8, 384, 44}, 0, 0, {}},
            {kSensorImage, ControlKind::RadioButton, "Sensor image", {16, 26, 150, 18},
                ui::style::kGroup, 0, {}},
            {kTestImage, ControlKind::RadioButton, "Test image", {200, 26, 150, 18}, 0, 0, {}},
            {kOutputFormatGroup, ControlKind::GroupBox, "Output format", {8, 58, 186, 50}, 0, 0,
                {}},
            {kOutputFormatList, ControlKind::DropDownList, "", {16, 76, 170, 22}, 0, 0, {}},
            {kSpecialModeGroup, ControlKind::GroupBox, "Special mode", {204, 58, 188, 50}, 0, 0,
                {}},
            {kSpecialModeList, ControlKind::DropDownList, "", {212, 76, 172, 22}, 0, 0, {}},
            {kClockGroup, ControlKind::GroupBox, "Clock source and data rate", {8, 114, 384, 80}, 0,
                0, {}},
            {kExternalClock, ControlKind::RadioButton, "Use external clock", {16, 134, 170, 18},
                ui::style::kGroup, 0, {}},
            {kInternalClock, ControlKind::RadioButton, "Use internal clock", {16, 164, 170, 18}, 0,
                0, {}},
            {kExternalRates, ControlKind::DropDownList, "", {200, 132, 184, 22}, 0, 0, {}},
            {kInternalRates, ControlKind::DropDownList, "", {200, 162, 184, 22}, 0, 0, {}},
        },
        {
            {DescId::PATTERN, Kind::Radio, kImageSource, 0, kImageSourceGroup, {},
                {{kSensorImage, 0}, {kTestImage, 1}}, 0},
            {DescId::OUTPUT_FORMAT, Kind::DropDown, kOutputFormat, kOutputFormatList,
                kOutputFormatGroup, {}, {}, 0},
            {DescId::SPECIAL_MODE, Kind::DropDown, kSpecialMode, kSpecialModeList,
                kSpecialModeGroup, {}, {}, 0},
            // The clock sends the value of the checked source (OnCommand), so no ControlId.
            {DescId::EXT_CLOCK, Kind::DropDown, 0, kExternalRates, kClockGroup,
                {kExternalClock, kInternalClock, kInternalRates}, {}, 0},
            {DescId::INT_CLOCK, Kind::DropDown, 0, kInternalRates, kClockGroup,
                {kExternalClock, kInternalClock, kExternalRates}, {}, 0},
        })
{
}

// Runs the base preparation first; both source radio buttons then start disabled, and only
// ApplyBinding turns them back on.
void COvrinaX2SetupPage::PreparePage()
{
    CPlainRangePage::PreparePage();
    AddToolTip(kSensorImage, 11023);
    AddToolTip(kTestImage, 11024);
    // A clock source becomes available with its rate list.
    EnableControl(kExternalClock, false);
    EnableControl(kInternalClock, false);
}

// When the base refuses a binding, false is returned before any radio is touched, so a source
// whose rate entry could not be applied stays disabled.
bool COvrinaX2SetupPage::ApplyBinding(
    const PageControl &binding, const description::CControlDescription &entry)
{
    if (!CPlainRangePage::ApplyBinding(binding, entry))
        return false;
    // The clock bindings carry ControlId 0, so the description id is what tells the external rate
    // list from the internal one.
    if (binding.desc == DescId::EXT_CLOCK)
        EnableControl(kExternalClock, true);
    else if (binding.desc == DescId::INT_CLOCK)
        EnableControl(kInternalClock, true);
    return true;
}

// Only the rate list of the chosen source stays usable; the other list is disabled.
void COvrinaX2SetupPage::UseSource(bool external)
{
    EnableControl(kExternalRates, external);
    EnableControl(kInternalRates, !external);
}

// Has side effects: it re-enables the lists to match the checked source and may change the
// selection.
int32_t COvrinaX2SetupPage::ClockValue()
{
    // Any check state other than 1 on the external radio counts as internal, including when
    // neither radio is checked.
    const bool external = Check(kExternalClock) == 1;
    UseSource(external);
    const int list = external ? kExternalRates : kInternalRates;
    // An empty list sends 0.
    if (ItemCount(list) == 0)
        return 0;
    // With nothing selected, the first rate is selected so the value sent matches what the list
    // shows; e.g. internal checked, rates 20 and 40, no selection: index 0 is selected and 20 is
    // returned.
    if (Selection(list) < 0)
        SetSelection(list, 0);
    return static_cast<int32_t>(ItemData(list, Selection(list)));
}

// Clock events are handled here because the clock bindings have no ControlId that the base could
// send.
void COvrinaX2SetupPage::OnCommand(int id, int code)
{
    const bool source = (id == kExternalClock || id == kInternalClock) && code == ui::cmd::kClicked;
    const bool rate = (id == kExternalRates || id == kInternalRates) && code == ui::cmd::kSelChange;
    if (source || rate) {
        // One kClock command covers both sources: a source click and a rate change both send the
        // currently chosen rate.
        Driver().SetControl(kClock, ClockValue());
        return;
    }
    // All other controls keep the base handling.
    CPlainRangePage::OnCommand(id, code);
}

bool COvrinaX2SetupPage::ShowControlValue(ControlId controlId, int32_t value)
{
    // Image source: 1 checks the test image and any other value the sensor image.
    if (controlId == kImageSource) {
        SetCheck(value == 1 ? kTestImage : kSensorImage, 1);
        return true;
    }
    if (controlId != kClock)
        return CPlainRangePage::ShowControlValue(controlId, value);
    // A rate that both lists hold is an external one.
    for (const bool external : {true, false}) {
        const int list = external ? kExternalRates : kInternalRates;
        // A negative index means the rate is not in this list, so the other list is tried.
        const int index = FindItemData(list, value);
        if (index < 0)
            continue;
        SetSelection(list, index);
        // The source radio follows the list in which the rate was found, so showing a value can
        // switch the source.
        SetCheck(external ? kExternalClock : kInternalClock, 1);
        UseSource(external);
        return true;
    }
    // A rate found in neither list returns false and leaves the lists and radios as they were.
    return false;
}

bool COvrinaX2SetupPage::ReadControlValue(ControlId controlId, int32_t &value)
{
    if (controlId != kClock)
        return CPlainRangePage::ReadControlValue(controlId, value);
    // Reading the clock goes through ClockValue, so it can also select the first rate and
    // re-enable the lists.
    value = ClockValue();
    return true;
}

// --- Gain & Offset -------------------------------------------------------------------------

COvrinaX2GainPage::COvrinaX2GainPage(ui::Host &host, CFamilyDriver &driver)
    : CPlainRangePage(host, driver, kTemplateId, "Gain & Offset", 400, 200,
        {
            {kGainGroup, ControlKind::GroupBox, "Gain", {8, 8, 384, 102}, 0, 0, {}},
            {kGainControl, ControlKind::Static, "Common", {16, 28, 368, 22}, 0, 0, {}},
            {kEvenGainControl, ControlKind::Static, "Even channel", {16, 54, 368, 22}, 0, 0, {}},
            {kOddGainControl, ControlKind::Static, "Odd channel", {16, 80, 368, 22}, 0, 0, {}},
            {kOffsetGroup, ControlKind::GroupBox, "Offset", {8, 116, 384, 76}, 0, 0, {}},
            {kEvenOffsetControl, ControlKind::Static, "Even channel", {16, 136, 368, 22}, 0, 0, {}},
            {kOddOffsetControl, ControlKind::Static, "Odd channel", {16, 162, 368, 22}, 0, 0, {}},
        },
        {
            {DescId::GAIN, Kind::Value, kGain, kGainControl, kGainGroup, {}, {}, 11006},
            {DescId::CHANNEL_GAINS, Kind::Value, kEvenGain, kEvenGainControl, kGainGroup, {}, {},
                11011},
            {DescId::CHANNEL_GAINS, Kind::Value, kOddGain, kOddGainControl, kGainGroup, {}, {},
                11010},
            {DescId::OFFSET, Kind::Value, kEvenOffset, kEvenOffsetControl, kOffsetGroup, {}, {},
                11014},
            {DescId::OFFSET, Kind::Value, kOddOffset, kOddOffsetControl, kOffsetGroup, {}, {},
                11013},
        })
{
}

// --- Driver --------------------------------------------------------------------------------

COvrinaX2SetupPage *COvrinaX2Driver::SetupPage() const
{
    // The cast holds only because CreatePages puts a COvrinaX2SetupPage at kSetupSlot; at() throws
    // std::out_of_range if the pages have not been created.
    return static_cast<COvrinaX2SetupPage *>(Pages().at(kSetupSlot).get());
}

COvrinaX2GainPage *COvrinaX2Driver::GainPage() const
{
    // The cast relies on CreatePages putting the gain page at kGainSlot.
    return static_cast<COvrinaX2GainPage *>(Pages().at(kGainSlot).get());
}

COvrinaExposurePage *COvrinaX2Driver::ExposurePage() const
{
    // The cast relies on CreatePages putting the exposure page at kExposureSlot.
    return static_cast<COvrinaExposurePage *>(Pages().at(kExposureSlot).get());
}

void COvrinaX2Driver::CreatePages()
{
    // The order of these four calls defines the slots; it must stay setup, gain, exposure,
    // save/restore to match PageSlot.
    AddFamilyPage(std::make_unique<COvrinaX2SetupPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaX2GainPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaExposurePage>(Host(), *this));
    AddFamilyPage(std::make_unique<CSaveRestorePage>(Host(), *this));
}

void COvrinaX2Driver::FillDescriptionTable()
{
    // Pages()[] does no bounds check, so the pages must already exist when this runs.
    for (const KeywordSlot &row : kKeywords)
        AddDescription(row.id, Pages()[row.slot].get());
}

KeywordUse COvrinaX2Driver::UseOf(DescId id)
{
    // Looks the id up in kKeywords and passes KeywordUse::PlainRange as the fallback use.
    return UseIn(kKeywords, id, KeywordUse::PlainRange);
}

void COvrinaX2Driver::FillCommandTables()
{
    // Each row ties a ControlId to its one-letter command code and to the page that receives
    // status values for it.
    const struct {
        ControlId control;
        const char *code;
        PageSlot slot;
    } table[] = {
        {kImageSource, "T", kSetupSlot},
        {kClock, "H", kSetupSlot},
        {kOutputFormat, "S", kSetupSlot},
        {kSpecialMode, "Y", kSetupSlot},
        {kGain, "G", kGainSlot},
        {kEvenGain, "A", kGainSlot},
        {kOddGain, "B", kGainSlot},
        {kEvenOffset, "O", kGainSlot},
        {kOddOffset, "P", kGainSlot},
        {kUnusedW, "W", kGainSlot},
        {kUnusedX, "X", kGainSlot},
        {COvrinaExposurePage::kIntegration, "I", kExposureSlot},
        {COvrinaExposurePage::kTimingMode, "M", kExposureSlot},
    };
    // "W" and "X" are registered to the gain page even though it has no control for them, so
    // status lines with these letters still find an entry.
    for (const auto &row : table)
        AddCommand(row.control, row.code, Pages()[row.slot].get());
}

bool COvrinaX2Driver::ParseStatusLine(const char *line)
{
    // Expects "<letter>=<number>". Checking line[0] first means line[1] is at least the
    // terminator, so it can be read.
    if (line == nullptr || line[0] == '\0' || line[1] != '=')
        return false;
    // Only the first character is used as the command code.
    const auto entry = CodeTable().find(CommandCode(std::string_view(line, 1)));
    if (entry == CodeTable().end())
        return false;
    // A code registered without a page is accepted without reading its value.
    if (entry->second.page == nullptr)
        return true;
    std::string_view digits(line + 2);
    // std::from_chars does not accept a leading '+', so it is removed here; a leading '-' is
    // parsed as a negative value.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int32_t value = 0;
    // Parsing stops at the first non-digit, so trailing text is ignored: "I=+250us" shows 250 on
    // the exposure page. A number outside int32_t range gives an error.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end == digits.data())
        return false;
    // "W" and "X" reach a page that shows neither: accepted, nothing changes.
    entry->second.page->ShowControlValue(entry->second.control, value);
    // True even when the page declines the value; false only comes from an unknown code or an
    // unreadable number.
    return true;
}

} // namespace camvoy::families::ovrina_x2
