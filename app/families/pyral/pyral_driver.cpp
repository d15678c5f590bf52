/*
 * Binds the PYRAL camera's pages to its registers. Open creates the nine pages in PageSlot order,
 * routes each description keyword to its page through kKeywords, drops pages left empty, and
 * builds byControl_ (control to register code) and byCode_ (register code to page) from kBindings.
 * It then reads the camera state into the pages. Control writes go out as "w" text lines through
 * sink_, while reads and block transfers go straight through the binary link's CPB_ calls.
 * Transfers keep statusFlags_ marking unsaved settings, offsets and LUT. Calibration, LUT
 * generation and block transfers run as host jobs.
 */
#include "families/pyral/pyral_driver.h"

#include "families/common/manual_calibration_page.h"
#include "families/common/save_restore_page.h"
#include "families/pyral/pyral_pages.h"

#include "camvoy/ui/events.h"
#include "camvoy/ui/host.h"
#include "camvoy/ui/job.h"
#include "camvoy/ui/property_sheet.h"
#include "core/error_display.h"
#include "core/error_numbers.h"
#include "description/camera_description.h"
#include "families/common/calibration_silence.h"
#include "terminal/terminal_request.h"
#include "terminal/terminal_sink.h"

#include <binlink.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace camvoy::families::pyral {

namespace {

using description::DescId;

// Indices into pages_; they match the push order in CreatePages, so reordering one without the
// other breaks every page lookup.
enum PageSlot : size_t {
    kSetupSlot,
    kGainSlot,
    kExposureSlot,
    kLutSlot,
    kAdvancedSlot,
    kOfflineSlot,
    kRoiSlot,
    kCalibrationSlot,
    kSaveRestoreSlot,
};

// The description table: which page takes each keyword of the description file.
constexpr KeywordSlot kKeywords[] = {
    {DescId::PATTERN, kSetupSlot},
    {DescId::TEST_IMAGE, kSetupSlot},
    {DescId::OUTPUT_MODE, kSetupSlot},
    {DescId::OUTPUT_FORMAT, kSetupSlot},
    {DescId::SHUTTER_TIME, kExposureSlot},
    {DescId::TIMING_MODE, kExposureSlot},
    {DescId::TRIGGER_SOURCE, kExposureSlot},
    {DescId::ANALOG_GAIN, kGainSlot},
    {DescId::NUMERIC_GAIN, kGainSlot},
    {DescId::NUMERIC_OFFSET, kGainSlot},
    {DescId::ENABLE_NUMERIC_GAIN, kGainSlot},
    {DescId::ENABLE_NUMERIC_OFFSET, kGainSlot},
    {DescId::GAMMA, kLutSlot},
    {DescId::ENABLE_LOOK_UP_TABLE, kLutSlot},
    {DescId::INTEG_TIME, kAdvancedSlot},
    {DescId::TRIGGER_ACTIVE_EDGE, kAdvancedSlot},
    {DescId::SHUTTER_ACTIVE_EDGE, kAdvancedSlot},
    {DescId::ENABLE_HOT_PIXEL, kAdvancedSlot},
    {DescId::HOT_PIXEL_DETECTION, kAdvancedSlot},
    {DescId::ENABLE_DEAD_PIXEL, kAdvancedSlot},
    {DescId::DEAD_PIXEL_DETECTION, kAdvancedSlot},
    {DescId::CALIBRATION_OFF_LINE, kOfflineSlot},
    {DescId::SUBSAMPLING, kRoiSlot},
    {DescId::ROI_X1, kRoiSlot},
    {DescId::ROI_Y1, kRoiSlot},
    {DescId::ROI_SIZE_X, kRoiSlot},
    {DescId::ROI_SIZE_Y, kRoiSlot},
    {DescId::BINING, kRoiSlot},
    {DescId::PRNU, kCalibrationSlot},
    {DescId::SAVE_BANK, kSaveRestoreSlot},
    {DescId::RESTORE_BANK, kSaveRestoreSlot},
    {DescId::RESTORE_DEFAULT, kSaveRestoreSlot},
    {DescId::SAVE_FPN, kSaveRestoreSlot},
    {DescId::RESTORE_FPN, kSaveRestoreSlot},
    {DescId::SAVE_LUT, kSaveRestoreSlot},
    {DescId::RESTORE_LUT, kSaveRestoreSlot},
};

// One row of kBindings: a control, the register code it reads and writes, and the page slot that
// shows its value.
struct Binding {
    ControlId control;
    RegisterCode code;
    PageSlot slot;
};

// A code holds the register address in its high 16 bits and the first bit of the field in its low
// 16 bits, as SetControl unpacks it. For example, FieldOf(0x0204, 4) is the field starting at bit
// 4 of register 0x0204, while WholeRegister covers the whole word. Several controls share register
// 0x0202 or 0x0204 at different bits.
constexpr Binding kBindings[] = {
    {control::kFpnMode, FieldOf(0x0202, 3), kSetupSlot},
    {control::kTestImage, FieldOf(0x0204, 0), kSetupSlot},
    {control::kOutputMode, FieldOf(0x0204, 4), kSetupSlot},
    {control::kOutputFormat, FieldOf(0x0204, 2), kSetupSlot},
    {control::kShutter, WholeRegister(0x0246), kExposureSlot},
    {control::kTimingMode, FieldOf(0x0204, 5), kExposureSlot},
    {control::kTriggerSource, FieldOf(0x0204, 8), kExposureSlot},
    {control::kAnalogGain, WholeRegister(0x0240), kGainSlot},
    {control::kNumericGain, WholeRegister(0x0242), kGainSlot},
    {control::kNumericOffset, WholeRegister(0x0244), kGainSlot},
    {control::kEnableNumericGain, FieldOf(0x0202, 1), kGainSlot},
    {control::kEnableNumericOffset, FieldOf(0x0202, 0), kGainSlot},
    {control::kGamma, WholeRegister(0x0300), kLutSlot},
    {control::kEnableLut, FieldOf(0x0202, 2), kLutSlot},
    {control::kIntegration, WholeRegister(0x0248), kAdvancedSlot},
    {control::kTriggerEdge, FieldOf(0x0204, 9), kAdvancedSlot},
    {control::kShutterEdge, FieldOf(0x0204, 10), kAdvancedSlot},
    {control::kHotPixel, FieldOf(0x02C4, 0), kAdvancedSlot},
    {control::kDeadPixel, FieldOf(0x02C4, 1), kAdvancedSlot},
    {control::kHotThreshold, WholeRegister(0x02C0), kAdvancedSlot},
    {control::kDeadThreshold, WholeRegister(0x02C2), kAdvancedSlot},
    {control::kRoiStartX, WholeRegister(0x0280), kRoiSlot},
    {control::kRoiStartY, WholeRegister(0x0282), kRoiSlot},
    {control::kRoiSizeX, WholeRegister(0x0284), kRoiSlot},
    {control::kRoiSizeY, WholeRegister(0x0286), kRoiSlot},
    {control::kSubsampling, WholeRegister(0x0288), kRoiSlot},
    {control::kBinning, WholeRegister(0x0289), kRoiSlot},
};

// Only the first four bytes count. For example, {0x34, 0x12} with count 2 gives 0x1234.
uint32_t LittleEndian(const uint8_t *bytes, uint32_t count)
{
    uint32_t word = 0;
    for (uint32_t b = 0; b < count && b < 4; ++b)
        word |= uint32_t {bytes[b]} << (8 * b);
    return word;
}

// Bytes past the fourth are written as zero, so a wider word is padded rather than left as it was.
void PutLittleEndian(uint8_t *bytes, uint32_t word, uint32_t count)
{
    for (uint32_t b = 0; b < count; ++b)
        bytes[b] = static_cast<uint8_t>(b < 4 ? word >> (8 * b) : 0u);
}

// Copies at most size - 1 characters and always terminates the result. A null or zero-size buffer
// is left alone.
void CopyOut(const char *text, size_t length, char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    length = std::min(length, size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// The largest multiple of the word size that fits one transfer; 0 when none does.
uint32_t ChunkSize(uint32_t wordBytes)
{
    if (wordBytes == 0 || wordBytes > CPyralDriver::kMaxChunk)
        return 0;
    // For a limit of 250 bytes, 4-byte words give 62 * 4 = 248, so no word is ever split across
    // two transfers.
    return CPyralDriver::kMaxChunk / wordBytes * wordBytes;
}

} // namespace

// SENSOR_WIDTH reaches no page: the driver reads its Width attribute itself.
KeywordUse CPyralDriver::UseOf(description::DescId id)
{
    // Reported as a plain range so the keyword is accepted. Its value is read by ApplyUnboundEntry
    // instead.
    if (id == DescId::SENSOR_WIDTH)
        return KeywordUse::PlainRange;
    // Keywords missing from kKeywords default to plain ranges as well.
    return UseIn(kKeywords, id, KeywordUse::PlainRange);
}

CPyralDriver::CPyralDriver(ui::Host &host, ui::PropertySheet &sheet)
    : host_(host)
    , sheet_(sheet)
{
}

// Pages are taken off the sheet before their unique_ptrs free them.
CPyralDriver::~CPyralDriver()
{
    DestroyPages();
}

// The driver needs the camera's description file and register map: only Open opens it.
uint32_t CPyralDriver::Attach(int32_t)
{
    // Always fails, so the driver is only usable after Open.
    return core::kErrorInvalidParameter;
}

// The order matters. Pages must exist before descriptions_ can hold their pointers.
// RemoveEmptyPages runs after the description is applied and nulls those pointers. FillTables runs
// after that, so bindings of removed pages get null pages and HandToPages skips them. The
// description file's load result is returned even though the rest of Open still runs.
uint32_t CPyralDriver::Open(int32_t protocolHandle, const std::string &descriptionPath)
{
    if (CPB_IsValidW(protocolHandle) == 0)
        return core::kErrorInvalidParameter;
    handle_ = protocolHandle;
    CreatePages();
    // CreatePages has just filled every slot, so this page exists at this point.
    CalibrationPage()->Calibration().SetFormat(kFormatWord);
    descriptions_.clear();
    for (const KeywordSlot &row : kKeywords)
        descriptions_[row.id] = pages_[row.slot].get();
    const uint32_t result = ApplyDescriptionFile(descriptionPath);
    RemoveEmptyPages();
    FillTables();
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    // Inclusive address of the area's last byte, with 0 meaning the area is unknown. For example,
    // 1024 one-byte words give kOffsets + 1023.
    offsetAreaEnd_ = GetRegisterSize(reg::kOffsets, wordBytes, length) != 0
        ? reg::kOffsets + length * wordBytes - 1
        : 0;
    lutAreaEnd_ = GetRegisterSize(reg::kLut, wordBytes, length) != 0
        ? reg::kLut + length * wordBytes - 1
        : 0;
    // The LUT page may have been removed as empty.
    if (CPyralLutPage *lut = LutPage())
        lut->ResetTable(LutLength());
    connected_ = true; // the state reads below go through the link
    ReadCameraState();
    return result;
}

// When closeLink is false, the protocol handle is left open for its owner. The lookup maps are
// cleared before the pages are destroyed, so no page pointer outlives its page.
void CPyralDriver::Close(bool closeLink)
{
    if (closeLink && handle_ != -1)
        CPB_CloseW(handle_);
    handle_ = -1;
    connected_ = false;
    descriptions_.clear();
    byControl_.clear();
    byCode_.clear();
    DestroyPages();
}

// The push order here defines PageSlot.
void CPyralDriver::CreatePages()
{
    DestroyPages();
    pages_.push_back(std::make_unique<CPyralSetupPage>(host_, *this));
    pages_.push_back(std::make_unique<CPyralGainPage>(host_, *this));
    pages_.push_back(std::make_unique<CPyralExposurePage>(host_, *this));
    pages_.push_back(std::make_unique<CPyralLutPage>(host_, *this));
    pages_.push_back(std::make_unique<CPyralAdvancedPage>(host_, *this));
    pages_.push_back(std::make_unique<CPyralCalibrationPage>(host_, *this));
    pages_.push_back(std::make_unique<CPyralRoiPage>(host_, *this));
    pages_.push_back(std::make_unique<CManualCalibrationPage>(host_, *this, *this, true));
    pages_.push_back(std::make_unique<CSaveRestorePage>(host_, *this));
    for (const auto &page : pages_)
        sheet_.AddPage(*page);
    // Each page is made active once so that it is prepared; the last one stays active.
    for (const auto &page : pages_)
        sheet_.SetActivePage(*page);
}

// Slots nulled by RemoveEmptyPages are skipped; those pages were already removed from the sheet.
void CPyralDriver::DestroyPages()
{
    for (auto &page : pages_) {
        if (page)
            sheet_.RemovePage(*page);
    }
    pages_.clear();
}

// Entries whose keyword has no page, or whose page was removed, go to ApplyUnboundEntry if they
// carry attributes. A failed load applies nothing.
uint32_t CPyralDriver::ApplyDescriptionFile(const std::string &path)
{
    description::CCameraDescription description;
    const uint32_t result = description.LoadDescription(path, description::DESC_LOAD_ALL);
    if (result == 0) {
        for (const description::CControlDescription &entry : description.Controls()) {
            const auto found = descriptions_.find(entry.id);
            if (found != descriptions_.end() && found->second != nullptr)
                found->second->ApplyDescription(entry);
            else if (entry.attributes)
                ApplyUnboundEntry(*entry.attributes);
        }
    }
    description.Close();
    return result;
}

// Looks for the first "Width", then the next '=', then a quoted decimal number. For example, Width
// = "2048" sets a geometry of 2048 pixels by 1. Empty quotes, or any character other than a digit
// between the quotes, leave the geometry unchanged. This runs for every unbound entry that has
// attributes, not only SENSOR_WIDTH.
void CPyralDriver::ApplyUnboundEntry(const std::string &attributes)
{
    const size_t width = attributes.find("Width");
    if (width == std::string::npos)
        return;
    const size_t equals = attributes.find('=', width);
    if (equals == std::string::npos)
        return;
    const size_t open = attributes.find('"', equals);
    if (open == std::string::npos)
        return;
    const size_t close = attributes.find('"', open + 1);
    if (close == std::string::npos)
        return;
    uint64_t pixels = 0;
    for (size_t i = open + 1; i < close; ++i) {
        const char c = attributes[i];
        if (c < '0' || c > '9')
            return; // no decimal number: nothing to set
        pixels = pixels * 10 + static_cast<uint64_t>(c - '0');
        // The check after each digit also keeps pixels far from overflowing 64 bits.
        if (pixels > kMaxSensorWidth)
            return; // no sensor is that wide: the buffers would not fit in memory
    }
    CManualCalibrationPage *calibration = CalibrationPage();
    if (pixels > 0 && calibration != nullptr) {
        calibration->Calibration().SetGeometry(static_cast<uint32_t>(pixels), 1, 12);
    }
}

// A reset pointer keeps its slot in pages_, so the PageSlot indices of later pages stay valid.
void CPyralDriver::RemoveEmptyPages()
{
    for (auto &page : pages_) {
        if (page && page->IsEmpty()) {
            sheet_.RemovePage(*page);
            for (auto &[id, described] : descriptions_)
                if (described == page.get())
                    described = nullptr;
            page.reset();
        }
    }
}

// A later binding of the same control or code replaces the earlier one.
void CPyralDriver::Bind(ControlId control, RegisterCode code, CFamilyPage *page)
{
    byControl_[control] = code;
    byCode_[code] = {control, page};
}

// The bank registers get only a byCode_ entry, so SetControl cannot write them by control id. They
// are written only through Execute.
void CPyralDriver::FillTables()
{
    byControl_.clear();
    byCode_.clear();
    for (const Binding &binding : kBindings)
        Bind(binding.control, binding.code, pages_[binding.slot].get());
    // Bank registers only show: their values reach the Save/Restore page.
    byCode_[WholeRegister(reg::kSaveConfig)] = {control::kSaveBank, SaveRestorePage()};
    byCode_[WholeRegister(reg::kRestoreConfig)] = {control::kRestoreBank, SaveRestorePage()};
}

// Returns null when the slot is out of range or its page was removed.
template<typename Page>
Page *PageIn(const std::vector<std::unique_ptr<CFamilyPage>> &pages, size_t slot)
{
    return slot < pages.size() ? static_cast<Page *>(pages[slot].get()) : nullptr;
}

CPyralSetupPage *CPyralDriver::SetupPage() const
{
    return PageIn<CPyralSetupPage>(pages_, kSetupSlot);
}
CPyralLutPage *CPyralDriver::LutPage() const
{
    return PageIn<CPyralLutPage>(pages_, kLutSlot);
}
CPyralCalibrationPage *CPyralDriver::OfflineCalibrationPage() const
{
    return PageIn<CPyralCalibrationPage>(pages_, kOfflineSlot);
}
CPyralRoiPage *CPyralDriver::RoiPage() const
{
    return PageIn<CPyralRoiPage>(pages_, kRoiSlot);
}
CManualCalibrationPage *CPyralDriver::CalibrationPage() const
{
    return PageIn<CManualCalibrationPage>(pages_, kCalibrationSlot);
}
CSaveRestorePage *CPyralDriver::SaveRestorePage() const
{
    return PageIn<CSaveRestorePage>(pages_, kSaveRestoreSlot);
}

// Does nothing when the Save/Restore page was removed.
void CPyralDriver::ShowSaveRestorePage()
{
    if (CSaveRestorePage *page = SaveRestorePage())
        sheet_.SetActivePage(*page);
}

// Converts the link's last error into an application error code in the binary range.
uint32_t CPyralDriver::LastError(int32_t protocolHandle)
{
    return core::CameraCode(CPB_GetLastErrorW(protocolHandle), core::error_base::kBinary);
}

// --- identity texts -----------------------------------------------------------------------

bool CPyralDriver::ReadDirect(uint32_t address, uint8_t *data, uint32_t bytes)
{
    if (handle_ == -1)
        return false;
    // count goes in as the requested size and comes back as the number of bytes actually read. Any
    // shortfall is zero-filled so callers always see `bytes` defined bytes.
    uint32_t count = bytes;
    if (CPB_SendCommandW(handle_, CPB_READ_REGISTERS, address, &count, data, kTimeoutMs) == 0)
        return false;
    std::fill(data + std::min(count, bytes), data + bytes, uint8_t {0});
    return true;
}

// A buffer smaller than 52 characters is left untouched. The camera's 51 bytes need not contain a
// terminator, which is why strnlen bounds the length. A failed read gives an empty string.
void CPyralDriver::ReadText(uint32_t address, char *buffer, size_t size)
{
    constexpr uint32_t kTextBytes = 51;
    if (buffer == nullptr || size < kTextBytes + 1)
        return;
    uint8_t text[kTextBytes] = {};
    if (!ReadDirect(address, text, kTextBytes)) {
        buffer[0] = '\0';
        return;
    }
    const char *chars = reinterpret_cast<const char *>(text);
    CopyOut(chars, strnlen(chars, kTextBytes), buffer, size);
}

// Unlike GetInfo1 and GetVersions, this does not check connected_; ReadDirect only needs an open
// handle.
void CPyralDriver::GetIdentity(char *buffer, size_t size)
{
    ReadText(reg::kIdentity, buffer, size);
}

void CPyralDriver::GetInfo1(char *buffer, size_t size)
{
    if (!connected_) {
        CopyOut("", 0, buffer, size);
        return;
    }
    ReadText(reg::kUserText, buffer, size);
}

// Each of the two little-endian words fills four numbers from bits 4-7, 8-19, 20-25 and 26-31,
// giving " #a b:c.dd" twice. Until both words are read, the buffer holds an empty string.
void CPyralDriver::GetVersions(char *buffer, size_t size)
{
    CopyOut("", 0, buffer, size);
    uint8_t words[8] = {};
    if (!connected_ || !ReadDirect(reg::kVersions, words, sizeof words))
        return;
    std::string text;
    for (int i = 0; i < 2; ++i) {
        const uint32_t v = LittleEndian(words + 4 * i, 4);
        char part[48];
        std::snprintf(part, sizeof part, " #%d %d:%d.%02d", static_cast<int>((v >> 4) & 15),
            static_cast<int>((v >> 8) & 0xFFF), static_cast<int>((v >> 20) & 63),
            static_cast<int>(v >> 26));
        text += part;
    }
    CopyOut(text.data(), text.size(), buffer, size);
}

// --- controls -------------------------------------------------------------------------------

bool CPyralDriver::SetControl(ControlId controlId, int32_t value)
{
    const auto found = byControl_.find(controlId);
    if (sink_ == nullptr || found == byControl_.end())
        return false;
    // Worked case: FieldOf(0x0204, 4) with value 1 sends "w 0204.4 1", while a whole register
    // sends, for example, "w 0246 500". Success means the sink's text interpreter returned 0.
    const uint32_t address = found->second >> 16;
    const uint32_t firstBit = found->second & 0xFFFF;
    char line[48];
    if (firstBit == kWholeRegister)
        std::snprintf(line, sizeof line, "w %04X %d", address, value);
    else
        std::snprintf(line, sizeof line, "w %04X.%u %d", address, firstBit, value);
    return sink_->ExecuteText(line) == 0;
}

// Unlike SetControl, which writes through the sink's text lines, this reads straight through the
// link and uses the sink only for the register layout.
bool CPyralDriver::GetControl(ControlId controlId, int32_t &value)
{
    const auto found = byControl_.find(controlId);
    if (sink_ == nullptr || found == byControl_.end())
        return false;
    const uint32_t address = found->second >> 16;
    const uint32_t firstBit = found->second & 0xFFFF;
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    uint8_t word[4] = {};
    // The word size comes from the sink's register map and must be 1 to 4 bytes to fit `word`.
    if (!sink_->GetRegisterSize(address, wordBytes, length) || wordBytes == 0 || wordBytes > 4
        || !ReadDirect(address, word, wordBytes))
        return false;
    uint32_t raw = LittleEndian(word, wordBytes);
    if (firstBit != kWholeRegister) {
        uint32_t bits = 0;
        if (!sink_->GetFieldWidth(address, firstBit, bits) || bits == 0 || firstBit >= 32)
            return false;
        // Worked case: raw 0x0030, first bit 4 and width 2 give (0x0030 >> 4) & 3 = 3. A 32-bit
        // field keeps all the shifted bits.
        raw >>= firstBit;
        if (bits < 32)
            raw &= (uint32_t {1} << bits) - 1;
    }
    value = static_cast<int32_t>(raw);
    return true;
}

// Fails for codes bound to no control or to a removed page.
bool CPyralDriver::HandToPages(RegisterCode code, int32_t value)
{
    const auto found = byCode_.find(code);
    if (found == byCode_.end() || found->second.page == nullptr)
        return false;
    return found->second.page->ShowControlValue(found->second.control, value);
}

bool CPyralDriver::ShowWord(uint32_t address, uint32_t wordBytes,
    const terminal::CRegister *withFields, uint32_t fieldCount, const uint8_t *word)
{
    // Without a field list, the whole word is handed over under its whole-register code.
    if (withFields == nullptr)
        return HandToPages(
            WholeRegister(address), static_cast<int32_t>(LittleEndian(word, wordBytes)));
    bool all = true;
    for (uint32_t field = 0; field < fieldCount; ++field) {
        uint32_t firstBit = 0;
        uint8_t value[4] = {};
        // Fields the sink cannot extract are skipped and do not count against the result.
        if (!sink_->ExtractField(*withFields, field, firstBit, word, value, wordBytes))
            continue;
        // HandToPages is evaluated before `&& all`, so every field is shown even after one has
        // failed.
        all = HandToPages(
                  FieldOf(address, firstBit), static_cast<int32_t>(LittleEndian(value, wordBytes)))
            && all;
    }
    return all;
}

// A register of several words shows each word on the control bound to that word's address
// (the region's four values are one register of four words).
bool CPyralDriver::ShowRegister(uint32_t address, uint32_t wordBytes, uint32_t length,
    const terminal::CRegister *withFields, uint32_t fieldCount, const uint8_t *bytes)
{
    // `|| shown` comes last so every word is handed over even after one has been shown.
    bool shown = false;
    for (uint32_t i = 0; i < length; ++i)
        shown = ShowWord(address + i * wordBytes, wordBytes, withFields, fieldCount,
                    bytes + i * wordBytes)
            || shown;
    return shown;
}

// Walks the register map from reg::kStatus along each register's next address, reading each
// register whose words are 1 to 4 bytes and whose total fits one chunk, and handing the values to
// the pages. Larger registers are skipped without a read. A failed layout lookup or read ends the
// walk with false.
bool CPyralDriver::ReadCameraState()
{
    if (sink_ == nullptr || !connected_)
        return false;
    uint32_t address = reg::kStatus;
    for (;;) {
        uint32_t wordBytes = 0;
        uint32_t length = 0;
        uint32_t next = terminal::kNoNextAddress;
        const terminal::CRegister *withFields = nullptr;
        uint32_t fieldCount = 0;
        if (!sink_->GetRegisterLayout(address, wordBytes, length, next, withFields, fieldCount))
            return false;
        // Addresses above 0x0FFF are never read here.
        if (address > 0x0FFF)
            return true;
        const uint64_t total = uint64_t {wordBytes} * length;
        if (wordBytes >= 1 && wordBytes <= 4 && total <= kMaxChunk) {
            uint8_t bytes[kMaxChunk] = {};
            if (!ReadDirect(address, bytes, static_cast<uint32_t>(total)))
                return false;
            ShowRegister(address, wordBytes, length, withFields, fieldCount, bytes);
        }
        // Stopping when next does not increase keeps a looping map from cycling forever.
        if (next == terminal::kNoNextAddress || next > 0x0FFF || next <= address)
            return true;
        address = next;
    }
}

// Takes one word's address and value, as AccessRegisters posts them. Addresses outside
// 0x0100..0x0FFF are ignored.
bool CPyralDriver::RegisterChanged(uint32_t address, uint32_t value)
{
    if (sink_ == nullptr || address < 0x0100 || address > 0x0FFF)
        return false;
    uint32_t found = address;
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    uint32_t next = 0;
    const terminal::CRegister *withFields = nullptr;
    uint32_t fieldCount = 0;
    // When the layout lookup fails or moves `found` to another address, the address lies inside a
    // register. That register must have at least two words, and the word is then shown whole,
    // without fields.
    if (!sink_->GetRegisterLayout(found, wordBytes, length, next, withFields, fieldCount)
        || found != address) {
        // A word inside a register of several words (a region value) shows on its own.
        if (!sink_->GetRegisterSize(address, wordBytes, length) || length < 2)
            return false;
        withFields = nullptr;
    }
    if (wordBytes == 0 || wordBytes > 4)
        return false;
    uint8_t word[4] = {};
    PutLittleEndian(word, value, wordBytes);
    return ShowWord(address, wordBytes, withFields, fieldCount, word);
}

// --- register transfers -------------------------------------------------------------------

uint32_t CPyralDriver::GetRegisterSize(uint32_t address, uint32_t &wordBytes, uint32_t &length)
{
    // Returns 1 or 0 rather than a bool; 0 also when there is no sink.
    if (sink_ == nullptr || !sink_->GetRegisterSize(address, wordBytes, length))
        return 0;
    return 1;
}

// Keeps statusFlags_ in step with what a transfer did. A write to the save-config register clears
// the settings flag, while any other access to it sets the flag. Restoring the configuration
// clears the flag and rereads the camera, because every shown value may have changed. Saving or
// restoring offsets or the LUT clears its flag. Writes inside the offset or LUT area set that
// area's flag. Every other address, read or write, sets the settings flag.
void CPyralDriver::NoteTransfer(uint8_t operation, uint32_t address)
{
    const bool write = operation == terminal::kRegAccessWrite;
    switch (address) {
    case reg::kSaveConfig:
        statusFlags_
            = write ? statusFlags_ & ~kFlagSettingsChanged : statusFlags_ | kFlagSettingsChanged;
        return;
    case reg::kRestoreConfig:
        statusFlags_ &= ~kFlagSettingsChanged;
        ReadCameraState();
        return;
    case reg::kSaveFpn:
    case reg::kRestoreFpn:
        statusFlags_ &= ~kFlagOffsetsChanged;
        return;
    case reg::kSaveLut:
    case reg::kRestoreLut:
        statusFlags_ &= ~kFlagLutChanged;
        return;
    default:
        break;
    }
    if (offsetAreaEnd_ != 0 && address >= reg::kOffsets && address <= offsetAreaEnd_) {
        if (write)
            statusFlags_ |= kFlagOffsetsChanged;
    } else if (lutAreaEnd_ != 0 && address >= reg::kLut && address <= lutAreaEnd_) {
        if (write)
            statusFlags_ |= kFlagLutChanged;
    } else {
        statusFlags_ |= kFlagSettingsChanged;
    }
}

// Without a connection, the first data byte is zeroed and not-connected is returned. The flags are
// only noted after a transfer succeeds. The byte count actually moved is not passed back.
uint32_t CPyralDriver::TransferRegisters(
    uint8_t operation, uint32_t address, uint32_t byteCount, uint8_t *data, uint32_t timeLimit)
{
    if (!connected_ || handle_ == -1) {
        if (data != nullptr)
            data[0] = 0;
        return core::kErrorDeviceNotConnected;
    }
    uint32_t count = byteCount;
    if (CPB_SendCommandW(handle_, operation, address, &count, data, timeLimit) == 0)
        return LastError(handle_);
    NoteTransfer(operation, address);
    return 0;
}

// Moves at most kRegAccessMaxBytes bytes. With `report`, the sink gets either the error status or,
// for a read, the bytes read. Pages are only notified of writes, and only when notifyPages is set
// and the register's words are 1 to 4 bytes.
bool CPyralDriver::AccessRegisters(
    terminal::tRegAccessRequest &request, bool notifyPages, bool report)
{
    if (handle_ == -1 || sink_ == nullptr)
        return false;
    const bool write = request.operation == terminal::kRegAccessWrite;
    const uint32_t bytes = std::min<uint32_t>(request.byteCount, terminal::kRegAccessMaxBytes);
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    const bool notify = write && notifyPages
        && sink_->GetRegisterSize(request.address, wordBytes, length) && wordBytes >= 1
        && wordBytes <= 4;
    // What is written is noted before the transfer: a read fills the same buffer.
    uint8_t written[sizeof request.data] = {};
    std::memcpy(written, request.data, sizeof written);
    const uint32_t error = TransferRegisters(
        request.operation, request.address, bytes, request.data, request.timeLimit);
    terminal::tRegAccessResult result;
    if (error != 0) {
        if (report) {
            result.status = error;
            sink_->SetResult(result);
        }
        return false;
    }
    if (report) {
        if (!write)
            std::memcpy(result.data, request.data, std::min<size_t>(bytes, sizeof result.data));
        sink_->SetResult(result);
    }
    if (notify) {
        // One message per whole word. For example, 8 bytes of 2-byte words post four messages at
        // address, +2, +4 and +6. A trailing partial word is not posted.
        for (uint32_t i = 0; i + wordBytes <= bytes; i += wordBytes)
            host_.PostToMainWindow(ui::msg::kRegisterChanged, request.address + i,
                static_cast<intptr_t>(LittleEndian(written + i, wordBytes)));
    }
    return true;
}

// --- banks ----------------------------------------------------------------------------------

bool CPyralDriver::Execute(const char *format, uint32_t bank)
{
    if (sink_ == nullptr)
        return false;
    char line[32];
    // The format must hold exactly one %u, for the bank.
    std::snprintf(line, sizeof line, format, bank);
    return sink_->ExecuteText(line) == 0;
}

// Bank 0 holds the factory settings: it can be restored, never overwritten.
bool CPyralDriver::SaveConfig(uint16_t, uint16_t bank)
{
    return bank != 0 && Execute("w 0109 %u", bank);
}

bool CPyralDriver::RestoreConfig(uint16_t, uint16_t bank)
{
    // Bank 0 is accepted here, which is exactly what RestoreFactory does.
    return Execute("w 010A %u", bank);
}

bool CPyralDriver::RestoreFactory()
{
    return Execute("w 010A %u", 0);
}

bool CPyralDriver::SaveFpn(uint16_t bank)
{
    // Bank 0 is refused here, as it is in SaveConfig and SaveLut.
    return bank != 0 && Execute("w 010B %u", bank);
}

bool CPyralDriver::RestoreFpn(uint16_t bank)
{
    return Execute("w 010C %u", bank);
}

bool CPyralDriver::SaveLut(uint16_t bank)
{
    return bank != 0 && Execute("w 010D %u", bank);
}

bool CPyralDriver::RestoreLut(uint16_t bank)
{
    return Execute("w 010E %u", bank);
}

// --- calibration and table generation -----------------------------------------------------

bool CPyralDriver::GetCalibrationWord(uint32_t &word)
{
    uint8_t bytes[4] = {};
    // Goes through TransferRegisters, so it needs a connection and its read is noted in
    // statusFlags_.
    if (TransferRegisters(terminal::kRegAccessRead, reg::kStatus, 4, bytes, kTimeoutMs) != 0)
        return false;
    word = LittleEndian(bytes, 4);
    return true;
}

bool CPyralDriver::AbortCalibration()
{
    // Writes 0 through the sink's text path; true means the camera took the write.
    return Execute("w 0200 %u", 0);
}

bool CPyralDriver::SilentTooLong(const SilenceWatch &silence) const
{
    // True once silenceMs_ have passed since the camera last answered a status read.
    return std::chrono::steady_clock::now() - silence.lastAnswer
        >= std::chrono::milliseconds(silenceMs_);
}

// Polls the status word every kPollMs inside a host job. The result is Done once `done` accepts a
// word, Silent when a watched link stays unanswered too long, and Cancelled otherwise. `last`
// keeps the final word read. Without a watch, failed reads are simply retried until the user
// cancels. The single NoteTransfer after the job stands in for all the polling reads.
CPyralDriver::WaitEnd CPyralDriver::PollStatus(const std::string &caption,
    const std::function<bool(uint32_t)> &done, uint32_t &last, SilenceWatch *silence)
{
    WaitEnd end = WaitEnd::Cancelled;
    ui::Job job;
    job.caption = caption;
    // The worker reads the status word straight through the link; the bookkeeping of those
    // reads happens on the window's thread afterwards.
    job.work = [&](ui::JobControl &control) {
        control.Progress(-1, "Working ...");
        while (!control.Cancelled()) {
            uint8_t bytes[4] = {};
            if (ReadDirect(reg::kStatus, bytes, sizeof bytes)) {
                if (silence != nullptr)
                    silence->lastAnswer = std::chrono::steady_clock::now();
                last = LittleEndian(bytes, 4);
                if (done(last)) {
                    end = WaitEnd::Done;
                    return;
                }
            } else if (silence != nullptr) {
                silence->linkError = LastError(handle_);
                if (SilentTooLong(*silence)) {
                    end = WaitEnd::Silent;
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
    };
    host_.RunJob(job);
    NoteTransfer(terminal::kRegAccessRead, reg::kStatus);
    return end;
}

void CPyralDriver::ReportSilence(uint32_t linkError) const
{
    ReportCalibrationSilence(sink_, std::chrono::milliseconds(silenceMs_), linkError);
}

int CPyralDriver::RunOfflineCalibration()
{
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    if (GetRegisterSize(reg::kCalibration, wordBytes, length) == 0 || wordBytes == 0
        || wordBytes > 4)
        return -2;
    terminal::tRegAccessRequest start;
    start.operation = terminal::kRegAccessWrite;
    start.address = reg::kCalibration;
    start.byteCount = wordBytes;
    PutLittleEndian(start.data, 1, wordBytes);
    // The start write notifies the pages so they show the new calibration value.
    if (!AccessRegisters(start, true, false)) {
        AbortCalibration();
        return -2;
    }
    // Cancel stops the wait only when the camera takes the abort; otherwise it goes on, until
    // the camera has left the status unanswered for the silence limit.
    uint32_t last = 0;
    // The camera is done once it reports failure or its calibrating bit clears.
    const auto ended = [](uint32_t word) {
        return (word & status::kCalibrationFailed) != 0 || (word & status::kCalibrating) == 0;
    };
    SilenceWatch silence {std::chrono::steady_clock::now()};
    WaitEnd end = WaitEnd::Cancelled;
    // After a refused abort, the silence check is repeated here because the user may have
    // cancelled after the limit had already passed. Otherwise polling resumes.
    while ((end = PollStatus("Waiting ...", ended, last, &silence)) == WaitEnd::Cancelled) {
        if (AbortCalibration())
            return -1;
        silence.linkError = LastError(handle_);
        if (SilentTooLong(silence)) {
            end = WaitEnd::Silent;
            break;
        }
    }
    if (end == WaitEnd::Silent) {
        ReportSilence(silence.linkError);
        return -3;
    }
    // The failure bit is checked first, and pixels too high wins over pixels too low when both are
    // set.
    if ((last & status::kCalibrationFailed) != 0)
        return -3;
    if ((last & status::kPixelsTooHigh) != 0)
        return 2;
    if ((last & status::kPixelsTooLow) != 0)
        return 3;
    return 0;
}

bool CPyralDriver::WaitForLutGeneration()
{
    uint32_t last = 0;
    // No silence watch is passed, so a camera that stops answering is waited on until the user
    // cancels. Only Done gives true.
    return PollStatus(
               "Waiting...", [](uint32_t word) { return (word & status::kLutGenerating) == 0; },
               last, nullptr)
        == WaitEnd::Done;
}

// --- block transfers ------------------------------------------------------------------------

uint32_t CPyralDriver::LutLength()
{
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    // Counted in words, not bytes; 0 when the map has no LUT register.
    return GetRegisterSize(reg::kLut, wordBytes, length) != 0 ? length : 0;
}

// A totalBytes of 0 means the whole register. The bytes go over in chunks of whole words, each
// chunk at base + offset. Entry `first` is the chunk's first word; for example, offset 496 with
// 2-byte words starts at entry 248. Reads fill entries chunk by chunk, so a cancelled or failed
// read leaves the chunks already read in place.
uint32_t CPyralDriver::BlockTransfer(
    uint8_t operation, uint32_t base, uint32_t *entries, size_t count, uint32_t totalBytes)
{
    uint32_t wordBytes = 0;
    uint32_t length = 0;
    if (GetRegisterSize(base, wordBytes, length) == 0 || wordBytes == 0 || wordBytes > 4)
        return core::kErrorInvalidParameter;
    const uint32_t chunk = ChunkSize(wordBytes);
    if (chunk == 0)
        return core::kErrorInvalidParameter;
    const uint64_t total = totalBytes != 0 ? totalBytes : uint64_t {length} * wordBytes;
    // Never past the caller's array.
    if (entries == nullptr || total > uint64_t {count} * wordBytes)
        return core::kErrorInvalidParameter;
    if (!connected_ || handle_ == -1)
        return core::kErrorDeviceNotConnected;
    uint32_t result = 0;
    ui::Job job;
    job.transferDialog = true;
    job.caption
        = operation == CPB_READ_REGISTERS ? "Reading from the camera" : "Sending to the camera";
    job.work = [&](ui::JobControl &control) {
        uint8_t bytes[kMaxChunk] = {};
        for (uint64_t offset = 0; offset < total; offset += chunk) {
            if (control.Cancelled()) {
                result = core::kErrorCancelled;
                return;
            }
            // The last chunk carries only the bytes that remain.
            const uint32_t round = static_cast<uint32_t>(std::min<uint64_t>(chunk, total - offset));
            const size_t first = static_cast<size_t>(offset / wordBytes);
            if (operation == CPB_WRITE_REGISTERS)
                for (uint32_t w = 0; w * wordBytes < round; ++w)
                    PutLittleEndian(bytes + w * wordBytes, entries[first + w], wordBytes);
            uint32_t done = round;
            if (CPB_SendCommandW(handle_, operation, base + static_cast<uint32_t>(offset), &done,
                    bytes, kTimeoutMs)
                == 0) {
                result = LastError(handle_);
                return;
            }
            if (operation == CPB_READ_REGISTERS)
                for (uint32_t w = 0; w * wordBytes < round; ++w)
                    entries[first + w] = LittleEndian(bytes + w * wordBytes, wordBytes);
            control.Progress(static_cast<double>(offset + round) / static_cast<double>(total), "");
        }
    };
    // A job ended by the host's cancel without an error of its own still reports cancellation.
    if (host_.RunJob(job) == ui::JobOutcome::Cancelled && result == 0)
        result = core::kErrorCancelled;
    return result;
}

uint32_t CPyralDriver::ReadLut(uint32_t *entries, size_t count)
{
    // The error is shown here, so callers only test the 1 or 0 result.
    const uint32_t error = BlockTransfer(CPB_READ_REGISTERS, reg::kLut, entries, count, 0);
    if (error != 0)
        core::ShowError(host_, error);
    return error == 0 ? 1 : 0;
}

uint32_t CPyralDriver::SendLut(const uint32_t *entries, size_t count)
{
    const uint32_t error
        = BlockTransfer(CPB_WRITE_REGISTERS, reg::kLut, const_cast<uint32_t *>(entries), count, 0);
    if (error != 0)
        core::ShowError(host_, error);
    // The LUT flag is set whether or not the send succeeded.
    statusFlags_ |= kFlagLutChanged;
    return error == 0 ? 1 : 0;
}

// The transfer moves pixel count x components bytes, one byte per coefficient of an 8-bit
// offset area; the offsets array holds one entry per coefficient.
uint32_t CPyralDriver::SendCoefficients(
    const uint32_t *, const uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
{
    // The component count comes from bits 24-27 of the format word, and is at least 1. For
    // example, 2048 pixels with 3 components give 6144 bytes, which is 6144 entries with 1-byte
    // words. The first parameter is not used.
    const uint32_t components = std::max<uint32_t>((formatWord >> 24) & 15, 1);
    const uint64_t bytes = uint64_t {pixelCount} * components;
    uint32_t wordBytes = 1;
    uint32_t length = 0;
    // wordBytes starts at 1 so the entry count stays defined if the lookup fails. BlockTransfer
    // repeats the lookup and fails on its own.
    GetRegisterSize(reg::kOffsets, wordBytes, length);
    const size_t entries = static_cast<size_t>(bytes / std::max<uint32_t>(wordBytes, 1));
    uint32_t error = bytes > 0xFFFFFFFFu
        ? core::kErrorInvalidParameter
        : BlockTransfer(CPB_WRITE_REGISTERS, reg::kOffsets, const_cast<uint32_t *>(offsets),
            entries, static_cast<uint32_t>(bytes));
    // The offsets flag is set whatever the transfer's outcome.
    statusFlags_ |= kFlagOffsetsChanged;
    return error;
}

uint32_t CPyralDriver::ReadCoefficients(
    uint32_t *, uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
{
    // Same size computation as SendCoefficients, but reading leaves statusFlags_ alone.
    const uint32_t components = std::max<uint32_t>((formatWord >> 24) & 15, 1);
    const uint64_t bytes = uint64_t {pixelCount} * components;
    uint32_t wordBytes = 1;
    uint32_t length = 0;
    GetRegisterSize(reg::kOffsets, wordBytes, length);
    const size_t entries = static_cast<size_t>(bytes / std::max<uint32_t>(wordBytes, 1));
    if (bytes > 0xFFFFFFFFu)
        return core::kErrorInvalidParameter;
    return BlockTransfer(
        CPB_READ_REGISTERS, reg::kOffsets, offsets, entries, static_cast<uint32_t>(bytes));
}

} // namespace camvoy::families::pyral
