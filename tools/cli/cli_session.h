// The camera session as camvoy-cli runs it: the same settings, catalogue, session, families
// and string table as the window, with a view that keeps the camera information and a
// terminal that keeps every line the session and the driver print.
#pragma once

#include "console_host.h"

#include "description/description_catalogue.h"
#include "session/connection/camera_session.h"
#include "session/session_view.h"
#include "session/settings/app_settings.h"
#include "terminal/console/terminal_dialog.h"
#include "terminal/terminal_sink.h"

#include "camvoy/ui/property_sheet.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace camvoy::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoConnection = 1;
inline constexpr int kExitLineFailed = 2;
inline constexpr int kExitUsage = 64;

struct RunOptions {
    std::filesystem::path settingsFile; // empty: the user's settings file
    std::optional<std::string> port; // a COM name as the settings keep it ("pts/3")
    std::optional<uint32_t> baud;
};

struct PrintedLine {
    uint32_t messageClass;
    std::string text;
};

class CliSession;

// The terminal of a register camera: the window terminal's register map and language, with
// every line it prints kept by the session like the others.
class CliRegisterTerminal : public terminal::CTerminalDialog {
public:
    CliRegisterTerminal(ui::Host &host, CliSession &session);
    void Print(uint32_t messageClass, const std::string &text) override;

private:
    CliSession &session_;
};

class CliSession : public session::ISessionView,
                   public session::SessionTerminal,
                   public terminal::CTerminalSink,
                   public ui::MessageTarget {
public:
    // Reads the settings (never written back) and builds the catalogue of the working
    // folder's "Config".
    CliSession(ConsoleHost &host, const RunOptions &options, const std::filesystem::path &config,
        session::SessionTables tables = {});
    ~CliSession() override;

    session::AppSettings &Settings() { return settings_.Values(); }
    ConsoleHost &Host() { return host_; }
    session::CameraSession &Session() { return session_; }

    // Connects; false when no connection was made (the reason was shown by the host).
    bool Connect();
    const std::optional<session::CameraInformation> &Information() const { return information_; }

    // Runs one terminal line; the lines it printed. Failed when the driver reported an error.
    std::vector<PrintedLine> RunLine(const std::string &line, bool &failed);
    // What the session and the driver printed since the last clearing.
    void ClearPrinted() { printed_.clear(); }
    std::vector<PrintedLine> TakePrinted() { return std::move(printed_); }

    // session::ISessionView
    ui::PropertySheet &Sheet() override { return sheet_; }
    void ShowCameraInformation(const session::CameraInformation *information) override;
    void ConnectionChanged() override { }
    // session::SessionTerminal
    // A register camera's driver and the session print through the register terminal.
    terminal::CTerminalSink *Sink() override;
    uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &path) override;
    // terminal::CTerminalSink
    void Print(uint32_t messageClass, const std::string &text) override;
    // ui::MessageTarget: the main window's messages go to the session.
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    ConsoleHost &host_;
    session::ApplicationSettings settings_;
    description::DescriptionCatalogue catalogue_;
    ui::PropertySheet sheet_;
    std::optional<session::CameraInformation> information_;
    std::vector<PrintedLine> printed_;
    CliRegisterTerminal registerTerminal_;
    session::CameraSession session_;
};

// Why a port opened with "Access is denied.": busy, or no permission (with the group to join).
std::string PortAccessHint(const std::string &path);

// The family's name as the identity report gives it ("UNKNOWN" for families without one).
std::string FamilyName(uint32_t family);
// The protocol kind in words.
std::string ProtocolName(core::ProtocolKind kind);

} // namespace camvoy::cli
