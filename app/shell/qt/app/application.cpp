/*
 * Assembles the program and runs its start and exit steps in order. Parts declares the host first,
 * so it is built before the model and terminal that take it; the settings are loaded and the
 * catalogue built before the session and main window are made. Members are destroyed in reverse
 * order, after the destructor has disconnected the session and detached it from the model. The
 * terminal window's model is wired in twice: as the main model's sink and, through TerminalLink,
 * as the session's terminal. Show places the windows from the settings, and the destructor records
 * their places before Save.
 */
#include "app/application.h"

#include "main_window.h"
#include "qt_host.h"
#include "terminal_window.h"

#include "description/description_catalogue.h"
#include "session/connection/camera_session.h"
#include "session/settings/app_settings.h"

#include "camvoy/shell/main_window_model.h"

#include <QApplication>
#include <QGuiApplication>

#include <climits>

namespace camvoy::qt {

namespace {

// The terminal as the session sees it: its dialog model is the sink and runs the register
// mode of binary-protocol cameras.
class TerminalLink : public session::SessionTerminal {
public:
    // Holds a reference only; in Parts the terminal is declared before terminalLink, so the window
    // outlives the link.
    explicit TerminalLink(TerminalWindow &window)
        : window_(window)
    {
    }
    terminal::CTerminalSink *Sink() override { return &window_.Model(); }
    uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &path) override
    {
        return window_.Model().SetProtocolKind(kind, path);
    }

private:
    TerminalWindow &window_;
};

// Stands for "where the window manager puts a new window" until a position is stored.
constexpr int32_t kUnplaced = INT32_MIN;

// The restored (not maximised) rectangle of a window, as the settings keep it.
session::WindowRect RectOf(const QWidget &widget)
{
    // normalGeometry is the restored rectangle; when it is invalid, the current geometry is used
    // instead.
    const QRect r = widget.normalGeometry().isValid() ? widget.normalGeometry() : widget.geometry();
    // QRect's right() and bottom() are inclusive, so one is added: left 10 and width 100 give
    // right() 109, stored as 110.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QPoint PositionOf(const QWidget &window)
{
    // A maximised window's pos is its maximised corner, so the corner of its restored rectangle is
    // kept instead.
    return window.isMaximized() ? window.normalGeometry().topLeft() : window.pos();
}

} // namespace

struct Application::Parts {
    // Members are initialised in declaration order, not in the order of this list, so host exists
    // before model and terminal receive it.
    explicit Parts(const Options &options)
        : settings(options.settingsFile)
        , model(host, options.workingDirectory.string())
        , terminal(
              host, (options.workingDirectory / terminal::CTerminalDialog::kHistoryFile).string())
        , terminalLink(terminal)
    {
    }

    QtHost host;
    session::ApplicationSettings settings;
    description::DescriptionCatalogue catalogue;
    shell::MainWindowModel model;
    TerminalWindow terminal;
    TerminalLink terminalLink;
    std::unique_ptr<session::CameraSession> session;
    std::unique_ptr<MainWindow> window;
};

Application::Application(const Options &options)
    : parts_(std::make_unique<Parts>(options))
{
    Parts &p = *parts_;
    // Positions default to kUnplaced before Load, so only stored values replace them.
    p.settings.LoadDefaults(kUnplaced, kUnplaced);
    p.settings.Load();
    p.catalogue.Build((options.workingDirectory / "Config").string());
    p.model.SetPrivateSwitch(p.settings.PrivateMode());
    p.model.SetLanguage(p.settings.Values().language);
    p.model.SetTerminalSink(&p.terminal.Model());
    p.host.SetMainWindow(&p.model);

    // The session is created after Load so that it receives the loaded values.
    p.session = std::make_unique<session::CameraSession>(
        p.host, p.model, p.catalogue, p.settings.Values());
    p.session->SetTerminal(&p.terminalLink);
    p.model.SetSession(p.session.get());

    p.window = std::make_unique<MainWindow>(p.model);
    // The terminal is a window of its own; closing the main window still ends the program.
    p.terminal.setAttribute(Qt::WA_QuitOnClose, false);
    p.host.SetParentWindow(p.window.get());
    // Keeps the model's terminal state in step when the terminal is shown or hidden by any means.
    p.terminal.SetVisibilityListener([&p](bool visible) { p.model.SetTerminalVisible(visible); });
    namespace command = shell::command;
    p.model.SetCommandHandler(command::kExit, [&p] { p.window->close(); });
    p.model.SetCommandHandler(
        command::kTerminal, [&p] { p.terminal.setVisible(!p.terminal.isVisible()); });
    // Refresh comes after the handlers are set, because a command without a handler is shown
    // disabled.
    p.window->Refresh();
}

Application::~Application()
{
    Parts &p = *parts_;
    // Positions are taken while the windows still exist and before Save writes them out.
    const QPoint position = PositionOf(*p.window);
    session::RecordWindowsAtClose(p.settings.Values(), position.x(), position.y(),
        p.terminal.isVisible(), RectOf(p.terminal));
    // The model's session pointer is cleared after disconnecting and before Parts destroys the
    // session.
    p.session->Disconnect();
    p.model.SetSession(nullptr);
    p.host.SetMainWindow(nullptr);
    p.settings.Save();
}

void Application::Show()
{
    Parts &p = *parts_;
    const bool shiftHeld = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    const session::StartupPlacement place
        = session::PlaceWindowsAtStartup(p.settings.Values(), shiftHeld);
    // A position still at kUnplaced leaves the main window and the terminal where the window
    // manager puts them.
    if (place.restore && place.mainX != kUnplaced) {
        p.window->move(place.mainX, place.mainY);
        const session::WindowRect &r = place.terminal;
        // The stored right and bottom are exclusive, so right minus left is the width.
        p.terminal.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    p.window->show();
    if (place.showTerminal)
        p.terminal.show();
}

MainWindow &Application::Window()
{
    return *parts_->window;
}
TerminalWindow &Application::Terminal()
{
    return parts_->terminal;
}

} // namespace camvoy::qt
