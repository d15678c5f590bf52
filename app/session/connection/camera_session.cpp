#include "connection/camera_session.h"

#include "families/common/camera_texts.h"
#include "families/common/family_driver.h"
#include "families/description/description_catalogue.h"

#include "camvoy/shell/error_display.h"
#include "camvoy/shell/main_window_model.h"
#include "camvoy/shell/message_format.h"
#include "camvoy/shell/string_table.h"
#include "camvoy/shell/terminal_sink.h"
#include "camvoy/text.h"
#include "camvoy/ui/events.h"
#include "camvoy/ui/host.h"

#include <asclink.h>

namespace camvoy::session {

namespace {

constexpr uint32_t kProbeBaud = 9600;
constexpr uint32_t kIdentificationTimeoutMs = 2000;
constexpr uint32_t kNothingAnswered = 1167;
constexpr uint32_t kCameraStatusBase = 10000;
constexpr uint32_t kAsciiMessageBase = 40000;
constexpr size_t kDriverTextSize = 255;

constexpr uint32_t kMsgConnected = 10009;
constexpr uint32_t kMsgDisconnected = 10010;
constexpr uint32_t kMsgNotConnected = 13002;
constexpr uint32_t kMsgNoCamera = 13003;
constexpr uint32_t kMsgDefaultCamera = 13004;
constexpr uint32_t kMsgUnknownFamily = 13006;
constexpr uint32_t kMsgNoDescription = 13013;
constexpr uint32_t kMsgPowerCycle = 13017;
constexpr uint32_t kMsgUnsavedSettings = 12002;

// A camera status (10000 + n) of the ASCII channel becomes its string-table entry.
uint32_t AsciiCode(uint32_t code)
{
    return code > kCameraStatusBase ? code - kCameraStatusBase + kAsciiMessageBase : code;
}

// Camera texts are 8-bit; the windows show UTF-8.
std::string FromCameraText(const char *text)
{
    return support::Utf16ToUtf8(families::WidenCameraText(text)).value_or("");
}

std::string DriverText(
    void (families::CFamilyDriver::*get)(char *, size_t), families::CFamilyDriver &driver)
{
    char text[kDriverTextSize] = {};
    (driver.*get)(text, sizeof text);
    text[sizeof text - 1] = '\0';
    return FromCameraText(text);
}

} // namespace

CameraSession::CameraSession(ui::Host &host, shell::MainWindowModel &window,
    const families::DescriptionCatalogue &catalogue, AppSettings &settings,
    DriverFactories factories)
    : host_(host)
    , window_(window)
    , catalogue_(catalogue)
    , settings_(settings)
    , factories_(std::move(factories))
{
}

CameraSession::~CameraSession()
{
    if (driver_)
        driver_->Close(true);
}

CameraSession::Probe CameraSession::ProbeAscii(int32_t &handle)
{
    handle = CPA_InitW(&settings_.port);
    uint32_t code = 0;
    if (handle == -1) {
        code = CPA_GetLastErrorW(-1);
    } else if (!CPA_SendCommandW(handle, "!=0", identification_.data(), kIdentificationSize,
                   kIdentificationTimeoutMs)) {
        code = CPA_GetLastErrorW(handle);
        CPA_CloseW(handle);
        handle = -1;
    }
    identification_.back() = '\0';
    lastCode_ = AsciiCode(code);
    if (code == 0)
        return Probe::Answered;
    return lastCode_ == kNothingAnswered ? Probe::Nothing : Probe::Failed;
}

uint32_t CameraSession::IdentifyAscii(int32_t handle)
{
    families::CatalogueMatch match;
    if (!catalogue_.Find(identification_.data(), match)) {
        shell::ShowStringMessage(host_, kMsgDefaultCamera, ui::mb::kIconInformation);
        std::unique_ptr<families::CFamilyDriver> driver
            = factories_.defaultCamera ? factories_.defaultCamera() : nullptr;
        const uint32_t result = driver ? driver->Attach(handle) : kMsgUnknownFamily;
        if (result != 0) {
            CPA_CloseW(handle);
            return result;
        }
        driver_ = std::move(driver);
        kind_ = ProtocolKind::AsciiDefault;
        descriptionPath_.clear();
        return 0;
    }

    const uint8_t topByte = families::FamilyTopByte(match.family);
    std::unique_ptr<families::CFamilyDriver> driver
        = topByte != 0 && factories_.family ? factories_.family(topByte) : nullptr;
    if (!driver) {
        CPA_CloseW(handle);
        return kMsgUnknownFamily;
    }
    if (const uint32_t result = driver->Open(handle, match.path)) {
        driver->Close(true);
        return result;
    }
    driver_ = std::move(driver);
    kind_ = ProtocolKind::AsciiFamily;
    descriptionPath_ = match.path;
    return 0;
}

void CameraSession::Connect()
{
    if (connected_)
        return;
    SC_PORTINFOW &port = settings_.port;
    const uint32_t configuredBaud = port.baud;
    port.baud = kProbeBaud;
    bool answered = false;
    bool failureShown = false;
    lastCode_ = 0;
    descriptionPath_.clear();

    for (int pass = 0; pass < 2 && !failureShown; ++pass) {
        kind_ = ProtocolKind::None;
        identification_.fill('\0');
        if (pass == 1)
            port.baud = configuredBaud;
        bool identifyNow = false;
        int32_t handle = -1;
        if (settings_.detectAscii) {
            switch (ProbeAscii(handle)) {
            case Probe::Nothing:
                break;
            case Probe::Failed:
                shell::ShowError(host_, lastCode_);
                failureShown = true;
                break;
            case Probe::Answered:
                if (pass == 1) {
                    identifyNow = true;
                    break;
                }
                answered = answered || identification_[0] != '\0';
                if (answered && configuredBaud == kProbeBaud) {
                    identifyNow = true; // the camera already speaks the configured rate
                } else {
                    // The camera is told nothing: an ASCII camera takes the new rate from
                    // its own settings.
                    CPA_CloseW(handle);
                }
                break;
            }
        }
        // The DORVIK and binary-register probes join here once their protocol libraries
        // are part of the program. Until then a pass without the ASCII probe found nothing.
        if (!settings_.detectAscii)
            lastCode_ = kNothingAnswered;
        if (identifyNow) {
            lastCode_ = IdentifyAscii(handle);
            if (lastCode_ != 0 && lastCode_ != kNothingAnswered) {
                shell::ShowError(host_, lastCode_);
                failureShown = true;
            }
            break;
        }
    }
    port.baud = configuredBaud;

    if (driver_) {
        ShowConnected();
    } else if (!failureShown && lastCode_ != 0) {
        SC_PORTINFOW bootPort = port;
        bootPort.baud = kProbeBaud;
        bootPort.flags = 0;
        const uint32_t status
            = factories_.bootLoaderCheck ? factories_.bootLoaderCheck(bootPort) : 1;
        if (status != 0)
            ReportNoCamera(answered);
    }
    connected_ = driver_ != nullptr;
    FillInformationPage();
}

void CameraSession::ShowConnected()
{
    if (kind_ != ProtocolKind::Binary) {
        driver_->SetSink(Sink());
        if (terminal_ != nullptr)
            terminal_->SetProtocolKind(kind_, descriptionPath_);
    }
    if (shell::CTerminalSink *sink = Sink()) {
        sink->Print(shell::MSGCLASS_INFO,
            shell::FormatString(kMsgConnected, {FromCameraText(identification_.data())}));
    }
}

void CameraSession::ReportNoCamera(bool answered)
{
    if (lastCode_ == kNothingAnswered) {
        shell::ShowStringMessage(host_, kMsgNoCamera, ui::mb::kIconError);
        if (answered)
            shell::ShowStringMessage(host_, kMsgPowerCycle, ui::mb::kIconWarning);
    } else if (lastCode_ == kMsgNoDescription) {
        shell::ShowStringMessage(host_, kMsgNoDescription, ui::mb::kIconError);
    } else {
        shell::ShowMessage(host_,
            shell::ErrorText(lastCode_)
                + "\nPartNumber : " + FromCameraText(identification_.data()),
            ui::mb::kIconError);
    }
}

void CameraSession::FillInformationPage()
{
    shell::CameraInfoPage &page = window_.InfoPage();
    if (driver_) {
        page.Fill(DriverText(&families::CFamilyDriver::GetIdentity, *driver_),
            DriverText(&families::CFamilyDriver::GetInfo1, *driver_),
            DriverText(&families::CFamilyDriver::GetVersions, *driver_), descriptionPath_,
            static_cast<uint32_t>(driver_->GetFamily()));
    } else {
        page.Clear();
    }
    window_.Sheet().SetActivePage(page);
}

void CameraSession::Disconnect()
{
    if (!connected_)
        return;
    if (driver_) {
        driver_->Close(true);
        driver_.reset();
    }
    kind_ = ProtocolKind::None;
    descriptionPath_.clear();
    if (terminal_ != nullptr)
        terminal_->SetProtocolKind(ProtocolKind::None, "");
    if (shell::CTerminalSink *sink = Sink())
        sink->Print(shell::MSGCLASS_INFO, shell::LoadString(kMsgDisconnected));
    connected_ = false;
    FillInformationPage();
}

bool CameraSession::ConfirmUnsaved()
{
    if (!connected_ || !driver_ || !driver_->HasStatusFlags())
        return true;
    const int answer = shell::ShowStringMessage(host_, kMsgUnsavedSettings,
        ui::mb::kYesNo | ui::mb::kIconWarning | ui::mb::kDefaultButton2);
    if (answer == ui::kIdNo) {
        driver_->ShowSaveRestorePage();
        return false;
    }
    return true;
}

void CameraSession::ToggleConnection()
{
    if (!ConfirmUnsaved())
        return;
    {
        ui::WaitCursor wait(host_);
        if (connected_)
            Disconnect();
        else
            Connect();
    }
    window_.RefreshConnection();
}

bool CameraSession::QueryClose()
{
    if (!ConfirmUnsaved())
        return false;
    Disconnect();
    return true;
}

std::string CameraSession::PortName() const
{
    const std::optional<size_t> length = support::BoundedLength(settings_.port.name, 64);
    if (!length)
        return {};
    return support::Utf16ToUtf8(std::u16string_view(settings_.port.name, *length)).value_or("");
}

uint32_t CameraSession::BaudRate() const
{
    return settings_.port.baud;
}

shell::CTerminalSink *CameraSession::Sink() const
{
    return terminal_ != nullptr ? terminal_->Sink() : nullptr;
}

intptr_t CameraSession::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == ui::msg::kTerminalRequest) {
        if (!driver_) {
            if (shell::CTerminalSink *sink = Sink())
                sink->Print(shell::MSGCLASS_ERROR, shell::LoadString(kMsgNotConnected));
        } else if (kind_ == ProtocolKind::Binary) {
            auto *request = reinterpret_cast<families::tRegAccessRequest *>(lParam);
            if (request != nullptr)
                driver_->AccessRegisters(*request, wParam != 0, true);
        } else if (const auto *line = reinterpret_cast<const std::string *>(lParam)) {
            driver_->SendText(line->c_str(), true);
        }
        return 0;
    }
    if (message == ui::msg::kRegisterChanged && driver_ && kind_ == ProtocolKind::Binary)
        driver_->RegisterChanged(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    return 0;
}

} // namespace camvoy::session
