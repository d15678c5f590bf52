// Connect and Disconnect end to end: the session over real pseudo-terminals to simulated
// cameras, the main window and its message boxes through the scripted host.
#include "connection/camera_session.h"

#include "families/common/family_driver.h"
#include "families/description/description_catalogue.h"

#include "camsim/simulated_camera.h"
#include "camvoy/shell/error_display.h"
#include "camvoy/shell/main_window_model.h"
#include "camvoy/shell/string_table.h"
#include "camvoy/shell/terminal_sink.h"
#include "camvoy/text.h"
#include "camvoy/ui/scripted_host.h"

#include <asclink.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace camvoy;
using session::CameraSession;
using session::ProtocolKind;
namespace fs = std::filesystem;

// A driver that only holds the link, so the session's own behaviour shows.
class RecordingDriver : public families::CFamilyDriver {
public:
    explicit RecordingDriver(families::CameraFamily family)
        : family_(family)
    {
    }
    uint32_t Attach(int32_t handle) override
    {
        handle_ = handle;
        connected_ = true;
        return 0;
    }
    uint32_t Open(int32_t handle, const std::string &path) override
    {
        openedWith = path;
        return openResult != 0 ? openResult : Attach(handle);
    }
    void Close(bool closeLink) override
    {
        if (closeLink && handle_ != -1)
            CPA_CloseW(handle_);
        handle_ = -1;
        connected_ = false;
    }
    void GetIdentity(char *buffer, size_t size) override { std::snprintf(buffer, size, "ID"); }
    void GetInfo1(char *buffer, size_t size) override { std::snprintf(buffer, size, "INFO"); }
    void GetVersions(char *buffer, size_t size) override { std::snprintf(buffer, size, "V"); }
    families::CameraFamily GetFamily() const override { return family_; }
    bool SetControl(int, int32_t) override { return false; }
    bool SendText(const char *text, bool) override
    {
        sent.push_back(text);
        return true;
    }
    bool SaveConfig(uint16_t, uint16_t) override { return true; }
    bool RestoreConfig(uint16_t, uint16_t) override { return true; }
    bool RestoreFactory() override { return true; }
    void ShowSaveRestorePage() override { ++saveRestoreShown; }
    uint32_t LastError(int32_t) override { return 0; }
    void MarkUnsaved() { statusFlags_ = families::kFlagSettingsChanged; }

    std::string openedWith;
    uint32_t openResult = 0;
    int saveRestoreShown = 0;
    std::vector<std::string> sent;

private:
    families::CameraFamily family_;
};

class RecordingTerminal : public session::SessionTerminal, public shell::CTerminalSink {
public:
    shell::CTerminalSink *Sink() override { return this; }
    uint32_t SetProtocolKind(ProtocolKind kind, const std::string &path) override
    {
        kinds.emplace_back(kind, path);
        return 0;
    }
    void Print(uint32_t messageClass, const std::string &text) override
    {
        lines.emplace_back(messageClass, text);
    }
    std::vector<std::pair<ProtocolKind, std::string>> kinds;
    std::vector<std::pair<uint32_t, std::string>> lines;
};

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
        folder = fs::path(testing::TempDir()) / ("session-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Config");
        WriteDescription("kr36.xml", "KR36", "KR36-TEST-*");
        WriteDescription("selkana.xml", "SELKANA", "SELKANA-TEST-*");
        catalogue.Build((folder / "Config").string());
        settings.detectAscii = true;

        session::DriverFactories factories;
        factories.family = [this](uint8_t top) -> std::unique_ptr<families::CFamilyDriver> {
            if (top != 0x02)
                return nullptr; // only SELKANA has a driver in these tests
            auto driver = std::make_unique<RecordingDriver>(families::CameraFamily::SELKANA);
            driver->openResult = openResult;
            lastDriver = driver.get();
            return driver;
        };
        factories.defaultCamera = [this] {
            auto driver = std::make_unique<RecordingDriver>(families::CameraFamily::None);
            lastDriver = driver.get();
            return driver;
        };
        factories.bootLoaderCheck = [this](const SC_PORTINFOW &port) {
            bootChecks.push_back(port.baud);
            return 1u; // no boot loader answers
        };
        session = std::make_unique<CameraSession>(host, window, catalogue, settings, factories);
        session->SetTerminal(&terminal);
        window.SetSession(session.get());
    }
    void TearDown() override
    {
        session.reset();
        fs::remove_all(folder);
    }

    void WriteDescription(
        const std::string &name, const std::string &family, const std::string &pattern)
    {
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
    shell::MainWindowModel window {host, "."};
    families::DescriptionCatalogue catalogue;
    session::AppSettings settings = session::DefaultSettings(0, 0);
    RecordingTerminal terminal;
    std::unique_ptr<CameraSession> session;
    RecordingDriver *lastDriver = nullptr;
    uint32_t openResult = 0;
    std::vector<uint32_t> bootChecks;
};

TEST_F(SessionTest, UnknownCameraAt9600ConnectsAsTheDefaultCameraInOnePass)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    session->ToggleConnection();

    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(session->Kind(), ProtocolKind::AsciiDefault);
    EXPECT_EQ(Messages(), std::vector<std::string> {shell::LoadString(13004)});
    // One opening and one identification: the first handle was kept.
    EXPECT_EQ(camera->Commands(), (std::vector<std::string> {"!=0", "!=0"}));
    ASSERT_FALSE(terminal.lines.empty());
    EXPECT_EQ(terminal.lines.back(),
        std::make_pair(
            shell::MSGCLASS_INFO, std::string("Connected to camera : \n    CAMSIM UNKNOWN")));
    EXPECT_EQ(window.InfoPage().Text(shell::CameraInfoPage::kCameraId), "ID");
    EXPECT_EQ(host.waitCursors, 1);

    session->ToggleConnection();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(session->Kind(), ProtocolKind::None);
    EXPECT_EQ(
        terminal.lines.back(), std::make_pair(shell::MSGCLASS_INFO, std::string("Disconnected")));
    EXPECT_EQ(terminal.kinds.back(), std::make_pair(ProtocolKind::None, std::string()));
    EXPECT_EQ(window.InfoPage().Text(shell::CameraInfoPage::kCameraId), "");
}

TEST_F(SessionTest, CameraFixedAt9600WithThePortAt38400)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 38400);
    session->Connect();

    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(),
        (std::vector<std::string> {shell::LoadString(13003), shell::LoadString(13017)}));
    EXPECT_EQ(settings.port.baud, 38400u) << "the configured rate is put back";
    EXPECT_EQ(bootChecks, std::vector<uint32_t> {9600});
}

TEST_F(SessionTest, CameraAtTheConfiguredRateIsFoundInTheSecondPass)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    {
        const SC_PORTINFOW port = camera.PortInfo(); // 9600: tell the camera to use 38400
        const int32_t link = CPA_InitW(&port);
        ASSERT_NE(link, -1);
        CPA_SendCommandW(link, "br=2", nullptr, 0, 1000);
        CPA_CloseW(link);
    }
    ASSERT_EQ(camera.CameraBaud(), 38400u);
    camera.ClearCommands();
    settings.port = PortOf(camera, 38400);
    session->Connect();

    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(session->Kind(), ProtocolKind::AsciiDefault);
    EXPECT_EQ(settings.port.baud, 38400u);
    // Pass 0 at 9600 reached nothing the camera understood; pass 1 greeted and identified.
    const std::vector<std::string> commands = camera.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
        (std::vector<std::string> {"!=0", "!=0"}));
}

TEST_F(SessionTest, WithoutTheAsciiProbeNothingIsFound)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    settings.detectAscii = false; // the other probes are not part of the program yet
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(), std::vector<std::string> {shell::LoadString(13003)});
    EXPECT_TRUE(camera->Commands().empty());
}

TEST_F(SessionTest, EightBitIdentityIsShownReadable)
{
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
    EXPECT_EQ(Messages(), std::vector<std::string> {shell::LoadString(13006)});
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
    EXPECT_EQ(session->Kind(), ProtocolKind::AsciiFamily);
    EXPECT_EQ(lastDriver->openedWith, (folder / "Config" / "selkana.xml").string());
    EXPECT_EQ(terminal.kinds.back().first, ProtocolKind::AsciiFamily);
    EXPECT_EQ(lastDriver->Sink(), &terminal);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SessionTest, FailedOpenShowsItsCode)
{
    auto camera = Camera("SELKANA-TEST-7");
    settings.port = PortOf(*camera, 9600);
    openResult = 13502;
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(), std::vector<std::string> {shell::ErrorText(13502)});
}

TEST_F(SessionTest, MissingDeviceShowsTheSystemText)
{
    SC_PORTINFOW port {};
    port.type = SC_TYPE_COM;
    support::CopyToFixed(port.name, 64, u"camvoy-no-such-tty");
    support::CopyToFixed(port.path, 260, u"/dev/camvoy-no-such-tty");
    port.baud = 9600;
    port.dataBits = 8;
    settings.port = port;
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Messages(), std::vector<std::string> {shell::ErrorText(2)});
    EXPECT_TRUE(bootChecks.empty());
}

TEST_F(SessionTest, UnsavedSettingsAndNoKeepTheConnection)
{
    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    ASSERT_TRUE(session->IsConnected());
    lastDriver->MarkUnsaved();
    host.messages.clear();
    host.answers.push_back(ui::kIdNo);

    session->ToggleConnection();
    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(lastDriver->saveRestoreShown, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, shell::LoadString(12002));
    EXPECT_EQ(
        host.messages[0].flags, ui::mb::kYesNo | ui::mb::kIconWarning | ui::mb::kDefaultButton2);

    // Closing the window asks the same question; No keeps the window and the connection.
    host.answers.push_back(ui::kIdNo);
    EXPECT_FALSE(session->QueryClose());
    EXPECT_TRUE(session->IsConnected());
}

TEST_F(SessionTest, TerminalLinesGoToTheDriverOrSayNotConnected)
{
    std::string line = "G=12";
    session->OnMessage(ui::msg::kTerminalRequest, 0, reinterpret_cast<intptr_t>(&line));
    EXPECT_EQ(
        terminal.lines.back(), std::make_pair(shell::MSGCLASS_ERROR, std::string("Not connected")));

    auto camera = Camera("CAMSIM UNKNOWN");
    settings.port = PortOf(*camera, 9600);
    session->Connect();
    ASSERT_TRUE(session->IsConnected());
    EXPECT_EQ(
        session->OnMessage(ui::msg::kTerminalRequest, 0, reinterpret_cast<intptr_t>(&line)), 0);
    EXPECT_EQ(lastDriver->sent, std::vector<std::string> {"G=12"});
}

} // namespace
