// The camera session: the one link to a camera. Connect probes the port at 9600 baud and at
// the configured rate with the probe steps, identifies the camera family from its
// identification text and the description catalogue, and creates the family's driver from
// the family registry; its pages join the window's sheet. Disconnect closes the driver and
// the link, after a warning about unsaved settings.
#pragma once

#include "families/registry.h"
#include "session/connection/probe_steps.h"
#include "session/connection/session_terminal.h"
#include "session/session_control.h"
#include "session/session_view.h"
#include "session/settings/app_settings.h"
#include "terminal/terminal_request.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace camvoy::ui {
class Host;
}
namespace camvoy::families {
class CFamilyDriver;
}
namespace camvoy::description {
class DescriptionCatalogue;
}

namespace camvoy::session {

class ProbeRun;
struct ProbeResult;

// 0 when a camera answers in its boot loader on the port (9600 baud, no handshake).
using BootLoaderCheck = std::function<uint32_t(const SC_PORTINFOW &)>;

// What the session connects with; the program's own tables unless a test brings its own.
struct SessionTables {
    std::span<const families::FamilyRow> families = families::FamilyRegistry();
    std::span<const ProbeStep> probes = ProbeSteps();
    // None until the boot loader library is part of the program: no boot loader answers.
    BootLoaderCheck bootLoaderCheck;
};

class CameraSession : public ISessionControl {
public:
    CameraSession(ui::Host &host, ISessionView &view,
        const description::DescriptionCatalogue &catalogue, AppSettings &settings,
        SessionTables tables = {});
    ~CameraSession() override;

    void SetTerminal(SessionTerminal *terminal) { terminal_ = terminal; }

    // Runs the probes as a job (progress, Cancel); a cancelled Connect shows nothing and
    // leaves the session disconnected.
    void Connect();
    void Disconnect();

    // ISessionControl
    bool IsConnected() const override { return connected_; }
    void ToggleConnection() override;
    bool QueryClose() override;
    std::string PortName() const override;
    uint32_t BaudRate() const override;
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    core::ProtocolKind Kind() const { return kind_; }
    families::CFamilyDriver *Driver() const { return driver_.get(); }
    const std::string &DescriptionPath() const { return descriptionPath_; }
    std::string Identification() const { return identification_.data(); }

private:
    ProbeResult RunProbes();
    // 0 when a driver was created, otherwise the code to report.
    uint32_t Identify(const ProbeStep &step, int32_t handle);
    uint32_t CreateDriver(const families::FamilyRow *row, const ProbeStep &step, int32_t handle,
        const std::string &descriptionPath);
    // True when a camera answered in its boot loader.
    bool BootLoaderAnswers();
    // Asks about unsaved settings; false when the operator keeps the connection.
    bool ConfirmUnsaved();
    void ReportNoCamera(bool answered);
    void ShowConnected();
    void HandleTerminalRequest(const terminal::TerminalRequest &request);
    void FillInformationPage();
    terminal::CTerminalSink *Sink() const;

    ui::Host &host_;
    ISessionView &view_;
    const description::DescriptionCatalogue &catalogue_;
    AppSettings &settings_;
    SessionTables tables_;
    SessionTerminal *terminal_ = nullptr;

    bool connected_ = false;
    std::unique_ptr<families::CFamilyDriver> driver_;
    core::ProtocolKind kind_ = core::ProtocolKind::None;
    std::string descriptionPath_;
    IdentificationText identification_ {};
    // What the information page shows while connected.
    CameraInformation information_;
    uint32_t lastCode_ = 0;
    // The last probe run, kept until its thread has ended (see ProbeRun).
    std::unique_ptr<ProbeRun> probeRun_;
};

} // namespace camvoy::session
