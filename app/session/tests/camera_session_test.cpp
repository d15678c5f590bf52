// Connect and Disconnect end to end: the session over real pseudo-terminals to simulated
// cameras, its view and message boxes through a recording view and the scripted host.
#include "session/connection/camera_session.h"

#include "description/description_catalogue.h"
#include "families/common/family_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/text.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "core/error_display.h"
#include "core/string_table.h"
#include "terminal/terminal_request.h"
#include "terminal/terminal_sink.h"

#include <asclink.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace camvoy;
using core::ProtocolKind;
using session::CameraSession;
namespace fs = std::filesystem;

// A driver that only holds the link, so the session's own behaviour shows.
class RecordingDriver : public families::CFamilyDriver {
public:
    explicit RecordingDriver(core::CameraFamily family)
        : family_(family)
    {
    }
    // Attach only records the handle; nothing is sent to the camera.
    uint32_t Attach(int32_t handle) override
    {
        handle_ = handle;
        connected_ = true;
        return 0;
    }
    // A nonzero openResult makes Open fail with that code before attaching, which is how
    // FailedOpenShowsItsCode gets its message.
    uint32_t Open(int32_t handle, const std::string &path) override
    {
        openedWith = path;
        return openResult != 0 ? openResult : Attach(handle);
    }
    void Close(bool closeLink) override
    {
        // The link is closed only when asked and a handle is held; the handle is cleared either
        // way, so a second Close leaves the link alone.
        if (closeLink && handle_ != -1)
            CPA_CloseW(handle_);
        handle_ = -1;
        connected_ = false;
    }
    // Fixed answers let tests check what reaches the view, such as the identity "ID".
    void GetIdentity(char *buffer, size_t size) override { std::snprintf(buffer, size, "ID"); }
    void GetInfo1(char *buffer, size_t size) override { std::snprintf(buffer, size, "INFO"); }
    void GetVersions(char *buffer, size_t size) override { std::snprintf(buffer, size, "V"); }
    core::CameraFamily GetFamily() const override { return family_; }
    bool SetControl(int, int32_t) override { return false; }
    bool SendText(const char *text, bool) override
    {
        sent.push_back(text);
        return true;
    }
    bool SaveConfig(uint16_t, uint16_t) override { return true; }
    bool RestoreConfig(uint16_t, uint16_t) override { return true; }
    bool RestoreFactory() override { return true; }
    // The count shows whether the session opened the save/restore page before asking about unsaved
    // settings.
    void ShowSaveRestorePage() override { ++saveRestoreShown; }
    uint32_t LastError(int32_t) override { return 0; }
    // With this flag set, a disconnect or close first asks the user, as the unsaved-settings test
    // shows.
    void MarkUnsaved() { statusFlags_ = families::kFlagSettingsChanged; }

    std::string openedWith;
    uint32_t openResult = 0;
    int saveRestoreShown = 0;
    std::vector<std::string> sent;

private:
    core::CameraFamily family_;
};

class RecordingTerminal : public session::SessionTerminal, public terminal::CTerminalSink {
public:
    // The terminal is its own sink, which IdentifiedFamilyOpensItsDriverWithTheDescription checks
    // against the driver's Sink.
    terminal::CTerminalSink *Sink() override { return this; }
    uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &path) override
    {
        kinds.emplace_back(kind, path);
        return 0;
    }
    void Print(uint32_t messageClass, const std::string &text) override
    {
        lines.emplace_back(messageClass, text);
    }
    std::vector<std::pair<core::ProtocolKind, std::string>> kinds;
    std::vector<std::pair<uint32_t, std::string>> lines;
};

// The session's view: what it was told to show.
class RecordingView : public session::ISessionView {
public:
    ui::PropertySheet &Sheet() override { return sheet; }
    void ShowCameraInformation(const session::CameraInformation *shown) override
    {
        // A null pointer clears what was shown; otherwise the information is copied, so it
        // outlives the session's object.
        information = shown != nullptr ? std::optional(*shown) : std::nullopt;
    }
    void ConnectionChanged() override { ++changes; }

    ui::PropertySheet sheet {""};
    std::optional<session::CameraInformation> information;
    int changes = 0;
};

// The drivers the tables below create, for the test to look at.
RecordingDriver *g_lastDriver = nullptr;
// The family table holds plain function pointers, so each created driver is reached, and given its
// open result, through these globals.
uint32_t g_openResult = 0;

// One instantiation per family, so each row's driver reports its own family.
template<core::CameraFamily family>
std::unique_ptr<families::CFamilyDriver> CreateRecordingDriver(const families::DriverContext &)
{
    auto driver = std::make_unique<RecordingDriver>(family);
    driver->openResult = g_openResult;
    g_lastDriver = driver.get();
    return driver;
}

// Only SELKANA and the default camera have a driver in these tests.
constexpr families::FamilyRow kTestFamilies[] = {
    {core::CameraFamily::None, core::ProtocolKind::AsciiDefault, core::kDetectAscii,
        CreateRecordingDriver<core::CameraFamily::None>},
    {core::CameraFamily::SELKANA, core::ProtocolKind::AsciiFamily, core::kDetectAscii,
        CreateRecordingDriver<core::CameraFamily::SELKANA>},
};

// The camera's own port is kept, but the configured rate may differ from the rate the camera
// answers at.
SC_PORTINFOW PortOf(const camsim::SimulatedCamera &camera, uint32_t baud)
{
    SC_PORTINFOW port = camera.PortInfo();
    port.baud = baud;
    return port;
}

class SessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps parallel runs apart; remove_all clears leftovers from
        // an earlier run.
        folder = fs::path(testing::TempDir()) / ("session-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Config");
        WriteDescription("kr36.xml", "KR36", "KR36-TEST-*");
        WriteDescription("selkana.xml", "SELKANA", "SELKANA-TEST-*");
        // KR36 has a description but no row in kTestFamilies, which FamilyWithoutDriverGives13006
        // relies on.
        catalogue.Build((folder / "Config").string());
        settings.detectAscii = true;

        g_lastDriver = nullptr;
        g_openResult = 0;
        session::SessionTables tables;
        tables.families = kTestFamilies;
        // Each boot-loader check records the rate it ran at.
        tables.bootLoaderCheck = [this](const SC_PORTINFOW &port) {
            bootChecks.push_back(port.baud);
            return 1u; // no boot loader answers
        };
        session = std::make_unique<CameraSession>(host, view, catalogue, settings, tables);
        session->SetTerminal(&terminal);
    }
    void TearDown() override
    {
        // The session goes first, before the description folder it was built from is deleted.
        session.reset();
        fs::remove_all(folder);
    }

    void WriteDescription(
        const std::string &name, const std::string &family, const std::string &pattern)
    {
        // The filter's * lets an identity such as SELKANA-TEST-7 match this description.
        std::ofstream(folder / "Config" / name)
            << "<CameraType Name=\"" << family << "\"><CamerasFilters><Camera>" << pattern
            << "</Camera></CamerasFilters></CameraType>";
    }

    // A simulated camera with this identity (written as a profile file).
    std::unique_ptr<camsim::SimulatedCamera> Camera(const std::string &identity)
    {
        const fs::path profile = folder / (identity + ".camsim");
        std::ofstream(profile) << "identity " << identity << "\ninfo user\nsoftware sw 1.0\n"
                               << "versions 04100110\nnumber G 0 1023 100\n";
        auto camera = std::make_unique<camsim::SimulatedCamera>(profile.string());
        // EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(camera->Running()) << camera->Error();
        return camera;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto &m : host.messages)
            texts.push_back(m.text);
        return texts;
    }

    fs::path folder;
    ui::ScriptedHost host;
    RecordingView view;
    description::DescriptionCatalogue catalogue;
    session::AppSettings settings = session::DefaultSettings(0, 0);
    RecordingTerminal terminal;
    std::unique_ptr<CameraSession> session;
    std::vector<uint32_t> bootChecks;
};

TEST_F(SessionTest, UnknownCameraAt9600ConnectsAsTheDefaultCameraInOnePass)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    session->ToggleConnection();

    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(session->Kind(), core::ProtocolKind::AsciiDefault);
    EXPECT_EQ(Messages(), std::vector<std::string> {core::LoadString(13004)});
    // One opening and one identification: the first handle was kept.
    EXPECT_EQ(camera->Commands(), (std::vector<std::string> {"!=0", "!=0"}));
    ASSERT_FALSE(terminal.lines.empty());
    EXPECT_EQ(terminal.lines.back(),
        std::make_pair(
            terminal::MSGCLASS_INFO, std::string("Connected to camera : \n    CAMSIM UNKNOWN")));
    ASSERT_TRUE(view.information);
    EXPECT_EQ(view.information->identity, "ID");
    // The whole connect runs under one wait cursor.
    EXPECT_EQ(host.waitCursors, 1);

    // The second toggle disconnects: information is cleared, kind None reaches the terminal and
    // the view has now been told twice.
    session->ToggleConnection();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(session->Kind(), core::ProtocolKind::None);
    EXPECT_EQ(terminal.lines.back(),
        std::make_pair(terminal::MSGCLASS_INFO, std::string("Disconnected")));
    EXPECT_EQ(terminal.kinds.back(), std::make_pair(core::ProtocolKind::None, std::string()));
    EXPECT_FALSE(view.information);
    EXPECT_EQ(view.changes, 2);
}

TEST_F(SessionTest, CameraFixedAt9600WithThePortAt38400)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 38400);
    session->Connect();

    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(
        Messages(), (std::vector<std::string> {core::LoadString(13003), core::LoadString(13017)}));
    EXPECT_EQ(settings.port.baud, 38400u) << "the configured rate is put back";
    // The only boot-loader check ran at 9600, not at the configured 38400.
    EXPECT_EQ(bootChecks, std::vector<uint32_t> {9600});
}

TEST_F(SessionTest, CameraAtTheConfiguredRateIsFoundInTheSecondPass)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    {
        const SC_PORTINFOW port = camera.PortInfo(); // 9600: tell the camera to use 38400
        // This bypasses the session and talks to the camera at its starting 9600, so that br=2
        // switches it to 38400.
        const int32_t link = CPA_InitW(&port);
        ASSERT_NE(link, -1);
        CPA_SendCommandW(link, "br=2", nullptr, 0, 1000);
        CPA_CloseW(link);
    }
    ASSERT_EQ(camera.CameraBaud(), 38400u);
    // Clearing leaves only the commands sent by the session.
    camera.ClearCommands();
    settings.port = PortOf(camera, 38400);
    session->Connect();

    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(session->Kind(), core::ProtocolKind::AsciiDefault);
    EXPECT_EQ(settings.port.baud, 38400u);
    // Pass 0 at 9600 reached nothing the camera understood; pass 1 greeted and identified.
    const std::vector<std::string> commands = camera.Commands();
    ASSERT_GE(commands.size(), 2u);
    // Only the last two commands are compared, since pass 0 may have left others.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
        (std::vector<std::string> {"!=0", "!=0"}));
}

TEST_F(SessionTest, WithoutTheAsciiProbeAnAsciiCameraIsNotFound)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    settings.detectAscii = false; // the DORVIK probe alone does not reach an ASCII camera
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(), std::vector<std::string> {core::LoadString(13003)});
    EXPECT_TRUE(camera->Commands().empty());
}

TEST_F(SessionTest, EightBitIdentityIsShownReadable)
{
    // \xe9 is a single 8-bit byte; the terminal line must show it as the UTF-8 character U+00E9.
    auto camera = Camera("CAM\xe9RA");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    ASSERT_TRUE(session->IsConnected());
    EXPECT_EQ(terminal.lines.back().second, "Connected to camera : \n    CAM\u00e9RA");
}

TEST_F(SessionTest, FamilyWithoutDriverGives13006)
{
    auto camera = Camera("KR36-TEST-1");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(), std::vector<std::string> {core::LoadString(13006)});
    // The camera was identified but has no driver, so no boot-loader check runs.
    EXPECT_TRUE(bootChecks.empty());
    // The link was closed: the port opens again.
    const int32_t again = CPA_InitW(&settings.port);
    EXPECT_NE(again, -1);
    CPA_CloseW(again);
}

TEST_F(SessionTest, IdentifiedFamilyOpensItsDriverWithTheDescription)
{
    auto camera = Camera("SELKANA-TEST-7");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    ASSERT_TRUE(session->IsConnected());
    EXPECT_EQ(session->Kind(), core::ProtocolKind::AsciiFamily);
    EXPECT_EQ(g_lastDriver->openedWith, (folder / "Config" / "selkana.xml").string());
    EXPECT_EQ(terminal.kinds.back().first, core::ProtocolKind::AsciiFamily);
    EXPECT_EQ(g_lastDriver->Sink(), &terminal);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SessionTest, FailedOpenShowsItsCode)
{
    auto camera = Camera("SELKANA-TEST-7");
    settings.port = PortOf(*camera, 9600);
    // Every driver created from now on fails Open with this code, which is shown through
    // ErrorText.
    g_openResult = 13502;
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(), std::vector<std::string> {core::ErrorText(13502)});
}

TEST_F(SessionTest, MissingDeviceShowsTheSystemText)
{
    SC_PORTINFOW port {};
    port.type = SC_TYPE_COM;
    // 64 and 260 are the fixed sizes of the name and path fields.
    support::CopyToFixed(port.name, 64, u"camvoy-no-such-tty");
    support::CopyToFixed(port.path, 260, u"/dev/camvoy-no-such-tty");
    port.baud = 9600;
    port.dataBits = 8;
    settings.port = port;
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    // The failed open's system code reaches the user through ErrorText, and no boot-loader check
    // runs.
    EXPECT_EQ(Messages(), std::vector<std::string> {core::ErrorText(2)});
    EXPECT_TRUE(bootChecks.empty());
}

TEST_F(SessionTest, UnsavedSettingsAndNoKeepTheConnection)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    ASSERT_TRUE(session->IsConnected());
    g_lastDriver->MarkUnsaved();
    host.messages.clear();
    // ScriptedHost answers message boxes from this queue in order; No keeps the connection.
    host.answers.push_back(ui::kIdNo);

    session->ToggleConnection();
    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(g_lastDriver->saveRestoreShown, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, core::LoadString(12002));
    // Yes/No with a warning icon, and the second button (No) as the default.
    EXPECT_EQ(
        host.messages[0].flags, ui::mb::kYesNo | ui::mb::kIconWarning | ui::mb::kDefaultButton2);

    // Closing the window asks the same question; No keeps the window and the connection.
    host.answers.push_back(ui::kIdNo);
    // A false result keeps the window open.
    EXPECT_FALSE(session->QueryClose());
    EXPECT_TRUE(session->IsConnected());
}

TEST_F(SessionTest, TerminalLinesGoToTheDriverOrSayNotConnected)
{
    const terminal::TerminalRequest line = terminal::RawLine {"G=12"};
    // The main window hands its messages to the session.
    struct Window : ui::MessageTarget {
        CameraSession *session;
        intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
        {
            // This forwards window messages to the session, as the main window does.
            return session->OnMessage(message, wParam, lParam);
        }
    } window;
    window.session = session.get();
    host.SetMainWindow(&window);
    // Before any connection, the request is answered with an error line.
    terminal::SendTerminalRequest(host, line);
    EXPECT_EQ(terminal.lines.back(),
        std::make_pair(terminal::MSGCLASS_ERROR, std::string("Not connected")));

    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    ASSERT_TRUE(session->IsConnected());
    // Once connected, the line goes to the driver's SendText and the request returns 0.
    EXPECT_EQ(terminal::SendTerminalRequest(host, line), 0);
    EXPECT_EQ(g_lastDriver->sent, std::vector<std::string> {"G=12"});
    // A bare pointer in the message's place is not a request and reaches nobody.
    std::string stray = "G=13";
    // The message carries a pointer to a plain string, not a request, and must reach no driver.
    session->OnMessage(ui::msg::kTerminalRequest, 0, reinterpret_cast<intptr_t>(&stray));
    EXPECT_EQ(g_lastDriver->sent, std::vector<std::string> {"G=12"});
    host.SetMainWindow(nullptr);
}

} // namespace

namespace {

TEST_F(SessionTest, ConnectRunsAsAJobNamingEachProbe)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 38400);
    // The injected silence leaves every probe unanswered, so all six probes run and each report
    // names the probe, the rate and the pass.
    camera->InjectFault(camsim::Fault::Silence().Times(0));
    session->Connect();

    ASSERT_FALSE(host.jobs.empty());
    std::vector<std::string> texts;
    // Each report pairs a progress fraction with its text; only the texts are compared.
    for (const auto &[fraction, text] : host.jobs.front().reports)
        texts.push_back(text);
    EXPECT_EQ(texts,
        (std::vector<std::string> {"ASCII probe at 9600 baud (pass 1 of 2)",
            "DORVIK probe at 9600 baud (pass 1 of 2)", "binary probe at 9600 baud (pass 1 of 2)",
            "ASCII probe at 38400 baud (pass 2 of 2)", "DORVIK probe at 38400 baud (pass 2 of 2)",
            "binary probe at 38400 baud (pass 2 of 2)"}));
    EXPECT_EQ(Messages(), std::vector<std::string> {core::LoadString(13003)});
}

TEST_F(SessionTest, CancelledConnectShowsNothingAndFreesThePort)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    camera->InjectFault(camsim::Fault::Silence().Times(0));
    host.cancelJobAfterReports = 1; // Cancel while the first probe waits for the camera
    session->Connect();

    EXPECT_FALSE(session->IsConnected());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(bootChecks.empty());
    // Cancelling also puts the configured rate back.
    EXPECT_EQ(settings.port.baud, 9600u);

    // The next Connect waits for the abandoned probe to let go of the port, then connects.
    camera->ClearFaults();
    host.cancelJobAfterReports.reset();
    session->Connect();
    EXPECT_TRUE(session->IsConnected());
}

} // namespace
