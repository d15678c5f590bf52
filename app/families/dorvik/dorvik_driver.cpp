/*
 * Drives a camera over a protocol handle. Attach checks the handle, builds the fixed pages onto
 * the sheet, maps setting command bytes to the pages that show them, then reads the camera's
 * state. State pairs that are read, restored or written from the terminal reach the pages through
 * ShowPairs. Settings, terminal writes and bank save/restore each go through CPK_SendCommandW with
 * single-byte arguments, and connected_ gates all of them. Identity and version texts are built
 * from information items, and coefficient blocks move inside host jobs run by Transfer. Close and
 * destruction remove the pages and clear the command map.
 */
#include "families/dorvik/dorvik_driver.h"

#include "camvoy/ui/host.h"
#include "camvoy/ui/property_sheet.h"
#include "cmdlink.h"
#include "core/error_numbers.h"
#include "families/common/save_restore_page.h"
#include "families/dorvik/dorvik_codec.h"
#include "families/dorvik/dorvik_pages.h"
#include "terminal/terminal_sink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace camvoy::families::dorvik {

namespace {

// Copies the text into the caller's buffer, cut to its size.
void CopyOut(const std::string &text, char *buffer, size_t size)
{
    // A null or zero-sized buffer cannot even hold the terminator, so nothing is written.
    if (buffer == nullptr || size == 0)
        return;
    // Leaves room for the terminator: with size 4 and the text "ABCDEF", three bytes are copied
    // and buffer[3] becomes '\0'.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// snprintf cuts any longer result to 31 characters and still terminates it.
std::string Format(const char *format, int first, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// The Config row of the Save/Restore page: banks 0 to 59, kinds 0, default bank 0.
void ApplyBanks(CSaveRestorePage &page)
{
    // Save and restore share one range; only the id differs between the two entries.
    for (const description::DescId id :
        {description::DescId::SAVE_BANK, description::DescId::RESTORE_BANK}) {
        description::CControlDescription entry;
        entry.id = id;
        description::CValueRange range;
        range.Min = 0;
        range.Max = kLastBank;
        range.ValMax = kLastBank;
        entry.detail = range;
        page.ApplyDescription(entry);
    }
    // The restore-default entry is applied with nothing but its id set.
    description::CControlDescription defaults;
    defaults.id = description::DescId::RESTORE_DEFAULT;
    page.ApplyDescription(defaults);
}

} // namespace

// Stores references only; no pages exist until Attach builds them.
CDorvikDriver::CDorvikDriver(ui::Host &host, ui::PropertySheet &sheet)
    : host_(host)
    , sheet_(sheet)
{
}

CDorvikDriver::~CDorvikDriver()
{
    // The link stays with whoever holds it; the pages leave the sheet.
    DestroyPages();
}

// An invalid handle is rejected before any state changes, so a failed Attach leaves the previous
// handle and pages in place.
uint32_t CDorvikDriver::Attach(int32_t protocolHandle)
{
    if (CPK_IsValidW(protocolHandle) == 0)
        return core::kErrorInvalidParameter;
    handle_ = protocolHandle;
    // Pages must exist before ReadCameraState, because state pairs are routed through
    // pageOfCommand_, which CreatePages fills.
    CreatePages();
    connected_ = true;
    // A failed state read is ignored: Attach still returns 0 and the pages keep their initial
    // values.
    ReadCameraState();
    // Coefficients for every pixel of the sensor, three components each.
    calibration_->Calibration().SetGeometry(SensorWidth(), 1, 12);
    // The transfer methods size their blocks with Components() of the format word they receive.
    calibration_->Calibration().SetFormat(kFormatWord);
    return 0;
}

// With closeLink false the handle stays open for its holder while this driver forgets it; either
// way the driver ends disconnected with no pages.
void CDorvikDriver::Close(bool closeLink)
{
    DestroyPages();
    if (closeLink && handle_ != -1)
        CPK_CloseW(handle_);
    handle_ = -1;
    connected_ = false;
}

void CDorvikDriver::CreatePages()
{
    // Clearing first makes a second Attach rebuild the pages and the command map rather than add
    // duplicates.
    DestroyPages();
    // Ownership stays in pages_ and the typed raw pointer goes to the member field; it stays valid
    // until DestroyPages clears pages_.
    auto add = [this](auto page) {
        auto *raw = page.get();
        pages_.push_back(std::move(page));
        return raw;
    };
    setup_ = add(std::make_unique<CDorvikSetupPage>(host_, *this));
    gains_ = add(std::make_unique<CDorvikGainsPage>(host_, *this));
    offset_ = add(std::make_unique<CDorvikOffsetPage>(host_, *this));
    exposure_ = add(std::make_unique<CDorvikExposurePage>(host_, *this));
    advanced_ = add(std::make_unique<CDorvikAdvancedPage>(host_, *this));
    // The driver is passed twice, once as the family driver and once as the calibration host it
    // also derives from.
    calibration_ = add(std::make_unique<CManualCalibrationPage>(host_, *this, *this, false));
    calibration_->KeepWithoutDescription();
    saveRestore_ = add(std::make_unique<CSaveRestorePage>(host_, *this));
    // Pages are added in creation order, which is the tab order the accessors follow.
    for (const auto &page : pages_)
        sheet_.AddPage(*page);
    // Each page is made active once so that it is prepared; the last one stays active.
    for (const auto &page : pages_)
        sheet_.SetActivePage(*page);
    // Bank descriptions are applied only after the Save/Restore page has been activated and so
    // prepared.
    ApplyBanks(*saveRestore_);

    // Routes each state pair to the page that displays it; ShowPairs drops bytes absent from the
    // map, and a byte mapped twice keeps only the later page. 0xC0 to 0xCB inclusive is twelve
    // command bytes.
    for (int command = 0xC0; command <= 0xCB; ++command)
        pageOfCommand_[static_cast<uint8_t>(command)] = gains_;
    for (uint8_t command :
        {setting::kRedDigitalGain, setting::kGreenDigitalGain, setting::kBlueDigitalGain})
        pageOfCommand_[command] = gains_;
    pageOfCommand_[setting::kIntegration] = exposure_;
    pageOfCommand_[setting::kOutput] = setup_;
    pageOfCommand_[setting::kImageSource] = setup_;
    pageOfCommand_[setting::kShifter] = advanced_;
    // Twelve bytes, 0xD3 to 0xDE, go to the advanced page.
    for (int command = 0xD3; command <= 0xDE; ++command)
        pageOfCommand_[static_cast<uint8_t>(command)] = advanced_;
    // Six bytes, 0xDF to 0xE4, go to the offset page.
    for (int command = 0xDF; command <= 0xE4; ++command)
        pageOfCommand_[static_cast<uint8_t>(command)] = offset_;
}

void CDorvikDriver::DestroyPages()
{
    // The map is cleared first so it holds no pointer to a page freed below.
    pageOfCommand_.clear();
    // Each page leaves the sheet before its unique_ptr frees it, so the sheet never keeps a freed
    // page.
    for (auto &page : pages_)
        sheet_.RemovePage(*page);
    pages_.clear();
    // Nulling the typed pointers lets the accessors and ShowSaveRestorePage see nullptr instead of
    // freed pages.
    setup_ = nullptr;
    gains_ = nullptr;
    offset_ = nullptr;
    exposure_ = nullptr;
    advanced_ = nullptr;
    calibration_ = nullptr;
    saveRestore_ = nullptr;
}

void CDorvikDriver::ShowSaveRestorePage()
{
    // Does nothing before Attach or after Close, when the page does not exist.
    if (saveRestore_ != nullptr)
        sheet_.SetActivePage(*saveRestore_);
}

void CDorvikDriver::Print(uint32_t messageClass, const std::string &text)
{
    // Output is dropped silently when no terminal sink is set.
    if (sink_ != nullptr)
        sink_->Print(messageClass, text);
}

uint32_t CDorvikDriver::LastError(int32_t protocolHandle)
{
    // Combines the link's last error with the family's error base into one camera code.
    return core::CameraCode(CPK_GetLastErrorW(protocolHandle), core::error_base::kDorvik);
}

// --- settings and state -----------------------------------------------------------------------

bool CDorvikDriver::SetControl(ControlId controlId, int32_t value)
{
    // Both travel as single bytes: anything wider would reach another setting.
    if (controlId < 0 || controlId > 0xFF || value < 0 || value > 0xFF)
        return false;
    // Echoes the write before sending: control 5 with value 200 prints "W   5 200".
    Print(terminal::MSGCLASS_SENT, Format("W %3d %3d", controlId, value));
    // The range check above makes both casts lossless.
    return SendSetting(static_cast<uint8_t>(controlId), static_cast<uint8_t>(value));
}

bool CDorvikDriver::SendSetting(uint8_t command, uint8_t value)
{
    // Coefficient blocks have their own transfers; a bare 0xB5 would leave the camera
    // waiting for a block.
    if (!connected_ || command == command::kCoefficients)
        return false;
    // The reply buffer holds a whole state report; size goes in as its capacity and comes back as
    // the bytes received, which bounds the printing below.
    uint8_t reply[kStateSize] = {};
    uint32_t size = sizeof reply;
    // A zero return means failure: the link's last error is printed and the settings-changed flag
    // is left as it was.
    if (CPK_SendCommandW(handle_, command, value, reply, &size, kTimeoutMs) == 0) {
        Print(terminal::MSGCLASS_ERROR, "Error : " + std::to_string(LastError(handle_)));
        return false;
    }
    // The serial reply is text, printed up to the first zero byte or the received size, whichever
    // comes first, since strnlen never reads past size.
    if (command == command::kInformation && value == item::kSerial) {
        Print(terminal::MSGCLASS_REPLY,
            std::string(reinterpret_cast<const char *>(reply),
                strnlen(reinterpret_cast<const char *>(reply), size)));
    } else {
        // Other replies print as pairs; i + 1 < size drops a trailing odd byte, so a 5-byte reply
        // prints two lines.
        for (uint32_t i = 0; i + 1 < size; i += 2)
            Print(terminal::MSGCLASS_REPLY, Format("%3d %3d", reply[i], reply[i + 1]));
    }
    // Set after every successful send; only a successful SaveConfig clears it.
    statusFlags_ |= kFlagSettingsChanged;
    return true;
}

// Splits the bytes into (command, value) pairs with StatePairs and hands each one to the page
// mapped for its command; before Attach the map is empty and nothing is shown.
void CDorvikDriver::ShowPairs(std::span<const uint8_t> state)
{
    for (const StatePair &pair : StatePairs(state)) {
        const auto page = pageOfCommand_.find(pair.command);
        if (page != pageOfCommand_.end())
            page->second->ShowControlValue(pair.command, pair.value);
    }
}

bool CDorvikDriver::ReadCameraState()
{
    if (!connected_)
        return false;
    uint8_t state[kStateSize] = {};
    uint32_t size = sizeof state;
    // A failed read returns false without printing an error, unlike the setting and bank commands.
    if (CPK_SendCommandW(
            handle_, command::kReadState, command::kReadState, state, &size, kTimeoutMs)
        == 0)
        return false;
    // Only the bytes actually returned are parsed, not the whole buffer.
    ShowPairs({state, size});
    return true;
}

// The kind argument is unused; only the bank number reaches the camera.
bool CDorvikDriver::SaveConfig(uint16_t, uint16_t bank)
{
    if (!connected_)
        return false;
    // The bank travels as one byte: a wider number would save over another bank.
    if (bank > 0xFF) {
        Print(terminal::MSGCLASS_ERROR, "Error : " + std::to_string(core::kErrorInvalidParameter));
        return false;
    }
    // A save requests no reply.
    if (CPK_SendCommandW(handle_, command::kSaveBank, bank, nullptr, nullptr, kTimeoutMs) == 0) {
        Print(terminal::MSGCLASS_ERROR, "Error : " + std::to_string(LastError(handle_)));
        return false;
    }
    // The unsaved-changes mark is cleared only after the camera accepted the save.
    statusFlags_ &= ~kFlagSettingsChanged;
    return true;
}

// A restore leaves the settings-changed flag as it is; the restored state comes back in the reply
// and is shown on the pages.
bool CDorvikDriver::RestoreConfig(uint16_t, uint16_t bank)
{
    if (!connected_)
        return false;
    if (bank > 0xFF) {
        Print(terminal::MSGCLASS_ERROR, "Error : " + std::to_string(core::kErrorInvalidParameter));
        return false;
    }
    uint8_t state[kStateSize] = {};
    uint32_t size = sizeof state;
    if (CPK_SendCommandW(handle_, command::kRestoreBank, bank, state, &size, kTimeoutMs) == 0) {
        Print(terminal::MSGCLASS_ERROR, "Error : " + std::to_string(LastError(handle_)));
        return false;
    }
    ShowPairs({state, size});
    return true;
}

bool CDorvikDriver::RestoreFactory()
{
    // Factory restore is a restore of bank 0, so it goes through the same checks and the same
    // state display.
    return RestoreConfig(0, 0);
}

// --- terminal ---------------------------------------------------------------------------------

bool CDorvikDriver::SendText(const char *text, bool report)
{
    // A null text fails, while an empty line counts as success.
    if (text == nullptr)
        return false;
    // Numbers are parsed in the current base, so a mode switch affects every line after it.
    const TerminalLine line = ParseTerminalLine(text, hexadecimal_);
    switch (line.kind) {
    case TerminalLine::Kind::Empty:
        return true;
    case TerminalLine::Kind::Write: {
        // The pages are updated from the pair that was sent, not from the camera's reply, and only
        // after the send succeeded.
        if (!SendSetting(line.command, line.value))
            return false;
        const uint8_t pair[] = {line.command, line.value};
        ShowPairs(pair);
        return true;
    }
    case TerminalLine::Kind::Hexadecimal:
        // Mode switches need no camera; report only decides whether they are announced.
        hexadecimal_ = true;
        if (report)
            Print(terminal::MSGCLASS_INFO, "switch to hexadecimal Mode");
        return true;
    case TerminalLine::Kind::Decimal:
        hexadecimal_ = false;
        if (report)
            Print(terminal::MSGCLASS_INFO, "switch to decimal Mode");
        return true;
    // Syntax errors are printed even when report is false; unknown commands are printed only when
    // report is true.
    case TerminalLine::Kind::SyntaxError:
        Print(terminal::MSGCLASS_ERROR, "Syntax Error");
        return false;
    case TerminalLine::Kind::Unknown:
        if (report)
            Print(terminal::MSGCLASS_ERROR, "Unknown command");
        return false;
    }
    // Reached only for a kind outside the listed cases.
    return false;
}

// --- identity ---------------------------------------------------------------------------------

bool CDorvikDriver::Information(uint8_t item, uint8_t *reply, uint32_t size)
{
    // size is taken by value, so the received length is not passed back; callers zero their
    // buffers so unreceived bytes read as 0.
    return connected_
        && CPK_SendCommandW(handle_, command::kInformation, item, reply, &size, kTimeoutMs) != 0;
}

void CDorvikDriver::GetIdentity(char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    uint8_t model[2] = {};
    uint8_t sensor[2] = {};
    // Without both model and sensor answers the identity is empty; the serial is optional and
    // becomes empty on failure.
    if (!Information(item::kModel, model, sizeof model)
        || !Information(item::kSensor, sensor, sizeof sensor)) {
        CopyOut("", buffer, size);
        return;
    }
    // Eleven bytes with only ten read keep the serial terminated even when all ten are filled.
    char serial[11] = {};
    if (!Information(item::kSerial, reinterpret_cast<uint8_t *>(serial), 10))
        serial[0] = '\0';
    // The part number uses the second model byte and the first sensor byte.
    CopyOut(PartNumber(model[1], sensor[0], serial), buffer, size);
}

void CDorvikDriver::GetInfo1(char *buffer, size_t size)
{
    // This family supplies no first info text, so the buffer gets an empty string.
    CopyOut("", buffer, size);
}

void CDorvikDriver::GetVersions(char *buffer, size_t size)
{
    // Each version is the second reply byte, or nullopt when its item cannot be read, so
    // VersionsText learns which items failed.
    auto version = [this](uint8_t item) -> std::optional<uint8_t> {
        uint8_t reply[2] = {};
        if (!Information(item, reply, sizeof reply))
            return std::nullopt;
        return reply[1];
    };
    const std::optional<uint8_t> logic1 = version(item::kLogic1);
    const std::optional<uint8_t> logic2 = version(item::kLogic2);
    const std::optional<uint8_t> mcu = version(item::kMcu);
    CopyOut(VersionsText(logic1, logic2, mcu), buffer, size);
}

uint32_t CDorvikDriver::SensorWidth()
{
    uint8_t reply[2] = {};
    // The width comes from the first sensor byte; it is 0 when the camera does not answer,
    // including when nothing is connected.
    return Information(item::kSensor, reply, sizeof reply) ? dorvik::SensorWidth(reply[0]) : 0;
}

// --- coefficients -----------------------------------------------------------------------------

uint32_t CDorvikDriver::Transfer(const std::function<uint32_t(ui::JobControl &)> &work)
{
    // Starts as cancelled, so if the host never runs the work the caller sees a cancellation.
    uint32_t result = core::kErrorCancelled;
    ui::Job job;
    job.caption = "Coefficients";
    job.transferDialog = true;
    // The reference capture requires RunJob to finish with the work before it returns, because
    // result and work live in this frame.
    job.work = [&](ui::JobControl &control) {
        control.Progress(-1, "");
        result = work(control);
    };
    host_.RunJob(job);
    return result;
}

uint32_t CDorvikDriver::SendCoefficients(
    const uint32_t *gains, const uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
{
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    // Counts in 64 bits so a large pixel count cannot wrap: 2048 pixels with 3 components give
    // 6144 coefficients.
    const uint64_t count = uint64_t {pixelCount} * Components(formatWord);
    // The byte total must fit the uint32_t length the link takes, which also keeps the casts to
    // size_t and uint32_t below exact.
    if (gains == nullptr || offsets == nullptr || count == 0
        || count * kCoefficientBytes > std::numeric_limits<uint32_t>::max())
        return core::kErrorInvalidParameter;
    // Packing happens before the job starts, so the job only moves bytes.
    const std::vector<uint8_t> block = PackCoefficients(
        {gains, static_cast<size_t>(count)}, {offsets, static_cast<size_t>(count)});
    return Transfer([&](ui::JobControl &control) -> uint32_t {
        // Send and store are two commands; a failed send returns the link's error and nothing is
        // stored.
        if (CPK_SendCommandExW(handle_, command::kCoefficients, command::kSendBlock, block.data(),
                static_cast<uint32_t>(block.size()), nullptr, 0, kTransferTimeoutMs)
            == 0)
            return LastError(handle_);
        // Cancel cannot cut a block short (the camera would wait for the rest); it can
        // still keep the camera from storing what it received.
        if (control.Cancelled())
            return core::kErrorCancelled;
        if (CPK_SendCommandW(handle_, command::kCoefficients, command::kStoreBlock, nullptr,
                nullptr, kTransferTimeoutMs)
            == 0)
            return LastError(handle_);
        // Only a successful store makes the transfer report 0.
        return 0;
    });
}

uint32_t CDorvikDriver::ReadCoefficients(
    uint32_t *gains, uint32_t *offsets, size_t pixelCount, uint32_t formatWord)
{
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    const uint64_t count = uint64_t {pixelCount} * Components(formatWord);
    if (gains == nullptr || offsets == nullptr || count == 0
        || count * kCoefficientBytes > std::numeric_limits<uint32_t>::max())
        return core::kErrorInvalidParameter;
    // The receive buffer is sized for exactly count coefficients.
    std::vector<uint8_t> block(static_cast<size_t>(count) * kCoefficientBytes);
    // This job does not check Cancel; the read runs until it completes or times out.
    const uint32_t result = Transfer([&](ui::JobControl &) -> uint32_t {
        if (CPK_SendCommandExW(handle_, command::kCoefficients, command::kReadBlock, nullptr, 0,
                block.data(), static_cast<uint32_t>(block.size()), kTransferTimeoutMs)
            == 0)
            return LastError(handle_);
        return 0;
    });
    // The arrays change only when the whole block arrived.
    if (result == 0)
        UnpackCoefficients(
            block, {gains, static_cast<size_t>(count)}, {offsets, static_cast<size_t>(count)});
    return result;
}

} // namespace camvoy::families::dorvik
