/*
 * Implements the camera family's driver: its pages, the keywords and command codes each page
 * handles, the sensor width read at opening, and the status flags each command changes.
 * SendCommand sends a command and, by its prefix, clears or sets flags and may then read the
 * camera state or publish the version text. ParseStatusLine shows a status value on the page
 * owning its code; between HoldPageUpdates and ShowHeldPageUpdates it queues the line for the
 * window's thread instead. Bank saves and restores, the calibration status read and the abort are
 * single commands sent through SendCommand.
 */
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

#include "asclink.h"
#include "core/error_numbers.h"
#include "families/common/camera_texts.h"
#include "families/common/save_restore_page.h"
#include "families/ovrina_sx2/auto_calibration_page.h"
#include "families/ovrina_sx2/calibration_wait.h"
#include "families/ovrina_sx2/ovrina_sx2_pages.h"
#include "families/ovrina_x2/ovrina_exposure_page.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace camvoy::families::ovrina_sx2 {

namespace {

using description::DescId;
using ovrina_x2::COvrinaExposurePage;

// Answer buffer sizes for the state read, the identity and version reads, and a calibration status
// read.
constexpr size_t kStateAnswer = 500;
constexpr size_t kIdentityAnswer = 255;
constexpr size_t kStatusAnswer = 64;
// "Address superior to camera width" (string table).
constexpr uint32_t kAddressBeyondWidth = 13012;
// The state line that gives the sensor width as a code of 0 to 3.
constexpr std::string_view kSensorWidthCode = "CCD";
// Where the identity text carries the sensor width ("20": 2048 pixels) and the source kind.
constexpr size_t kIdentityWidthAt = 10;
// IsInterpolatedSource compares this mark without regard to case.
constexpr size_t kIdentitySourceAt = 5;
constexpr std::u16string_view kInterpolatedMark = u"QZ7";

// Maps each keyword to its page slot. FillDescriptionTable registers every row, and UseOf looks
// keywords up in the same table.
constexpr KeywordSlot kKeywords[] = {
    {DescId::PATTERN, COvrinaSx2Driver::kSetupSlot},
    {DescId::OUTPUT_FORMAT, COvrinaSx2Driver::kSetupSlot},
    {DescId::OUTPUT_NUMBER, COvrinaSx2Driver::kSetupSlot},
    {DescId::SPECIAL_MODE, COvrinaSx2Driver::kSetupSlot},
    {DescId::FRAME_RATE, COvrinaSx2Driver::kSetupSlot},
    {DescId::GAIN, COvrinaSx2Driver::kGainSlot},
    {DescId::CHANNEL_GAINS, COvrinaSx2Driver::kGainSlot},
    {DescId::CHANNEL_OFFSETS, COvrinaSx2Driver::kGainSlot},
    {DescId::CONT_EXP_GAIN, COvrinaSx2Driver::kGainSlot},
    {DescId::CONT_EXP_OFFSET, COvrinaSx2Driver::kGainSlot},
    {DescId::TIMING_MODE, COvrinaSx2Driver::kExposureSlot},
    {DescId::INTEG_TIME, COvrinaSx2Driver::kExposureSlot},
    {DescId::COLOR_GAINS, COvrinaSx2Driver::kColorSlot},
    {DescId::COLOR_MATRIX, COvrinaSx2Driver::kColorSlot},
    {DescId::AUTO_CALIB_WB, COvrinaSx2Driver::kAutoCalibrationSlot},
    {DescId::AUTO_CALIB_FPN, COvrinaSx2Driver::kAutoCalibrationSlot},
    {DescId::AUTO_CALIB_PRNU, COvrinaSx2Driver::kAutoCalibrationSlot},
    {DescId::PRNU, COvrinaSx2Driver::kCalibrationSlot},
    {DescId::SAVE_BANK, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::RESTORE_BANK, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::RESTORE_DEFAULT, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::SAVE_WB, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::RESTORE_WB, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::SAVE_MATRIX, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::RESTORE_MATRIX, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::SAVE_FPN, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::RESTORE_FPN, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::SAVE_PRNU, COvrinaSx2Driver::kSaveRestoreSlot},
    {DescId::RESTORE_PRNU, COvrinaSx2Driver::kSaveRestoreSlot},
};

bool StartsWith(const char *text, std::string_view prefix)
{
    // strncmp stops at the end of text, so a text shorter than the prefix does not match.
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// One optional '+' is dropped and text after the digits is ignored: "+12" and "12mm" give 12,
// while "" and "x" give nullopt.
std::optional<int32_t> SignedNumber(std::string_view digits)
{
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end == digits.data())
        return std::nullopt;
    return value;
}

} // namespace

// --- pages and tables ----------------------------------------------------------------------

void COvrinaSx2Driver::CreatePages()
{
    // Pages() is indexed by the slot constants, so the tables and the getters' casts rely on each
    // page landing at its slot.
    AddFamilyPage(std::make_unique<COvrinaSx2SetupPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaSx2GainPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaExposurePage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaSx2ColorPage>(Host(), *this));
    AddFamilyPage(std::make_unique<COvrinaSx2AutoCalibrationPage>(Host(), *this));
    AddFamilyPage(std::make_unique<CManualCalibrationPage>(Host(), *this, *this, false));
    AddFamilyPage(std::make_unique<CSaveRestorePage>(Host(), *this));
}

void COvrinaSx2Driver::FillDescriptionTable()
{
    // Needs CreatePages to have run, since each row takes the page at its slot.
    for (const KeywordSlot &row : kKeywords)
        AddDescription(row.id, Pages()[row.slot].get());
}

KeywordUse COvrinaSx2Driver::UseOf(DescId id)
{
    // KeywordUse::PlainRange is passed to UseIn as the fallback use.
    return UseIn(kKeywords, id, KeywordUse::PlainRange);
}

void COvrinaSx2Driver::FillCommandTables()
{
    const struct {
        ControlId control;
        const char *code;
        PageSlot slot;
    } table[] = {
        {kDataRate, "H", kSetupSlot},
        {kOutputMode, "D", kSetupSlot},
        {kOutputFormat, "S", kSetupSlot},
        {kSpecialMode, "Y", kSetupSlot},
        {kImageSource, "T", kSetupSlot},
        {kGain, "G", kGainSlot},
        {kDigitalGain, "R", kGainSlot},
        {kDigitalOffset, "Q", kGainSlot},
        {kEvenGain, "A", kGainSlot},
        {kOddGain, "B", kGainSlot},
        {kEvenOffset, "O", kGainSlot},
        {kOddOffset, "P", kGainSlot},
        {COvrinaExposurePage::kIntegration, "I", kExposureSlot},
        {COvrinaExposurePage::kTimingMode, "M", kExposureSlot},
        {kMatrixEnable, "N", kColorSlot},
        {kRedGain, "J", kColorSlot},
        {kGreenGain, "K", kColorSlot},
        {kBlueGain, "L", kColorSlot},
    };
    // Each control is registered with its one-letter code and the page owning it.
    for (const auto &row : table)
        AddCommand(row.control, row.code, Pages()[row.slot].get());
    // Matrix controls are numbered from kMatrixFirst, one per entry of kMatrixCodes, all on the
    // colour page.
    for (size_t i = 0; i < kMatrixCodes.size(); ++i)
        AddCommand(
            kMatrixFirst + static_cast<ControlId>(i), kMatrixCodes[i], Pages()[kColorSlot].get());
    // Bank commands typed in the terminal show their bank on the Save/Restore page.
    const struct {
        const char *code;
        ControlId control;
    } banks[] = {{"-C", 65}, {"+C", 66}, {"-W", 67}, {"+W", 68}, {"-M", 69}, {"+M", 70}, {"-F", 71},
        {"+F", 72}, {"-P", 73}, {"+P", 74}};
    for (const auto &bank : banks)
        AddCodeControl(bank.code, bank.control, Pages()[kSaveRestoreSlot].get());
}

COvrinaSx2SetupPage *COvrinaSx2Driver::SetupPage() const
{
    // Pages().at throws std::out_of_range before the pages exist, and the cast relies on the page
    // held at this slot.
    return static_cast<COvrinaSx2SetupPage *>(Pages().at(kSetupSlot).get());
}

COvrinaSx2GainPage *COvrinaSx2Driver::GainPage() const
{
    return static_cast<COvrinaSx2GainPage *>(Pages().at(kGainSlot).get());
}

COvrinaSx2ColorPage *COvrinaSx2Driver::ColorPage() const
{
    return static_cast<COvrinaSx2ColorPage *>(Pages().at(kColorSlot).get());
}

COvrinaSx2AutoCalibrationPage *COvrinaSx2Driver::AutoCalibrationPage() const
{
    return static_cast<COvrinaSx2AutoCalibrationPage *>(Pages().at(kAutoCalibrationSlot).get());
}

CManualCalibrationPage *COvrinaSx2Driver::CalibrationPage() const
{
    // Unlike the other getters, this one returns nullptr before the pages exist, a case that
    // UpdateSensorWidth checks for.
    if (Pages().size() <= kCalibrationSlot)
        return nullptr;
    return static_cast<CManualCalibrationPage *>(Pages()[kCalibrationSlot].get());
}

// --- opening -------------------------------------------------------------------------------

uint32_t COvrinaSx2Driver::Attach(int32_t protocolHandle)
{
    // The sensor width is read only after a successful attach.
    const uint32_t result = AttachFamily(protocolHandle);
    if (result == 0)
        UpdateSensorWidth();
    return result;
}

uint32_t COvrinaSx2Driver::Open(int32_t protocolHandle, const std::string &descriptionPath)
{
    const uint32_t result = CAsciiFamilyDriver::Open(protocolHandle, descriptionPath);
    // Here the connection state, not the result, decides whether the identity is read.
    if (connected_)
        UpdateSensorWidth();
    return result;
}

void COvrinaSx2Driver::UpdateSensorWidth()
{
    std::array<char, kIdentityAnswer> identity {};
    GetIdentity(identity.data(), identity.size());
    // Kept for IsInterpolatedSource, even when the text is too short to carry a width.
    identity_ = WidenCameraText(identity.data());
    const std::u16string &text = identity_;
    if (text.size() < kIdentityWidthAt + 2)
        return;
    // Two characters at position 10 pick the width: "20" sets a geometry of 2048 by 1, with 12 as
    // the third argument. An unknown pair leaves the geometry as it was.
    const std::u16string_view pair = std::u16string_view(text).substr(kIdentityWidthAt, 2);
    const struct {
        std::u16string_view pair;
        uint32_t width;
    } widths[] = {{u"40", 4096}, {u"20", 2048}, {u"10", 1024}, {u"05", 512}};
    for (const auto &row : widths) {
        if (row.pair != pair)
            continue;
        if (CManualCalibrationPage *page = CalibrationPage())
            page->Calibration().SetGeometry(row.width, 1, 12);
        return;
    }
}

bool COvrinaSx2Driver::IsInterpolatedSource() const
{
    // Works on a copy and raises only ASCII a to z, then compares the three characters at position
    // 5 with the mark.
    std::u16string text = identity_;
    if (text.size() < kIdentitySourceAt + kInterpolatedMark.size())
        return false;
    for (char16_t &c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return std::u16string_view(text).substr(kIdentitySourceAt, kInterpolatedMark.size())
        == kInterpolatedMark;
}

void COvrinaSx2Driver::GetVersions(char *buffer, size_t size)
{
    // A null or empty buffer is left untouched; otherwise the buffer holds at least an empty
    // string.
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';
    if (!connected_)
        return;
    std::array<char, kIdentityAnswer> answer {};
    std::string text;
    // The "!=8" answer is formatted first; when that yields nothing, the "!=2" answer is taken as
    // it is. The text is cut to size - 1 characters.
    if (SendRaw("!=8", answer.data(), answer.size()))
        text = FormatVersionWords(answer.data());
    if (text.empty() && SendRaw("!=2", answer.data(), answer.size()))
        text = answer.data();
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void COvrinaSx2Driver::PublishVersions()
{
    std::array<char, kIdentityAnswer> versions {};
    GetVersions(versions.data(), versions.size());
    std::u16string text = WidenCameraText(versions.data());
    // While updates are held, the text is queued and reaches the listener in ShowHeldPageUpdates.
    if (holdingUpdates_)
        heldUpdates_.emplace_back(std::move(text));
    else if (versionsListener_)
        versionsListener_(text);
}

void COvrinaSx2Driver::HoldPageUpdates()
{
    // Anything left from an earlier hold is dropped.
    heldUpdates_.clear();
    holdingUpdates_ = true;
}

void COvrinaSx2Driver::ShowHeldPageUpdates()
{
    // The flag is cleared first, so ParseStatusLine shows the lines instead of queueing them
    // again. The swap empties heldUpdates_ before the replay, which keeps the arrival order.
    holdingUpdates_ = false;
    std::vector<std::variant<std::string, std::u16string>> updates;
    updates.swap(heldUpdates_);
    for (const auto &update : updates) {
        if (const auto *line = std::get_if<std::string>(&update))
            ParseStatusLine(line->c_str());
        else if (versionsListener_)
            versionsListener_(std::get<std::u16string>(update));
    }
}

// --- commands ------------------------------------------------------------------------------

uint32_t COvrinaSx2Driver::SendCommand(const char *command, char *reply, size_t size)
{
    // The reply is emptied before any early return, so a failed call leaves an empty string.
    if (reply != nullptr && size > 0)
        reply[0] = '\0';
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (command == nullptr)
        return core::kErrorInvalidParameter;
    // A failed block command that reaches past the sensor width gets the width error; other
    // failures keep the link's error.
    if (CPA_SendCommandW(handle_, command, reply, static_cast<uint32_t>(size), commandTimeoutMs_)
        == 0)
        return BlockFailure(command, LastError(handle_));
    // Each row gives the flags to clear, the flags then set, and a follow-up to run directly on
    // the link.
    enum class Then { Nothing, ReadState, Versions };
    const struct {
        std::string_view prefix;
        uint32_t clear;
        uint32_t set;
        Then then;
    } effects[] = {
        {"-C=", kFlagSettingsChanged, 0, Then::Nothing},
        {"+C=", kFlagSettingsChanged, 0, Then::ReadState},
        {"-M=", kFlagColorMatrix, 0, Then::Nothing},
        {"+M=", kFlagColorMatrix, 0, Then::ReadState},
        {"-W=", kFlagWhiteBalance, 0, Then::Nothing},
        {"+W=", kFlagWhiteBalance, 0, Then::ReadState},
        {"+F=", kFlagFpn, 0, Then::Nothing},
        {"-F=", kFlagFpn, 0, Then::Nothing},
        {"+P=", kFlagPrnu, 0, Then::Nothing},
        {"-P=", kFlagPrnu, 0, Then::Nothing},
        {"CRR=", 0, kFlagColorMatrix, Then::Nothing},
        {"CRG=", 0, kFlagColorMatrix, Then::Nothing},
        {"CRB=", 0, kFlagColorMatrix, Then::Nothing},
        {"CGR=", 0, kFlagColorMatrix, Then::Nothing},
        {"CGG=", 0, kFlagColorMatrix, Then::Nothing},
        {"CGB=", 0, kFlagColorMatrix, Then::Nothing},
        {"CBR=", 0, kFlagColorMatrix, Then::Nothing},
        {"CBG=", 0, kFlagColorMatrix, Then::Nothing},
        {"CBB=", 0, kFlagColorMatrix, Then::Nothing},
        {"!=3", 0, 0, Then::ReadState},
        // Reading the identity, the texts or a calibration's progress changes nothing in the
        // camera (and must not ask for a save at disconnection).
        {"!=0", 0, 0, Then::Nothing},
        {"!=1", 0, 0, Then::Nothing},
        {"!=2", 0, 0, Then::Nothing},
        {"!=4", 0, 0, Then::Nothing},
        {"!=5", 0, kFlagFpn, Then::Nothing},
        {"!=6", 0, kFlagPrnu, Then::Nothing},
        {"!=7", 0, kFlagWhiteBalance, Then::Nothing},
        {"J=", 0, kFlagWhiteBalance, Then::Nothing},
        {"K=", 0, kFlagWhiteBalance, Then::Nothing},
        {"L=", 0, kFlagWhiteBalance, Then::Nothing},
        {"!=8", 0, kFlagSettingsChanged, Then::Versions},
        {"RFP=", 0, 0, Then::Nothing},
        {"RPR=", 0, 0, Then::Nothing},
        {"WFP=", 0, kFlagFpn, Then::Nothing},
        {"WPR=", 0, kFlagPrnu, Then::Nothing},
    };
    // The first row whose prefix starts the command applies. For example, "+W=2" clears
    // kFlagWhiteBalance and reads the state, and "!=4" changes nothing. "G=100" matches no row and
    // marks the settings changed.
    for (const auto &effect : effects) {
        if (!StartsWith(command, effect.prefix))
            continue;
        statusFlags_ = (statusFlags_ & ~effect.clear) | effect.set;
        // Both follow-ups go straight to the link, never back through here.
        if (effect.then == Then::ReadState)
            ReadCameraState();
        else if (effect.then == Then::Versions)
            PublishVersions();
        return 0;
    }
    statusFlags_ |= kFlagSettingsChanged;
    return 0;
}

// With a known sensor width, a failed RPR, WPR, RFP or WFP command whose start plus count passes
// the width becomes kAddressBeyondWidth. At width 2048, "WFP=2045 10 ..." gives 2055 > 2048. Any
// other command, or an unknown width of 0, keeps the link's code.
uint32_t COvrinaSx2Driver::BlockFailure(const char *command, uint32_t code) const
{
    const bool block = StartsWith(command, "RPR=") || StartsWith(command, "WPR=")
        || StartsWith(command, "RFP=") || StartsWith(command, "WFP=");
    if (!block || sensorWidth_ == 0)
        return code;
    // The four-character prefix is skipped; if the start does not parse, the code is kept.
    std::string_view numbers(command + 4);
    uint64_t start = 0;
    uint64_t count = 0;
    auto [end, error] = std::from_chars(numbers.data(), numbers.data() + numbers.size(), start);
    if (error != std::errc())
        return code;
    numbers.remove_prefix(static_cast<size_t>(end - numbers.data()));
    if (!numbers.empty() && numbers.front() == ' ') {
        numbers.remove_prefix(1);
        // A missing count counts as 0.
        std::from_chars(numbers.data(), numbers.data() + numbers.size(), count);
    }
    return start + count > sensorWidth_ ? kAddressBeyondWidth : code;
}

bool COvrinaSx2Driver::ReadCameraState()
{
    // Each line of the answer goes through ParseStatusLine, so during a hold the lines are queued
    // rather than shown.
    std::array<char, kStateAnswer> answer {};
    if (!connected_ || !SendRaw("!=3", answer.data(), answer.size()))
        return false;
    for (std::string_view view : SplitAnswerLines(answer.data())) {
        // Copied so that the line is null-terminated.
        const std::string line(view);
        ParseStatusLine(line.c_str());
    }
    return true;
}

bool COvrinaSx2Driver::ParseStatusLine(const char *line)
{
    if (line == nullptr)
        return false;
    if (holdingUpdates_) {
        // Shown later on the window's thread; taken for now.
        heldUpdates_.emplace_back(std::string(line));
        return true;
    }
    const std::string_view text(line);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::string_view name = text.substr(0, equals);
    const std::optional<int32_t> value = SignedNumber(text.substr(equals + 1));
    // A name of four or more characters is no command of this family.
    const auto entry = name.size() < 4 ? CodeTable().find(CommandCode(name)) : CodeTable().end();
    if (entry != CodeTable().end()) {
        if (entry->second.page != nullptr && value)
            entry->second.page->ShowControlValue(entry->second.control, *value);
        return true;
    }
    // Otherwise only the sensor width line is recognised: a code of 0 to 3 picks 512 to 4096, so
    // "CCD=2" gives 2048. Any other value resets the width to 0, which turns off the width check
    // in BlockFailure.
    if (name != kSensorWidthCode)
        return false;
    const uint32_t widths[] = {512, 1024, 2048, 4096};
    if (!value || *value < 0 || *value > 3) {
        sensorWidth_ = 0;
        return false;
    }
    sensorWidth_ = widths[*value];
    return true;
}

// --- banks and calibrations ----------------------------------------------------------------

bool COvrinaSx2Driver::SendBank(const char *code, uint16_t bank)
{
    // Built as, for example, "-W=3" and sent through SendCommand. The prefix effects clear the
    // matching flag, and restoring settings, matrix or white balance reads the state back.
    const std::string command = std::string(code) + "=" + std::to_string(bank);
    return SendCommand(command.c_str(), nullptr, 0) == 0;
}

bool COvrinaSx2Driver::SaveConfig(uint16_t /*kind*/, uint16_t bank)
{
    // The kind argument is ignored; bank 0 is refused, as for the other kinds.
    return bank != 0 && SendBank("-C", bank);
}

bool COvrinaSx2Driver::RestoreConfig(uint16_t /*kind*/, uint16_t bank)
{
    return SendBank("+C", bank);
}

bool COvrinaSx2Driver::RestoreFactory()
{
    // The factory state is a restore of settings bank 0.
    return SendBank("+C", 0);
}

// Bank 0 of every kind holds the factory state: it can be restored, never overwritten.
bool COvrinaSx2Driver::SaveWhiteBalance(uint16_t bank)
{
    return bank != 0 && SendBank("-W", bank);
}

bool COvrinaSx2Driver::RestoreWhiteBalance(uint16_t bank)
{
    return SendBank("+W", bank);
}

bool COvrinaSx2Driver::SaveColorMatrix(uint16_t bank)
{
    return bank != 0 && SendBank("-M", bank);
}

bool COvrinaSx2Driver::RestoreColorMatrix(uint16_t bank)
{
    return SendBank("+M", bank);
}

bool COvrinaSx2Driver::SaveFpn(uint16_t bank)
{
    return bank != 0 && SendBank("-F", bank);
}

bool COvrinaSx2Driver::RestoreFpn(uint16_t bank)
{
    return SendBank("+F", bank);
}

bool COvrinaSx2Driver::SavePrnu(uint16_t bank)
{
    return bank != 0 && SendBank("-P", bank);
}

bool COvrinaSx2Driver::RestorePrnu(uint16_t bank)
{
    return SendBank("+P", bank);
}

bool COvrinaSx2Driver::GetCalibrationStatus(uint16_t &status)
{
    std::array<char, kStatusAnswer> answer {};
    // "!=4" neither clears nor sets a flag; a failed exchange leaves status untouched.
    if (SendCommand("!=4", answer.data(), answer.size()) != 0)
        return false;
    status = ReadStatusWord(answer.data());
    return true;
}

bool COvrinaSx2Driver::AbortCalibration()
{
    // "!=9" matches no row of SendCommand's table, so sending it marks the settings changed.
    return SendCommand("!=9", nullptr, 0) == 0;
}

} // namespace camvoy::families::ovrina_sx2
