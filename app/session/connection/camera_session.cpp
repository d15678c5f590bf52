/*
 * Connects, identifies and disconnects one camera for the main window, and passes terminal
 * requests and register-change messages to the driver it created. Connect first clears the
 * previous link's state. It then runs the probes as a cancellable job through a ProbeRun. Identify
 * picks a family row: the one fixed by the probe step, the one matched in the description
 * catalogue, or the default ASCII camera. CreateDriver builds and opens that driver and gives the
 * terminal the protocol kind and sink. driver_, kind_, descriptionPath_ and identification_ are
 * shared by every later call, and connected_ records whether Connect left a driver. ConfirmUnsaved
 * comes before both toggling and closing.
 */
#include "session/connection/camera_session.h"

#include "session/connection/probe_run.h"

#include "description/description_catalogue.h"
#include "families/common/camera_texts.h"
#include "families/common/family_driver.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

#include "camvoy/text.h"
#include "camvoy/ui/events.h"
#include "camvoy/ui/host.h"
#include "core/error_display.h"
#include "core/error_numbers.h"
#include "core/message_format.h"
#include "core/string_table.h"
#include "terminal/terminal_request.h"
#include "terminal/terminal_sink.h"

namespace camvoy::session {

namespace {

// The buffer each driver text getter fills; together with the terminator forced below, a getter
// yields at most 254 characters.
constexpr size_t kDriverTextSize = 255;

// Camera texts are 8-bit; the windows show UTF-8.
std::string FromCameraText(const char *text)
{
    // A text that cannot be converted becomes empty instead of failing the caller.
    return support::Utf16ToUtf8(families::WidenCameraText(text)).value_or("");
}

// Calls one of the driver's text getters through a member-function pointer, so the information
// page reads identity, user text and versions with one helper.
std::string DriverText(
    void (families::CFamilyDriver::*get)(char *, size_t), families::CFamilyDriver &driver)
{
    char text[kDriverTextSize] = {};
    (driver.*get)(text, sizeof text);
    // Forced so that a getter filling all 255 bytes still leaves a terminated text for
    // FromCameraText.
    text[sizeof text - 1] = '\0';
    return FromCameraText(text);
}

} // namespace

CameraSession::CameraSession(ui::Host &host, ISessionView &view,
    const description::DescriptionCatalogue &catalogue, AppSettings &settings, SessionTables tables)
    : host_(host)
    , view_(view)
    , catalogue_(catalogue)
    , settings_(settings)
    , tables_(std::move(tables))
{
}

// A driver still open is closed even when the window goes without Disconnect; probeRun_ is
// destroyed afterwards as a member, and its own destructor joins its thread.
CameraSession::~CameraSession()
{
    if (driver_)
        driver_->Close(true);
}

ProbeResult CameraSession::RunProbes()
{
    ProbeResult result;
    ui::Job job;
    job.caption = core::LoadString(core::str::kConnect);
    // The lambda captures result by reference, so whatever Await returns is what RunProbes hands
    // back.
    job.work = [&](ui::JobControl &control) {
        if (probeRun_) {
            // An abandoned run may still hold the port for the rest of its call.
            control.Progress(-1, "Waiting for the previous attempt to end");
            // Resetting the old run joins its thread after marking it abandoned, so a handle it
            // found late is closed before a new run opens the same port.
            probeRun_.reset();
        }
        probeRun_
            = std::make_unique<ProbeRun>(settings_.port, DetectionBits(settings_), tables_.probes);
        result = probeRun_->Await(control);
    };
    // A Cancel that lands after the run already produced Found still leaves an open handle in
    // result; it is closed here, and the result goes back to its default Cancelled kind so Connect
    // shows nothing.
    if (host_.RunJob(job) == ui::JobOutcome::Cancelled && result.kind == ProbeResult::Kind::Found) {
        result.step->close(result.handle); // Cancel came after the camera answered
        result = {};
    }
    return result;
}

// Three cases. A step with a fixed family (DORVIK) uses that family directly. Otherwise the
// identification text is looked up in the catalogue, whose match also supplies the description
// path. Failing both, the step either closes the handle and returns its unmatchedCode, or an
// information message is shown and the default ASCII camera is created.
uint32_t CameraSession::Identify(const ProbeStep &step, int32_t handle)
{
    if (step.fixedFamily != core::CameraFamily::None) {
        return CreateDriver(
            families::FindFamily(tables_.families, step.kind, step.fixedFamily), step, handle, "");
    }
    description::CatalogueMatch match;
    if (catalogue_.Find(identification_.data(), match)) {
        return CreateDriver(families::FindFamily(tables_.families, step.kind, match.family), step,
            handle, match.path);
    }
    if (!step.defaultCameraWhenUnmatched) {
        step.close(handle);
        return step.unmatchedCode;
    }
    core::ShowStringMessage(host_, core::str::kDefaultCamera, ui::mb::kIconInformation);
    return CreateDriver(families::FindFamily(tables_.families, core::ProtocolKind::AsciiDefault,
                            core::CameraFamily::None),
        step, handle, "");
}

// Returns 0 with driver_, kind_ and descriptionPath_ set, or an error code. For the binary
// protocol the terminal loads the register map first, so a map that fails to load stops here with
// the handle closed. A null row or an empty factory result gives kUnknownFamily, and the
// terminal's protocol is reset to None.
uint32_t CameraSession::CreateDriver(const families::FamilyRow *row, const ProbeStep &step,
    int32_t handle, const std::string &descriptionPath)
{
    // A register camera's terminal loads the camera's register map before the driver opens:
    // the driver writes every setting as a register command through it.
    const bool registerLink = step.kind == core::ProtocolKind::Binary;
    if (registerLink && row != nullptr && terminal_ != nullptr) {
        if (const uint32_t code = terminal_->SetProtocolKind(step.kind, descriptionPath)) {
            step.close(handle);
            return code;
        }
    }
    std::unique_ptr<families::CFamilyDriver> driver;
    if (row != nullptr)
        driver = row->create({host_, view_.Sheet()});
    if (!driver) {
        if (registerLink && terminal_ != nullptr)
            terminal_->SetProtocolKind(core::ProtocolKind::None, "");
        step.close(handle);
        return core::str::kUnknownFamily;
    }
    // Binary drivers get the sink before they open; other kinds receive it later, in
    // ShowConnected.
    if (registerLink)
        driver->SetSink(Sink());
    // Without a description file (fixed family or default camera) the driver attaches to the open
    // handle; with one it opens using that file, and a failure there goes through the driver's
    // Close instead of step.close.
    if (descriptionPath.empty()) {
        if (const uint32_t result = driver->Attach(handle)) {
            step.close(handle);
            return result;
        }
    } else if (const uint32_t result = driver->Open(handle, descriptionPath)) {
        driver->Close(true);
        if (registerLink && terminal_ != nullptr)
            terminal_->SetProtocolKind(core::ProtocolKind::None, "");
        return result;
    }
    driver_ = std::move(driver);
    // The camera's version words change with each calibration it runs (its "!=8"); the
    // driver hands over what it read, so the page changes without asking the camera again.
    if (auto *sx2 = dynamic_cast<families::ovrina_sx2::COvrinaSx2Driver *>(driver_.get()))
        sx2->SetVersionsListener([this](const std::u16string &versions) {
            information_.versions = support::Utf16ToUtf8(versions).value_or("");
            view_.ShowCameraInformation(&information_);
        });
    // row is non-null here, because a driver exists only when a row produced it.
    kind_ = row->kind;
    descriptionPath_ = descriptionPath;
    return 0;
}

// Runs the installed boot-loader check as a job at 9600 baud with the port flags cleared. The
// answer is true only when the job finishes uncancelled and the check returned 0. With no check
// installed it answers false at once.
bool CameraSession::BootLoaderAnswers()
{
    if (!tables_.bootLoaderCheck)
        return false;
    SC_PORTINFOW port = settings_.port;
    port.baud = kProbeBaud;
    port.flags = 0;
    // Starts non-zero so that a job whose work never runs counts as no answer.
    uint32_t status = 1;
    ui::Job job;
    job.caption = core::LoadString(core::str::kConnect);
    job.work = [&](ui::JobControl &control) {
        control.Progress(-1, "Looking for a camera in its boot loader");
        status = tables_.bootLoaderCheck(port);
    };
    return host_.RunJob(job) == ui::JobOutcome::Finished && status == 0;
}

void CameraSession::Connect()
{
    // A second Connect while connected does nothing.
    if (connected_)
        return;
    // Clears what the previous link left so that a failed attempt shows no stale kind, path or
    // identification.
    kind_ = core::ProtocolKind::None;
    descriptionPath_.clear();
    identification_.fill('\0');
    lastCode_ = 0;

    const ProbeResult result = RunProbes();
    // Kept even on failure so that ReportNoCamera can quote the part number the camera gave.
    identification_ = result.identification;
    bool failureShown = false;
    switch (result.kind) {
    case ProbeResult::Kind::Cancelled:
        return; // the operator's choice: nothing to explain
    case ProbeResult::Kind::Failed:
        core::ShowError(host_, result.code);
        return;
    case ProbeResult::Kind::Found:
        lastCode_ = Identify(*result.step, result.handle);
        // kErrorDeviceNotConnected is not shown here; it falls through to ReportNoCamera, which
        // gives the no-camera message instead of a raw error text.
        if (lastCode_ != 0 && lastCode_ != core::kErrorDeviceNotConnected) {
            core::ShowError(host_, lastCode_);
            failureShown = true;
        }
        break;
    case ProbeResult::Kind::NothingFound:
        lastCode_ = result.code;
        break;
    }

    if (driver_) {
        ShowConnected();
    } else if (!failureShown && lastCode_ != 0 && !BootLoaderAnswers()) {
        ReportNoCamera(result.answered);
    }
    // connected_ follows the driver, so a failed attempt leaves the session disconnected and the
    // information page emptied.
    connected_ = driver_ != nullptr;
    FillInformationPage();
}

void CameraSession::ShowConnected()
{
    // Non-binary kinds give the terminal their protocol only once connected; the binary kind did
    // so in CreateDriver, before its driver opened.
    if (kind_ != core::ProtocolKind::Binary) {
        driver_->SetSink(Sink());
        if (terminal_ != nullptr)
            terminal_->SetProtocolKind(kind_, descriptionPath_);
    }
    if (terminal::CTerminalSink *sink = Sink()) {
        sink->Print(terminal::MSGCLASS_INFO,
            core::FormatString(core::str::kConnectedTo, {FromCameraText(identification_.data())}));
    }
}

// answered means a camera gave an identification at 9600 baud in pass 0 but no driver came of it;
// in that case the power-cycle warning follows the no-camera message.
void CameraSession::ReportNoCamera(bool answered)
{
    if (lastCode_ == core::kErrorDeviceNotConnected) {
        core::ShowStringMessage(host_, core::str::kNoCamera, ui::mb::kIconError);
        if (answered)
            core::ShowStringMessage(host_, core::str::kPowerCycle, ui::mb::kIconWarning);
    } else if (lastCode_ == core::str::kNoDescription) {
        core::ShowStringMessage(host_, core::str::kNoDescription, ui::mb::kIconError);
    } else {
        core::ShowMessage(host_,
            core::ErrorText(lastCode_) + "\nPartNumber : " + FromCameraText(identification_.data()),
            ui::mb::kIconError);
    }
}

// Connect and Disconnect both end here, so the page always matches the driver. An Ovrina SX2's
// versions listener later updates only the versions text in this same object.
void CameraSession::FillInformationPage()
{
    if (!driver_) {
        view_.ShowCameraInformation(nullptr);
        return;
    }
    CameraInformation &information = information_;
    information.identity = DriverText(&families::CFamilyDriver::GetIdentity, *driver_);
    information.userIdentification = DriverText(&families::CFamilyDriver::GetInfo1, *driver_);
    information.versions = DriverText(&families::CFamilyDriver::GetVersions, *driver_);
    information.descriptionPath = descriptionPath_;
    information.family = static_cast<uint32_t>(driver_->GetFamily());
    view_.ShowCameraInformation(&information);
}

void CameraSession::Disconnect()
{
    // Calling it while disconnected does nothing.
    if (!connected_)
        return;
    if (driver_) {
        // The driver is closed before the terminal is told None, and only then is the disconnected
        // line printed.
        driver_->Close(true);
        driver_.reset();
    }
    kind_ = core::ProtocolKind::None;
    descriptionPath_.clear();
    if (terminal_ != nullptr)
        terminal_->SetProtocolKind(core::ProtocolKind::None, "");
    if (terminal::CTerminalSink *sink = Sink())
        sink->Print(terminal::MSGCLASS_INFO, core::LoadString(core::str::kDisconnected));
    connected_ = false;
    FillInformationPage();
}

// Returns true (go ahead) when there is no connected driver or the driver reports no status flags.
// Only a No answer keeps the connection and opens the driver's save/restore page.
bool CameraSession::ConfirmUnsaved()
{
    if (!connected_ || !driver_ || !driver_->HasStatusFlags())
        return true;
    const int answer = core::ShowStringMessage(host_, core::str::kUnsavedSettings,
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
        // The wait cursor is scoped so that it ends before ConnectionChanged updates the window.
        ui::WaitCursor wait(host_);
        if (connected_)
            Disconnect();
        else
            Connect();
    }
    view_.ConnectionChanged();
}

bool CameraSession::QueryClose()
{
    if (!ConfirmUnsaved())
        return false;
    // Disconnect returns at once when nothing is connected, so closing while disconnected needs no
    // check.
    Disconnect();
    return true;
}

std::string CameraSession::PortName() const
{
    // port.name is a fixed UTF-16 field; when BoundedLength finds no length within 64 units the
    // name is empty.
    const std::optional<size_t> length = support::BoundedLength(settings_.port.name, 64);
    if (!length)
        return {};
    return support::Utf16ToUtf8(std::u16string_view(settings_.port.name, *length)).value_or("");
}

uint32_t CameraSession::BaudRate() const
{
    return settings_.port.baud;
}

terminal::CTerminalSink *CameraSession::Sink() const
{
    return terminal_ != nullptr ? terminal_->Sink() : nullptr;
}

// Without a driver every request gets a not-connected error on the sink. Raw lines go to the
// driver as text, and register accesses that carry a request go to AccessRegisters. Any other kind
// of request is answered as not supported.
void CameraSession::HandleTerminalRequest(const terminal::TerminalRequest &request)
{
    terminal::CTerminalSink *sink = Sink();
    if (!driver_) {
        if (sink != nullptr)
            sink->Print(terminal::MSGCLASS_ERROR, core::LoadString(core::str::kNotConnected));
        return;
    }
    if (const auto *line = std::get_if<terminal::RawLine>(&request)) {
        driver_->SendText(line->text.c_str(), true);
    } else if (const auto *access = std::get_if<terminal::RegisterAccess>(&request)) {
        if (access->request != nullptr)
            driver_->AccessRegisters(*access->request, access->notifyPages, true);
    } else if (sink != nullptr) {
        // Register-language lines are executed by the console, which sends their accesses.
        sink->Print(terminal::MSGCLASS_ERROR, core::ErrorText(core::kErrorNotSupported));
    }
}

// Terminal requests are recognised first. Register-changed messages reach the driver only on a
// binary link. Every message returns 0.
intptr_t CameraSession::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (const terminal::TerminalRequest *request
        = terminal::TerminalRequestOf(message, wParam, lParam)) {
        HandleTerminalRequest(*request);
        return 0;
    }
    if (message == ui::msg::kRegisterChanged && driver_ && kind_ == core::ProtocolKind::Binary)
        driver_->RegisterChanged(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam));
    return 0;
}

} // namespace camvoy::session
