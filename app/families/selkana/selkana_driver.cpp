/*
 * Builds the SELKANA driver's four pages, its keyword table and its command table, and turns the
 * camera's status lines into control updates. Page slots are positions in Pages() in the order
 * CreatePages adds the pages, so the PageSlot enum, CreatePages and both tables must stay in step.
 * A status line of the form "X=value" is routed by its one-letter code through CodeTable() to the
 * control and page registered for it. The gain and strip values go to the page as text; every
 * other value goes as a signed decimal.
 */
#include "families/selkana/selkana_driver.h"

#include "families/common/save_restore_page.h"
#include "families/selkana/selkana_pages.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace camvoy::families::selkana {

namespace {

using description::DescId;

// Slot values are indices into Pages() and match the order of the AddFamilyPage calls in
// CreatePages.
enum PageSlot : size_t { kSetupSlot, kGainSlot, kExposureSlot, kSaveRestoreSlot };

// The description table: every page of the family takes its range as it stands.
constexpr KeywordSlot kKeywords[] = {
    {DescId::BINNING, kSetupSlot},
    {DescId::ANTI_BLOOMING, kSetupSlot},
    {DescId::ROI, kSetupSlot},
    {DescId::PATTERN, kSetupSlot},
    {DescId::GAIN, kGainSlot},
    {DescId::COLOR_GAINS, kGainSlot},
    {DescId::CDS_GAIN, kGainSlot},
    {DescId::OFFSET, kGainSlot},
    {DescId::TIMING_MODE, kExposureSlot},
    {DescId::COLOR_MODE, kExposureSlot},
    {DescId::SHUTTER, kExposureSlot},
    {DescId::SHUT_DELAY, kExposureSlot},
    {DescId::INTEG_TIME, kExposureSlot},
    {DescId::COLOR_INTEG_TIMES, kExposureSlot},
    {DescId::SAVE_BANK, kSaveRestoreSlot},
    {DescId::RESTORE_DEFAULT, kSaveRestoreSlot},
};

} // namespace

CSelkanaSetupPage *CSelkanaDriver::SetupPage() const
{
    // at() throws for a slot past the end. The static_cast relies on the slot holding the page
    // type that CreatePages put there.
    return static_cast<CSelkanaSetupPage *>(Pages().at(kSetupSlot).get());
}

CSelkanaGainPage *CSelkanaDriver::GainPage() const
{
    return static_cast<CSelkanaGainPage *>(Pages().at(kGainSlot).get());
}

CSelkanaExposurePage *CSelkanaDriver::ExposurePage() const
{
    return static_cast<CSelkanaExposurePage *>(Pages().at(kExposureSlot).get());
}

void CSelkanaDriver::CreatePages()
{
    AddFamilyPage(std::make_unique<CSelkanaSetupPage>(Host(), *this));
    AddFamilyPage(std::make_unique<CSelkanaGainPage>(Host(), *this));
    AddFamilyPage(std::make_unique<CSelkanaExposurePage>(Host(), *this));
    AddFamilyPage(std::make_unique<CSaveRestorePage>(Host(), *this));
}

void CSelkanaDriver::FillDescriptionTable()
{
    // Each keyword is registered with the page at its slot; several keywords share one page.
    for (const KeywordSlot &row : kKeywords)
        AddDescription(row.id, Pages()[row.slot].get());
}

KeywordUse CSelkanaDriver::UseOf(DescId id)
{
    return UseIn(kKeywords, id, KeywordUse::PlainRange);
}

void CSelkanaDriver::FillCommandTables()
{
    // Each row ties a control id to its one-letter command and to the page that shows it, and is
    // handed to AddCommand.
    const struct {
        ControlId control;
        const char *code;
        PageSlot slot;
    } table[] = {
        {kBinning, "B", kSetupSlot},
        {kAntiBlooming, "A", kSetupSlot},
        {kStripCount, "F", kSetupSlot},
        {kStrips, "Y", kSetupSlot},
        {kImageSource, "M", kSetupSlot},
        {kTimingMode, "T", kExposureSlot},
        {kShutter, "S", kExposureSlot},
        {kShutterDelay, "D", kExposureSlot},
        {kColorMode, "C", kExposureSlot},
        {kIntegration, "I", kExposureSlot},
        {kIntegrationRed, "J", kExposureSlot},
        {kIntegrationGreen, "K", kExposureSlot},
        {kIntegrationBlue, "L", kExposureSlot},
        {kGain, "G", kGainSlot},
        {kOffset, "O", kGainSlot},
        {kColorGainRed, "X", kGainSlot},
        {kColorGainGreenRed, "W", kGainSlot},
        {kColorGainGreenBlue, "V", kGainSlot},
        {kColorGainBlue, "U", kGainSlot},
        {kCdsGain, "H", kGainSlot},
    };
    for (const auto &row : table)
        AddCommand(row.control, row.code, Pages()[row.slot].get());
}

bool CSelkanaDriver::ParseStatusLine(const char *line)
{
    // A line needs a code letter with '=' right after it: "G=1A" passes, while "G" and "GG=1"
    // fail. line[0] is tested for '\0' before line[1] is read.
    if (line == nullptr || line[0] == '\0' || line[1] != '=')
        return false;
    const auto entry = CodeTable().find(CommandCode(std::string_view(line, 1)));
    if (entry == CodeTable().end())
        return false;
    CFamilyPage *page = entry->second.page;
    // A known code with no page is accepted and its value dropped.
    if (page == nullptr)
        return true;
    const std::string_view value(line + 2);
    // The gain (decimal or hexadecimal) and the strips are read by their page.
    if (line[0] == 'G' || line[0] == 'Y') {
        page->ShowControlText(entry->second.control, std::string(value));
        return true;
    }
    // Every other code, colour gains and CDS gain included, is a signed decimal, so that a
    // typed colour gain moves its control as the other settings do.
    std::string_view digits = value;
    // from_chars rejects a leading '+', so it is stripped first. "+12" gives 12 and "-12" gives
    // -12. "12x" also gives 12, because only the start is checked. An empty value or "x" fails.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end == digits.data())
        return false;
    page->ShowControlValue(entry->second.control, number);
    return true;
}

} // namespace camvoy::families::selkana
