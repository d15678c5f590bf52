// Connecting to the simulated PYRAL camera with the program's probes, the shipped description
// files and a real terminal: the binary probe tells the camera the configured rate, the
// identification text picks the description file, the terminal switches to the register map
// before the driver opens, and register writes typed in the terminal reach the driver.
#include "session/connection/camera_session.h"

#include "description/description_catalogue.h"
#include "families/common/save_restore_page.h"
#include "families/pyral/pyral_driver.h"
#include "families/pyral/pyral_pages.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "controls/value_control.h"
#include "core/string_table.h"
#include "terminal/console/terminal_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using namespace camvoy;
namespace fs = std::filesystem;

// Terminal backed by a real terminal dialog, whose command history goes to a log file in the
// temporary folder; it records each protocol kind the session announces.
class Terminal : public session::SessionTerminal {
public:
    explicit Terminal(ui::Host &host)
        : dialog(host, (fs::temp_directory_path() / "pyral-session-history.log").string())
    {
    }
    // Terminal output from the session lands in the dialog itself.
    terminal::CTerminalSink *Sink() override { return &dialog; }
    // The dialog's return value goes straight back to the session, so a failure to load the map
    // reaches it.
    uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &path) override
    {
        kinds.push_back(kind);
        // The driver must find the map loaded when it opens.
        return dialog.SetProtocolKind(kind, path);
    }
    terminal::CTerminalDialog dialog;
    std::vector<core::ProtocolKind> kinds;
};

class View : public session::ISessionView {
public:
    ui::PropertySheet &Sheet() override { return sheet; }
    void ShowCameraInformation(const session::CameraInformation *shown) override
    {
        information = shown != nullptr ? std::optional(*shown) : std::nullopt;
    }
    void ConnectionChanged() override { }
    ui::PropertySheet sheet {""};
    std::optional<session::CameraInformation> information;
};

// The fixture is also the host's main window, so messages posted by terminal requests are handed
// to the session's OnMessage.
class PyralSession : public testing::Test, public ui::MessageTarget {
protected:
    // Settings are shared with the session: tests change them both before and after Start and
    // expect the next Connect to see the change.
    void Start(const std::string &profile)
    {
        camera = std::make_unique<camsim::SimulatedCamera>(profile);
        ASSERT_TRUE(camera->Running()) << camera->Error();
        settings.port = camera->PortInfo();
        // Unlike the session's other setup steps, the number of description files built is not
        // checked here.
        catalogue.Build(CAMVOY_SOURCE_DIR "/config");
        session::SessionTables tables;
        tables.bootLoaderCheck = [](const SC_PORTINFOW &) { return 1u; };
        session = std::make_unique<session::CameraSession>(host, view, catalogue, settings, tables);
        session->SetTerminal(&terminal);
        // The main window is set only after the session exists, since HandleMessage dereferences
        // it.
        host.SetMainWindow(this);
    }
    // Session is null when Start never ran or failed early; the main window is cleared so the host
    // does not keep a pointer to the finished fixture.
    void TearDown() override
    {
        if (session)
            session->Disconnect();
        host.SetMainWindow(nullptr);
    }
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        return session->OnMessage(message, wParam, lParam);
    }
    // Only the texts of the host's messages, for comparing with strings from the string table.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto &message : host.messages)
            texts.push_back(message.text);
        return texts;
    }

    std::unique_ptr<camsim::SimulatedCamera> camera;
    ui::ScriptedHost host;
    View view;
    description::DescriptionCatalogue catalogue;
    session::AppSettings settings = session::DefaultSettings(0, 0);
    // Declared after host so that the host is built before the dialog that takes it.
    Terminal terminal {host};
    std::unique_ptr<session::CameraSession> session;
};

TEST_F(PyralSession, FindsTheCameraAt9600AndMovesItToTheConfiguredRate)
{
    Start("pyral");
    // Set after Start, but still read by Connect below.
    settings.port.baud = 115200;
    session->Connect();
    ASSERT_TRUE(session->IsConnected()) << host.LastMessage();
    EXPECT_EQ(settings.port.baud, 115200u);
    // The camera itself now runs at the new rate, not only the settings.
    EXPECT_EQ(camera->CameraBaud(), 115200u);
    // Pass 0 wrote 12 (115200 / 9600) to register 1.
    const std::string rateWrite("\x5A\x08\x00\x01\x01\x00\x00\x00\x01\x00\x0C\x0D\xA5", 13);
    const auto commands = camera->Commands();
    // The rate write appears exactly once in the camera's command log.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), rateWrite), 1);

    EXPECT_EQ(session->Kind(), core::ProtocolKind::Binary);
    EXPECT_EQ(terminal.kinds, std::vector<core::ProtocolKind> {core::ProtocolKind::Binary});
    EXPECT_NE(terminal.dialog.RegisterMap(), nullptr);
    ASSERT_TRUE(view.information);
    EXPECT_EQ(view.information->identity, "PY2048-A2");
    EXPECT_EQ(view.information->family, static_cast<uint32_t>(core::CameraFamily::PYRAL));
    EXPECT_TRUE(view.information->descriptionPath.ends_with("pyral.xml"));
    EXPECT_EQ(view.sheet.PageCount(), 9);
    EXPECT_TRUE(host.messages.empty());

    session->ToggleConnection();
    EXPECT_FALSE(session->IsConnected());
    // Disconnecting tells the terminal None and unloads its register map.
    EXPECT_EQ(terminal.kinds.back(), core::ProtocolKind::None);
    EXPECT_EQ(terminal.dialog.RegisterMap(), nullptr);
}

TEST_F(PyralSession, WithItsDetectFlagClearedTheBinaryProbeSendsNothing)
{
    // All three flags are cleared before Start, so no probe runs from the first Connect.
    settings.detectAscii = false;
    settings.detectDorvik = false;
    settings.detectPyral = false;
    Start("pyral");
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    // Nothing at all reaches the camera, including the rate write that the binary probe would send
    // first.
    EXPECT_TRUE(camera->Commands().empty()) << "not even the rate write to register 1";
    EXPECT_TRUE(terminal.kinds.empty());

    // The same camera is found once the flag is set again.
    settings.detectPyral = true;
    // Same session and camera; only the flag differs.
    session->Connect();
    EXPECT_TRUE(session->IsConnected()) << host.LastMessage();
}

TEST_F(PyralSession, TerminalWriteToTheOffsetsAsksBeforeDisconnecting)
{
    Start("pyral");
    session->Connect();
    ASSERT_TRUE(session->IsConnected()) << host.LastMessage();
    // A fresh connection starts with no status flags set.
    EXPECT_FALSE(session->Driver()->HasStatusFlags());

    // A zero result means the line was accepted; the write marks the offsets as changed.
    EXPECT_EQ(terminal.dialog.ExecuteText("w 1004 5"), 0u);
    auto *driver = dynamic_cast<families::pyral::CPyralDriver *>(session->Driver());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->StatusFlags(), families::pyral::kFlagOffsetsChanged);

    // A write with notifications moves the page once the posted message arrives.
    terminal::tRegAccessRequest shutter;
    shutter.operation = terminal::kRegAccessWrite;
    shutter.address = 0x0246;
    shutter.byteCount = 2;
    // Two bytes, low byte first: 0x01F4 is 500.
    shutter.data[0] = 0xF4; // 500
    shutter.data[1] = 0x01;
    // The second field asks for notification, which arrives as a posted message rather than at
    // once.
    terminal::SendTerminalRequest(host, terminal::RegisterAccess {&shutter, true});
    // Exactly one posted message is delivered, and only after it does the exposure page (index 2)
    // show the new shutter value.
    EXPECT_EQ(host.DeliverPosted(), 1u);
    EXPECT_EQ(driver->Pages()
                  .at(2)
                  ->ValueControl(families::pyral::CPyralExposurePage::kShutterControl)
                  ->GetValue(),
        500);

    // Answer No to the question raised by the changed offsets.
    host.answers.push_back(ui::kIdNo);
    session->ToggleConnection();
    // Exactly one message, string 12002, is shown; the session stays connected and switches to the
    // save and restore page.
    EXPECT_EQ(Messages(), std::vector<std::string> {core::LoadString(12002)});
    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(view.sheet.ActivePage(), static_cast<ui::Page *>(driver->SaveRestorePage()));
}

TEST_F(PyralSession, UnknownBinaryCameraGives13013)
{
    // The shipped profile is copied with its identification text replaced, so the camera answers
    // the binary probe but matches no description file.
    std::ifstream file(CAMVOY_SOURCE_DIR "/tools/camsim/profiles/pyral.camsim");
    std::string profile((std::istreambuf_iterator<char>(file)), {});
    profile = std::regex_replace(profile, std::regex("PY2048-A2"), "QX9999-UNKNOWN");
    const fs::path path = fs::temp_directory_path() / "camvoy-unknown-binary.camsim";
    std::ofstream(path) << profile;
    Start(path.string());
    session->Connect();
    // The temporary profile is removed only after Connect has run against the simulated camera.
    fs::remove(path);
    EXPECT_FALSE(session->IsConnected());
    // Only string 13013 is shown, the terminal is never told a protocol kind, and no pages are
    // added.
    EXPECT_EQ(Messages(), std::vector<std::string> {core::LoadString(13013)});
    EXPECT_TRUE(terminal.kinds.empty());
    EXPECT_EQ(view.sheet.PageCount(), 0);
}

} // namespace
