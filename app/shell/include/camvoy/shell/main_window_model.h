// The main window without its widgets: menu bar and command states, the Connect/Disconnect
// button row, the port text, the property sheet with the camera information page, help and
// about. Commands whose feature is not built into the program stay disabled.
#pragma once

#include "camvoy/shell/camera_info_page.h"
#include "camvoy/ui/dialog.h"
#include "camvoy/ui/host.h"
#include "camvoy/ui/property_sheet.h"
#include "session/session_control.h"
#include "session/session_view.h"
#include "terminal/terminal_sink.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace camvoy::shell {

namespace command {
inline constexpr int kExit = 1253;
inline constexpr int kTerminal = 1247;
inline constexpr int kDumpCameraInfos = 176;
inline constexpr int kPort = 1251;
inline constexpr int kPreferences = 1252;
inline constexpr int kCameraDetection = 175;
inline constexpr int kUpdateCamera = 1254;
inline constexpr int kPartNumberTool = 10004;
inline constexpr int kAbout = 1249;
inline constexpr int kHelp = 0xE146;
inline constexpr int kSystemAbout = 0x0010; // the system menu's "&About Camvoy..."
} // namespace command

struct MenuItem {
    int id = 0; // 0: a separator
    std::string text;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

struct MenuItemState {
    bool enabled = false;
    bool checked = false;
};

class MainWindowModel : public ui::Dialog, public ui::MessageTarget, public session::ISessionView {
public:
    static constexpr int kConnectButton = 1100;
    static constexpr int kConnectedPicture = 1101;
    static constexpr int kDisconnectedPicture = 1102;
    static constexpr int kDisconnectedLabel = 1103;
    static constexpr int kSheetTop = 60;

    static constexpr ui::Rgb kConnectedColour {200, 224, 255};
    static constexpr ui::Rgb kDisconnectedColour {224, 224, 224};

    MainWindowModel(ui::Host &host, std::string workingDirectory);
    ~MainWindowModel() override;

    // Collaborators; each may be absent until its feature exists.
    void SetSession(session::ISessionControl *session);
    void SetTerminalSink(terminal::CTerminalSink *sink) { sink_ = sink; }
    // A feature's command handler; a command without one is shown disabled.
    void SetCommandHandler(int commandId, std::function<void()> handler);
    void SetPrivateSwitch(bool present) { privateSwitch_ = present; }
    void SetLanguage(uint32_t languageId) { language_ = languageId; }
    // The port shown while no session provides one.
    void SetDefaultPort(std::string name, uint32_t baud);
    // Called after every change the window must show (menus, port text, sheet).
    void SetRefreshListener(std::function<void()> listener) { refresh_ = std::move(listener); }

    std::vector<Menu> MenuBar() const;
    MenuItemState MenuState(int commandId) const;
    // Runs an enabled command; false when the command is disabled or unknown.
    bool RunCommand(int commandId);

    bool IsConnected() const;
    bool SheetVisible() const;
    std::string PortText() const;
    void SetTerminalVisible(bool visible);
    bool TerminalVisible() const { return terminalVisible_; }

    // The connect button, pictures, tool tips and information page after a change of the
    // connection (the refresh of ToggleConnection).
    void RefreshConnection();
    // Closing the main window; false keeps it open.
    bool QueryClose();

    void ShowAbout();
    void ShowHelp();

    // session::ISessionView
    ui::PropertySheet &Sheet() override { return sheet_; }
    void ShowCameraInformation(const session::CameraInformation *information) override;
    void ConnectionChanged() override { RefreshConnection(); }

    CameraInfoPage &InfoPage() { return infoPage_; }
    const std::string &WorkingDirectory() const { return workingDirectory_; }

    void OnCommand(int id, int code) override;
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    bool HasHandler(int commandId) const;
    void NotifyRefresh();

    std::string workingDirectory_;
    session::ISessionControl *session_ = nullptr;
    terminal::CTerminalSink *sink_ = nullptr;
    std::map<int, std::function<void()>> handlers_;
    bool privateSwitch_ = false;
    uint32_t language_;
    std::string defaultPortName_ = "ttyS0";
    uint32_t defaultBaud_ = 9600;
    bool terminalVisible_ = false;
    std::function<void()> refresh_;
    ui::PropertySheet sheet_;
    CameraInfoPage infoPage_;
};

} // namespace camvoy::shell
