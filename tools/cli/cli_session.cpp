/*
 * Builds the camera session for a command-line run and collects everything it prints. The
 * constructor loads the settings with the command-line port and baud laid over them, then
 * registers the object as the session's terminal and as the host's main window, so messages the
 * session posts come back through HandleMessage. Connect and RunLine each act on the session and
 * then call DeliverPosted, so results are read only after the queued messages have run. Lines
 * printed through either sink gather in printed_ until a caller takes or clears them.
 */
#include "cli_session.h"

#include "session/settings/settings_paths.h"
#include "terminal/terminal_request.h"

#include "core/error_display.h"
#include "core/error_numbers.h"

#include "camvoy/text.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace camvoy::cli {

namespace {

session::ApplicationSettings LoadSettings(const RunOptions &options)
{
    // The settings are built from defaults, then the file, then the options, so any option given
    // on the command line wins.
    session::ApplicationSettings settings(
        options.settingsFile.empty() ? session::SettingsFilePath() : options.settingsFile);
    settings.LoadDefaults(0, 0);
    settings.Load();
    SC_PORTINFOW &port = settings.Values().port;
    // A port given as an option makes the port a COM port; a name that fails UTF-16 conversion is
    // copied as an empty name.
    if (options.port) {
        port.type = SC_TYPE_COM;
        support::CopyToFixed(
            port.name, std::size(port.name), support::Utf8ToUtf16(*options.port).value_or(u""));
        session::SetComPath(port);
    }
    // Applied whether or not a port was given, so the baud can be changed on the port the file
    // names.
    if (options.baud)
        port.baud = *options.baud;
    return settings;
}

} // namespace

// Members are built in declaration order, so settings_ is loaded before session_ receives a
// reference to its values.
CliSession::CliSession(ConsoleHost &host, const RunOptions &options,
    const std::filesystem::path &config, session::SessionTables tables)
    : host_(host)
    , settings_(LoadSettings(options))
    , sheet_("")
    , registerTerminal_(host, *this)
    , session_(host, *this, catalogue_, settings_.Values(), std::move(tables))
{
    catalogue_.Build(config.string());
    session_.SetTerminal(this);
    host_.SetMainWindow(this);
}

// Disconnects first, then detaches from the host so it no longer routes messages to this object.
CliSession::~CliSession()
{
    session_.Disconnect();
    host_.SetMainWindow(nullptr);
}

bool CliSession::Connect()
{
    session_.Connect();
    // Connecting may post window messages; they are delivered before IsConnected is asked.
    host_.DeliverPosted();
    if (session_.IsConnected())
        return true;
    // The window's message says "Access is denied." for a busy port and for one without
    // permission alike; a script's user needs to know which, and what to do.
    const SC_PORTINFOW &port = settings_.Values().port;
    // Only the last message box is checked, and only for COM ports, by comparing its text with the
    // access-denied error text.
    if (port.type == SC_TYPE_COM && !host_.Shown().empty()
        && host_.Shown().back() == core::ErrorText(core::kErrorAccessDenied)) {
        // Up to 260 characters of the path are read; without a terminator in that span the length
        // is 0 and the path empty.
        const std::string path = support::Utf16ToUtf8(
            std::u16string_view(port.path, support::BoundedLength(port.path, 260).value_or(0)))
                                     .value_or("");
        std::fprintf(stderr, "%s\n", PortAccessHint(path).c_str());
    }
    return false;
}

std::vector<PrintedLine> CliSession::RunLine(const std::string &line, bool &failed)
{
    // Cleared first so the returned lines and the failure flag cover this line alone.
    printed_.clear();
    if (registerTerminal_.Kind() == core::ProtocolKind::Binary)
        registerTerminal_.Console().Feed(line + "\n"); // the register language, as typed
    else
        terminal::SendTerminalRequest(host_, terminal::RawLine {line});
    host_.DeliverPosted();
    failed = false;
    // One line of the error class is enough to mark the whole line failed.
    for (const PrintedLine &printed : printed_)
        failed = failed || printed.messageClass == terminal::MSGCLASS_ERROR;
    return std::move(printed_);
}

void CliSession::ShowCameraInformation(const session::CameraInformation *information)
{
    // A copy is kept so the pointer need not outlive the call; a null pointer clears what was
    // kept.
    information_ = information != nullptr ? std::optional(*information) : std::nullopt;
}

void CliSession::Print(uint32_t messageClass, const std::string &text)
{
    printed_.push_back({messageClass, text});
}

terminal::CTerminalSink *CliSession::Sink()
{
    // Either way the lines reach printed_, since the register terminal's Print forwards them here.
    if (registerTerminal_.Kind() == core::ProtocolKind::Binary)
        return &registerTerminal_;
    return this;
}

uint32_t CliSession::SetProtocolKind(core::ProtocolKind kind, const std::string &path)
{
    return registerTerminal_.SetProtocolKind(kind, path);
}

// No history file: a script's lines are its own record.
CliRegisterTerminal::CliRegisterTerminal(ui::Host &host, CliSession &session)
    : terminal::CTerminalDialog(host, "")
    , session_(session)
{
}

void CliRegisterTerminal::Print(uint32_t messageClass, const std::string &text)
{
    session_.Print(messageClass, text);
}

intptr_t CliSession::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return session_.OnMessage(message, wParam, lParam);
}

std::string PortAccessHint(const std::string &path)
{
    // access checks the real user's read and write permission; when it is granted, the denial can
    // only have come from the port being in use.
    if (::access(path.c_str(), R_OK | W_OK) == 0)
        return path + " is busy: another program holds the port.";
    // Kept as the group name when stat or getgrgid fails.
    std::string group = "dialout";
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0) {
        if (const struct group *owner = getgrgid(info.st_gid))
            group = owner->gr_name;
    }
    return "No permission to use " + path + ": join the group '" + group + "' (sudo usermod -aG "
        + group + " $USER) and log in again.";
}

std::string FamilyName(uint32_t family)
{
    // Only the top byte picks the family: 0x05123456 shifted by 24 is 0x05, "OVRINA_SX2".
    switch (family >> 24) {
    case 0x02:
        return "SELKANA";
    case 0x03:
        return "OVRINA_X2";
    case 0x04:
        return "OVRINA_X4";
    case 0x05:
        return "OVRINA_SX2";
    case 0x10:
        return "DORVIK";
    case 0xA0:
        return "PYRAL";
    default:
        return "UNKNOWN";
    }
}

std::string ProtocolName(core::ProtocolKind kind)
{
    switch (kind) {
    case core::ProtocolKind::AsciiFamily:
        return "ASCII";
    case core::ProtocolKind::AsciiDefault:
        return "ASCII (default camera)";
    case core::ProtocolKind::Dorvik:
        return "DORVIK";
    case core::ProtocolKind::Binary:
        return "binary register";
    // None breaks out to the shared "none", as does any value outside the listed kinds.
    case core::ProtocolKind::None:
        break;
    }
    return "none";
}

} // namespace camvoy::cli
