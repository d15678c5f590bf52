/*
 * Drives the OVRINA X4 cameras. CreatePages builds the pages in PageSlot order, and the
 * description and command tables then tie keywords, command codes and control ids to those pages.
 * SendCommand sends a line to the camera and updates the status flags from the command's prefix.
 * ReadCameraState asks for the camera state with "!=3" and hands each answer line to
 * ParseStatusLine, which shows known values on their pages and takes the sensor width into the
 * calibration geometry. It also tells the factory page whether the camera is locked. Bank saves
 * and restores are "code=bank" commands that go through SendCommand.
 */
#include "families/ovrina_x4/ovrina_x4_driver.h"

#include "asclink.h"
#include "core/error_numbers.h"
#include "families/common/camera_texts.h"
#include "families/common/save_restore_page.h"
#include "families/ovrina_x4/factory_settings_page.h"
#include "families/ovrina_x4/ovrina_x4_pages.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace camvoy::families::ovrina_x4 {

namespace {

using description::DescId;

// Capacity of the buffer for the "!=3" state answer; ReadCameraState zero-fills it before the
// exchange.
constexpr size_t kStateAnswer = 500;
// The state line that gives the sensor's width in pixels.
constexpr std::string_view kSensorWidthCode = "ccd";
// The state line that an unlocked camera carries.
constexpr std::string_view kUnlockedMark = "spr=";

// Compares only prefix.size() characters, so "sav=3" starts with "sav=" while "sav" alone does
// not; text must point to a null-terminated string.
bool StartsWith(const char *text, std::string_view prefix)
{
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

} // namespace

// --- pages and tables ----------------------------------------------------------------------

void COvrinaX4Driver::CreatePages()
{
    // The order of these calls must match the PageSlot enum, because every Pages()[slot] lookup
    // indexes by enum value. For example, the factory page is the seventh page added, so it sits
    // at index 6, which is kFactorySlot.
    AddFamilyPage(std::make_unique<COvrinaX4SynopticPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaX4SetupPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaX4GainPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaX4ExposurePage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaX4ContrastPage>(Host(), *this));
    AddFamilyPage(std::make_unique<CSaveRestorePage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaX4FactoryPage>(Host(), *this));
    // The driver is passed twice: once as the family driver and once as the calibration host it
    // also inherits from.
    AddFamilyPage(std::make_unique<CManualCalibrationPage>(Host(), *this, *this, false));
}

namespace {

// The description table: the pages that read each keyword.
constexpr KeywordSlot kKeywords[] = {
    {DescId::SYNOPTIC, COvrinaX4Driver::kSynopticSlot},
    {DescId::PATTERN, COvrinaX4Driver::kSetupSlot},
    {DescId::OUTPUT_FORMAT, COvrinaX4Driver::kSetupSlot},
    {DescId::OUTPUT_MODE, COvrinaX4Driver::kSetupSlot},
    {DescId::CLOCK_SPEED, COvrinaX4Driver::kSetupSlot},
    {DescId::CLOCK_SRC, COvrinaX4Driver::kSetupSlot},
    {DescId::DIGITAL_CALIB, COvrinaX4Driver::kSetupSlot},
    {DescId::GAIN, COvrinaX4Driver::kGainSlot},
    {DescId::OFFSET, COvrinaX4Driver::kGainSlot},
    {DescId::TIMING_MODE, COvrinaX4Driver::kExposureSlot},
    {DescId::INTEG_TIME, COvrinaX4Driver::kExposureSlot},
    {DescId::LINE_PERIOD, COvrinaX4Driver::kExposureSlot},
    {DescId::DIGITAL_GAIN, COvrinaX4Driver::kContrastSlot},
    {DescId::DIGITAL_OFFSET, COvrinaX4Driver::kContrastSlot},
    {DescId::SAVE_BANK, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::RESTORE_BANK, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::RESTORE_DEFAULT, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::SAVE_FPN, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::RESTORE_FPN, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::SAVE_PRNU, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::RESTORE_PRNU, COvrinaX4Driver::kSaveRestoreSlot},
    {DescId::ANTI_BLOOMING, COvrinaX4Driver::kFactorySlot},
    {DescId::CAMERA_ID, COvrinaX4Driver::kFactorySlot},
    {DescId::CLAMP, COvrinaX4Driver::kFactorySlot},
    {DescId::PRNU, COvrinaX4Driver::kCalibrationSlot},
};

} // namespace

void COvrinaX4Driver::FillDescriptionTable()
{
    // Pages()[row.slot] is not bounds-checked, so CreatePages must have filled every slot used in
    // kKeywords before this runs.
    for (const KeywordSlot &row : kKeywords)
        AddDescription(row.id, Pages()[row.slot].get());
}

// Gains and the exposure times may be shown in physical units; the offsets, the Contrast
// Exp. page and the factory settings take the camera's numbers as they are.
KeywordUse COvrinaX4Driver::UseOf(DescId id)
{
    // Only these three keywords are given the Formula use; every other keyword, OFFSET for
    // example, is given PlainRange, and the choice goes to UseIn together with the keyword table.
    const bool formulas
        = id == DescId::GAIN || id == DescId::INTEG_TIME || id == DescId::LINE_PERIOD;
    return UseIn(kKeywords, id, formulas ? KeywordUse::Formula : KeywordUse::PlainRange);
}

void COvrinaX4Driver::FillCommandTables()
{
    // Each row ties a control id to its command code and the page that shows it; channel ids are
    // consecutive, so kGain1 + 2 pairs with "ga3".
    const struct {
        ControlId control;
        const char *code;
        PageSlot slot;
    } table[] = {
        {kOutputFormat, "ouf", kSetupSlot},
        {kOutputMode, "out", kSetupSlot},
        {kImageSource, "mod", kSetupSlot},
        {kClockSpeed, "clk", kSetupSlot},
        {kClockSource, "cls", kSetupSlot},
        {kDigitalCalibration, "nuc", kSetupSlot},
        {kGain1, "ga1", kGainSlot},
        {kGain1 + 1, "ga2", kGainSlot},
        {kGain1 + 2, "ga3", kGainSlot},
        {kGain1 + 3, "ga4", kGainSlot},
        {kOffset1, "oa1", kGainSlot},
        {kOffset1 + 1, "oa2", kGainSlot},
        {kOffset1 + 2, "oa3", kGainSlot},
        {kOffset1 + 3, "oa4", kGainSlot},
        {kTimingMode, "syn", kExposureSlot},
        {kIntegration, "int", kExposureSlot},
        {kLinePeriod, "per", kExposureSlot},
        {kDigitalGain, "gnu", kContrastSlot},
        {kDigitalOffset, "ncv", kContrastSlot},
        {kAntiBlooming, "vae", kFactorySlot},
        {kClamp1, "cp1", kFactorySlot},
        {kClamp1 + 1, "cp2", kFactorySlot},
        {kClamp1 + 2, "cp3", kFactorySlot},
        {kClamp1 + 3, "cp4", kFactorySlot},
        {kVoltageReference, "ref", kFactorySlot},
        {kCameraId, "#", kFactorySlot},
        {kLock, "*", kFactorySlot},
        {kUnusedGr1, "gr1", kFactorySlot},
    };
    // Like FillDescriptionTable, this indexes Pages() without checks and so needs CreatePages to
    // have run first.
    for (const auto &row : table)
        AddCommand(row.control, row.code, Pages()[row.slot].get());
    // Bank commands typed in the terminal show their bank on the Save/Restore page.
    const struct {
        // Terminal codes paired with fixed control ids on the Save/Restore page; unlike the table
        // above, no slot column is needed because all of them go to that one page.
        const char *code;
        ControlId control;
    } banks[] = {{"sav", 65}, {"res", 66}, {"-f", 71}, {"+f", 72}, {"-p", 73}, {"+p", 74}};
    for (const auto &bank : banks)
        AddCodeControl(bank.code, bank.control, Pages()[kSaveRestoreSlot].get());
}

// Pages().at throws if the pages do not exist yet; the static_cast relies on CreatePages having
// put this page type at this slot, and the same holds for the accessors below.
COvrinaX4SynopticPage *COvrinaX4Driver::SynopticPage() const
{
    return static_cast<COvrinaX4SynopticPage *>(Pages().at(kSynopticSlot).get());
}

COvrinaX4SetupPage *COvrinaX4Driver::SetupPage() const
{
    return static_cast<COvrinaX4SetupPage *>(Pages().at(kSetupSlot).get());
}

COvrinaX4GainPage *COvrinaX4Driver::GainPage() const
{
    return static_cast<COvrinaX4GainPage *>(Pages().at(kGainSlot).get());
}

COvrinaX4ExposurePage *COvrinaX4Driver::ExposurePage() const
{
    return static_cast<COvrinaX4ExposurePage *>(Pages().at(kExposureSlot).get());
}

COvrinaX4ContrastPage *COvrinaX4Driver::ContrastPage() const
{
    return static_cast<COvrinaX4ContrastPage *>(Pages().at(kContrastSlot).get());
}

COvrinaX4FactoryPage *COvrinaX4Driver::FactoryPage() const
{
    return static_cast<COvrinaX4FactoryPage *>(Pages().at(kFactorySlot).get());
}

CManualCalibrationPage *COvrinaX4Driver::CalibrationPage() const
{
    // Unlike the other accessors, this one checks the size and returns nullptr instead of
    // throwing.
    if (Pages().size() <= kCalibrationSlot)
        return nullptr;
    return static_cast<CManualCalibrationPage *>(Pages()[kCalibrationSlot].get());
}

// --- commands ------------------------------------------------------------------------------

uint32_t COvrinaX4Driver::SendCommand(const char *command, char *reply, size_t size)
{
    // The reply is emptied first, so a caller sees an empty string on every failure path that
    // returns below.
    if (reply != nullptr && size > 0)
        reply[0] = '\0';
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (command == nullptr)
        return core::kErrorInvalidParameter;
    // A zero return from the link call means failure, and the link's own error is passed back.
    if (CPA_SendCommandW(handle_, command, reply, static_cast<uint32_t>(size), kCommandTimeoutMs)
        == 0)
        return LastError(handle_);
    // Maps a command prefix to the flags it clears and sets. Bank saves and restores clear the
    // settings-changed flag, coefficient bank transfers clear their written flag, "wfp="/"wpr="
    // set it, and reads and queries leave every flag alone. Each prefix includes "=", so it
    // matches only commands that carry a value.
    const struct {
        std::string_view prefix;
        uint32_t clear;
        uint32_t set;
    } effects[] = {
        {"sav=", kFlagSettingsChanged, 0},
        {"res=", kFlagSettingsChanged, 0},
        {"+f=", kFlagFpnWritten, 0},
        {"-f=", kFlagFpnWritten, 0},
        {"+p=", kFlagPrnuWritten, 0},
        {"-p=", kFlagPrnuWritten, 0},
        {"rfp=", 0, 0},
        {"rpr=", 0, 0},
        {"wfp=", 0, kFlagFpnWritten},
        {"wpr=", 0, kFlagPrnuWritten},
        // Queries read the camera and change nothing in it.
        {"!=", 0, 0},
    };
    for (const auto &effect : effects) {
        if (StartsWith(command, effect.prefix)) {
            // For example, flags 0x0C00 with "-f=3" lose kFlagFpnWritten (0x0400), which leaves
            // 0x0800.
            statusFlags_ = (statusFlags_ & ~effect.clear) | effect.set;
            // A restored bank changes the camera's settings, so the pages are refreshed from a new
            // state read.
            if (effect.prefix == "res=")
                ReadCameraState();
            return 0;
        }
    }
    // Any command not in the table, such as "ga1=100", marks the settings as changed.
    statusFlags_ |= kFlagSettingsChanged;
    return 0;
}

bool COvrinaX4Driver::ReadCameraState()
{
    std::array<char, kStateAnswer> answer {};
    if (!connected_ || !SendRaw("!=3", answer.data(), answer.size()))
        return false;
    // The lock mark is searched in the whole answer before any line is parsed.
    const bool unlocked = std::string_view(answer.data()).find(kUnlockedMark) != std::string::npos;
    // Each line is copied into a std::string because a string_view slice is not null-terminated
    // and ParseStatusLine takes a C string.
    for (std::string_view view : SplitAnswerLines(answer.data())) {
        const std::string line(view);
        ParseStatusLine(line.c_str());
    }
    // A camera that no longer reports "spr=" has been locked.
    if (Pages().size() > kFactorySlot && Pages()[kFactorySlot] != nullptr)
        FactoryPage()->Refresh(!unlocked);
    // Returns true even when some lines were not recognised.
    return true;
}

bool COvrinaX4Driver::ParseStatusLine(const char *line)
{
    if (line == nullptr)
        return false;
    const std::string_view text(line);
    // A line with no "=" is neither a command value nor the sensor width.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(0, equals);
    std::string_view digits = text.substr(equals + 1);
    // The leading "+" is stripped because std::from_chars does not accept one.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A value counts as a number only when at least one digit was parsed and it fits int32_t;
    // trailing text is ignored, so "int=250us" gives 250.
    const bool number = error == std::errc() && end != digits.data();
    // A name of four or more characters is no command of this family.
    const auto entry = name.size() < 4 ? CodeTable().find(CommandCode(name)) : CodeTable().end();
    // A known code counts as handled even when its value is not a number or it has no page.
    if (entry != CodeTable().end()) {
        if (entry->second.page != nullptr && number)
            entry->second.page->ShowControlValue(entry->second.control, value);
        return true;
    }
    // For example, "ccd=2048" sets the geometry to 2048 pixels, 1 line and 12 bits, and passes it
    // to the calibration page when that page exists.
    if (name == kSensorWidthCode && number && value > 0) {
        geometry_ = {static_cast<uint32_t>(value), 1, 12};
        if (CManualCalibrationPage *page = CalibrationPage())
            page->Calibration().SetGeometry(
                geometry_.width, geometry_.lines, static_cast<uint16_t>(geometry_.bits));
        return true;
    }
    // Unknown names, and a sensor width that is not a positive number, are reported as not
    // handled.
    return false;
}

// --- banks ---------------------------------------------------------------------------------

bool COvrinaX4Driver::SendBank(const char *code, uint16_t bank)
{
    // For example, "sav" with bank 3 becomes "sav=3". Going through SendCommand updates the flags,
    // and a "res=" command triggers a new state read; the reply is discarded.
    const std::string command = std::string(code) + "=" + std::to_string(bank);
    return SendCommand(command.c_str(), nullptr, 0) == 0;
}

// The kind argument is ignored: every configuration uses the same "sav"/"res" banks.
bool COvrinaX4Driver::SaveConfig(uint16_t /*kind*/, uint16_t bank)
{
    return SendBank("sav", bank);
}

bool COvrinaX4Driver::RestoreConfig(uint16_t /*kind*/, uint16_t bank)
{
    return SendBank("res", bank);
}

bool COvrinaX4Driver::RestoreFactory()
{
    // Restoring the factory settings is restoring bank 0.
    return SendBank("res", 0);
}

// Bank 0 holds the factory coefficients: it can be restored, never overwritten.
bool COvrinaX4Driver::SaveFpn(uint16_t bank)
{
    // "-f" saves and "+f" restores. For bank 0, the && short-circuits and false is returned
    // without sending anything.
    return bank != 0 && SendBank("-f", bank);
}

bool COvrinaX4Driver::RestoreFpn(uint16_t bank)
{
    return SendBank("+f", bank);
}

bool COvrinaX4Driver::SavePrnu(uint16_t bank)
{
    return bank != 0 && SendBank("-p", bank);
}

bool COvrinaX4Driver::RestorePrnu(uint16_t bank)
{
    return SendBank("+p", bank);
}

} // namespace camvoy::families::ovrina_x4
