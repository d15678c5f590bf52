/*
 * Holds the state behind the main window: the connect button row, the menu bar and the camera
 * information sheet, all derived from an optional session plus default port settings. Commands go
 * through MenuState before running, so the enabling rules and execution cannot disagree. Most
 * commands run handlers registered from outside, while About and Help are built in. Changes that
 * alter what is shown end in NotifyRefresh, and RefreshConnection re-derives the whole button row
 * from the session each time rather than tracking transitions.
 */
#include "camvoy/shell/main_window_model.h"

#include "camvoy/shell/about.h"
#include "camvoy/shell/help.h"
#include "core/error_display.h"
#include "core/message_format.h"
#include "core/string_table.h"
#include "terminal/terminal_request.h"

namespace camvoy::shell {

using core::FormatString;
using core::LoadString;
namespace str = core::str;

MainWindowModel::MainWindowModel(ui::Host &host, std::string workingDirectory)
    : Dialog(host, 0, "Camvoy", 480, 420)
    , workingDirectory_(std::move(workingDirectory))
    , language_(kSystemDefaultLanguage)
    , sheet_("")
    , infoPage_(host)
{
    using ui::ControlKind;
    AddControl({kConnectButton, ControlKind::CheckBox, "", {12, 14, 120, 32}, ui::style::kPushLike,
        0, {}});
    // Both pictures share one rectangle, and RefreshConnection shows exactly one of them.
    AddControl({kConnectedPicture, ControlKind::Picture, "", {146, 6, 48, 48}, 0, 0, {}});
    SetPicture(kConnectedPicture, "connected");
    AddControl({kDisconnectedPicture, ControlKind::Picture, "", {146, 6, 48, 48}, 0, 0, {}});
    SetPicture(kDisconnectedPicture, "disconnected");
    SetToolTip(kDisconnectedPicture, LoadString(str::kTipDisconnectedPicture));
    AddControl({kDisconnectedLabel, ControlKind::Static, LoadString(str::kDisconnected),
        {202, 22, 200, 20}, 0, 0, {}});
    // The page is added here and removed in the destructor, so the sheet does not keep the page
    // after the model ends.
    sheet_.AddPage(infoPage_);
    // Derives the initial button row from whatever session and default port are set at this point.
    RefreshConnection();
}

MainWindowModel::~MainWindowModel()
{
    sheet_.RemovePage(infoPage_);
}

void MainWindowModel::SetSession(session::ISessionControl *session)
{
    session_ = session;
    RefreshConnection();
}

void MainWindowModel::SetCommandHandler(int commandId, std::function<void()> handler)
{
    // An empty handler unregisters the command, which disables its menu item through HasHandler.
    if (handler)
        handlers_[commandId] = std::move(handler);
    else
        handlers_.erase(commandId);
    NotifyRefresh();
}

void MainWindowModel::SetDefaultPort(std::string name, uint32_t baud)
{
    defaultPortName_ = std::move(name);
    defaultBaud_ = baud;
    RefreshConnection();
}

std::vector<Menu> MainWindowModel::MenuBar() const
{
    std::vector<Menu> menus = {
        {"&File", {{command::kExit, "&Exit"}}},
        {"&View",
            {{command::kTerminal, "H&yper Terminal"},
                {command::kDumpCameraInfos, "&Dump camera infos"}}},
        {"&Setup",
            {{command::kPort, "&Port ..."}, {command::kPreferences, "Pre&ferences..."},
                {command::kCameraDetection, "&Camera Detection"}}},
        {"&Advanced", {{command::kUpdateCamera, "&Update camera ..."}}},
        {"&?", {{command::kAbout, "&About"}, {command::kHelp, "&Help"}}},
    };
    if (privateSwitch_) {
        // Index 3 is the Advanced menu; the item with id 0 and no text is the separator.
        menus[3].items.push_back({0, ""});
        menus[3].items.push_back({command::kPartNumberTool, LoadString(str::kPartNumberTool)});
    }
    return menus;
}

bool MainWindowModel::HasHandler(int commandId) const
{
    switch (commandId) {
    case command::kAbout:
    case command::kSystemAbout:
    case command::kHelp:
        return true;
    case command::kPartNumberTool:
        // Even with a handler, this item stays off unless the private switch is on.
        return privateSwitch_ && handlers_.contains(commandId);
    default:
        return handlers_.contains(commandId);
    }
}

MenuItemState MainWindowModel::MenuState(int commandId) const
{
    MenuItemState state;
    state.enabled = HasHandler(commandId);
    if (commandId == command::kDumpCameraInfos)
        state.enabled = state.enabled && IsConnected();
    if (commandId == command::kPort)
        state.enabled = state.enabled && !IsConnected();
    state.checked = commandId == command::kTerminal && terminalVisible_;
    return state;
}

bool MainWindowModel::RunCommand(int commandId)
{
    // Disabled commands are refused here, which also means handlers_.at below finds an entry:
    // every enabled command outside the built-in ones has a registered handler.
    if (!MenuState(commandId).enabled)
        return false;
    switch (commandId) {
    case command::kAbout:
    case command::kSystemAbout:
        ShowAbout();
        break;
    case command::kHelp:
        ShowHelp();
        break;
    default:
        handlers_.at(commandId)();
        break;
    }
    NotifyRefresh();
    return true;
}

bool MainWindowModel::IsConnected() const
{
    return session_ && session_->IsConnected();
}

bool MainWindowModel::SheetVisible() const
{
    return IsConnected() && sheet_.PageCount() > 0;
}

std::string MainWindowModel::PortText() const
{
    // Live session values take precedence over the defaults set by SetDefaultPort.
    std::string name = session_ ? session_->PortName() : defaultPortName_;
    uint32_t baud = session_ ? session_->BaudRate() : defaultBaud_;
    return FormatString(str::kPortText, {name, int64_t {baud}});
}

void MainWindowModel::SetTerminalVisible(bool visible)
{
    terminalVisible_ = visible;
    NotifyRefresh();
}

void MainWindowModel::RefreshConnection()
{
    bool connected = IsConnected();
    // The button can only be used when there is a session to toggle.
    Enable(kConnectButton, session_ != nullptr);
    SetText(kConnectButton, LoadString(connected ? str::kDisconnect : str::kConnect));
    SetCheck(kConnectButton, connected ? 1 : 0);
    SetColours(kConnectButton, std::nullopt, connected ? kConnectedColour : kDisconnectedColour);
    if (connected) {
        SetToolTip(kConnectButton, LoadString(str::kTipDisconnect));
    } else {
        std::string name = session_ ? session_->PortName() : defaultPortName_;
        uint32_t baud = session_ ? session_->BaudRate() : defaultBaud_;
        SetToolTip(kConnectButton, FormatString(str::kTipConnect, {name, int64_t {baud}}));
    }
    Show(kConnectedPicture, connected);
    Show(kDisconnectedPicture, !connected);
    Show(kDisconnectedLabel, !connected);
    // Camera data is dropped as soon as the connection is lost, so the page holds nothing from an
    // earlier connection.
    if (!connected)
        infoPage_.Clear();
    sheet_.SetActivePage(infoPage_);
    NotifyRefresh();
}

void MainWindowModel::ShowCameraInformation(const session::CameraInformation *information)
{
    // A null pointer clears the page instead of filling it.
    if (information != nullptr) {
        infoPage_.Fill(information->identity, information->userIdentification,
            information->versions, information->descriptionPath, information->family);
    } else {
        infoPage_.Clear();
    }
    sheet_.SetActivePage(infoPage_);
}

bool MainWindowModel::QueryClose()
{
    // With no session, the window may always close.
    return session_ ? session_->QueryClose() : true;
}

void MainWindowModel::ShowAbout()
{
    AboutDialog about(GetHost(), ProgramVersion());
    GetHost().RunModal(about);
}

void MainWindowModel::ShowHelp()
{
    shell::ShowHelp(GetHost(), workingDirectory_, language_);
}

void MainWindowModel::OnCommand(int id, int code)
{
    if (id != kConnectButton || code != ui::cmd::kClicked)
        return;
    // The state is re-read from the session afterwards rather than flipped locally: if
    // ToggleConnection leaves the connection as it was, the check box, which toggled itself on the
    // click, is set back to match.
    if (session_)
        session_->ToggleConnection();
    RefreshConnection();
}

// Without a session there is no driver: a typed line gets "Not connected" and register
// changes are dropped.
intptr_t MainWindowModel::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (session_)
        return session_->OnMessage(message, wParam, lParam);
    if (terminal::TerminalRequestOf(message, wParam, lParam) != nullptr && sink_)
        sink_->Print(terminal::MSGCLASS_ERROR, core::LoadString(core::str::kNotConnected));
    return 0;
}

void MainWindowModel::NotifyRefresh()
{
    // The listener is optional; without one, refreshes are skipped.
    if (refresh_)
        refresh_();
}

} // namespace camvoy::shell
