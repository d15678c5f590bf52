// The camera session: the one link to a camera. Connect probes the port at 9600 baud and at
// the configured rate, identifies the camera family from its identification text and the
// description catalogue, and creates the family driver whose pages join the main window;
// Disconnect closes the driver and the link, after a warning about unsaved settings.
#pragma once

#include "connection/session_terminal.h"
#include "settings/app_settings.h"

#include "camvoy/shell/session_control.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace camvoy::ui {
class Host;
}
namespace camvoy::shell {
class MainWindowModel;
}
namespace camvoy::families {
class CFamilyDriver;
class DescriptionCatalogue;
} // namespace camvoy::families

namespace camvoy::session {

// How the session makes drivers; the program passes the real families, tests may pass
// their own. A factory returning nullptr has no driver for that family.
struct DriverFactories {
    // The driver of a family, by the top byte of its code.
    std::function<std::unique_ptr<families::CFamilyDriver>(uint8_t familyTopByte)> family;
    // The ASCII base driver that serves a camera whose family is not identified.
    std::function<std::unique_ptr<families::CFamilyDriver>()> defaultCamera;
    // 0 when a camera answers in its boot loader on the port (9600 baud, no handshake).
    std::function<uint32_t(const SC_PORTINFOW &)> bootLoaderCheck;
};

class CameraSession : public shell::ISessionControl {
public:
    // The identification text buffer of the probes.
    static constexpr size_t kIdentificationSize = 64;

    CameraSession(ui::Host &host, shell::MainWindowModel &window,
        const families::DescriptionCatalogue &catalogue, AppSettings &settings,
        DriverFactories factories);
    ~CameraSession() override;

    void SetTerminal(SessionTerminal *terminal) { terminal_ = terminal; }

    void Connect();
    void Disconnect();

    // shell::ISessionControl
    bool IsConnected() const override { return connected_; }
    void ToggleConnection() override;
    bool QueryClose() override;
    std::string PortName() const override;
    uint32_t BaudRate() const override;
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    ProtocolKind Kind() const { return kind_; }
    families::CFamilyDriver *Driver() const { return driver_.get(); }
    const std::string &DescriptionPath() const { return descriptionPath_; }
    std::string Identification() const { return identification_.data(); }

private:
    enum class Probe { Answered, Nothing, Failed };

    Probe ProbeAscii(int32_t &handle);
    // 0 when a driver was created, otherwise the code to report.
    uint32_t IdentifyAscii(int32_t handle);
    // Asks about unsaved settings; false when the operator keeps the connection.
    bool ConfirmUnsaved();
    void ReportNoCamera(bool answered);
    void ShowConnected();
    void FillInformationPage();
    shell::CTerminalSink *Sink() const;

    ui::Host &host_;
    shell::MainWindowModel &window_;
    const families::DescriptionCatalogue &catalogue_;
    AppSettings &settings_;
    DriverFactories factories_;
    SessionTerminal *terminal_ = nullptr;

    bool connected_ = false;
    std::unique_ptr<families::CFamilyDriver> driver_;
    ProtocolKind kind_ = ProtocolKind::None;
    std::string descriptionPath_;
    std::array<char, kIdentificationSize> identification_ {};
    uint32_t lastCode_ = 0;
};

} // namespace camvoy::session
