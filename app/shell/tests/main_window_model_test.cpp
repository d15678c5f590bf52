/*
 * Drives MainWindowModel through a scripted host, with a fake session whose connection flag flips
 * on each toggle and a sink that records printed lines. The tests check the enabling rules for
 * menu commands with and without a session and a connection, and the button row's text, check,
 * colour, tooltip and picture visibility after clicks. They also cover the private switch,
 * closing, the routing of terminal requests, the About box and the refresh listener. The fixture
 * builds a fresh model on "/tmp" for each test, and the session is attached only when a test calls
 * SetSession.
 */
#include "camvoy/shell/about.h"
#include "camvoy/shell/main_window_model.h"
#include "camvoy/ui/scripted_host.h"
#include "terminal/terminal_request.h"

#include <gtest/gtest.h>

namespace camvoy::shell {
namespace {

using M = MainWindowModel;

// Stands in for a real session: fields set by the tests decide its answers, and ToggleConnection
// and OnMessage leave a record.
class FakeSession : public session::ISessionControl {
public:
    bool connected = false;
    bool allowClose = true;
    int toggles = 0;
    std::vector<uint32_t> messages;
    bool IsConnected() const override { return connected; }
    void ToggleConnection() override
    {
        ++toggles;
        connected = !connected;
    }
    bool QueryClose() override { return allowClose; }
    std::string PortName() const override { return "ttyUSB0"; }
    uint32_t BaudRate() const override { return 115200; }
    intptr_t OnMessage(uint32_t message, uintptr_t, intptr_t) override
    {
        messages.push_back(message);
        return 0;
    }
};

class RecordingSink : public terminal::CTerminalSink {
public:
    std::vector<std::pair<uint32_t, std::string>> lines;
    void Print(uint32_t messageClass, const std::string &text) override
    {
        lines.emplace_back(messageClass, text);
    }
};

// The commands the model runs through registered handlers; without a handler, each must be
// disabled.
const int kLaterFeatures[] = {command::kExit, command::kTerminal, command::kDumpCameraInfos,
    command::kPort, command::kPreferences, command::kCameraDetection, command::kUpdateCamera,
    command::kPartNumberTool};

class MainWindowTest : public ::testing::Test {
protected:
    ui::ScriptedHost host;
    M model {host, "/tmp"};
    FakeSession session;
    std::vector<int> ran;

    void RegisterAll()
    {
        // Each handler records its id, so a test can see which commands actually ran.
        for (int id : kLaterFeatures)
            model.SetCommandHandler(id, [this, id] { ran.push_back(id); });
    }
};

TEST_F(MainWindowTest, WithoutSessionTheButtonIsDisabledAndLaterFeaturesAreOff)
{
    EXPECT_FALSE(model.IsEnabled(M::kConnectButton));
    EXPECT_EQ(model.Text(M::kConnectButton), "Connect");
    // With no session, the tooltip and the port text come from the model's default port.
    EXPECT_EQ(model.Find(M::kConnectButton)->state.toolTip,
        "Open connection with camera (port ttyS0, 9600 baud)");
    EXPECT_EQ(model.PortText(), "Port : ttyS0, 9600 baud");
    for (int id : kLaterFeatures) {
        EXPECT_FALSE(model.MenuState(id).enabled) << id;
        EXPECT_FALSE(model.RunCommand(id)) << id;
    }
    EXPECT_TRUE(model.MenuState(command::kAbout).enabled);
    EXPECT_TRUE(model.MenuState(command::kHelp).enabled);

    // The button is disabled without a session, so the simulated click leaves its text unchanged.
    model.UserClicked(M::kConnectButton); // disabled: nothing happens
    EXPECT_EQ(model.Text(M::kConnectButton), "Connect");
}

TEST_F(MainWindowTest, MenuEnablingFollowsTheConnection)
{
    RegisterAll();
    model.SetSession(&session);
    struct Case {
        int id;
        bool whenDisconnected;
        bool whenConnected;
    };
    // Dump camera infos needs a connection and Port needs none, so both rows flip between the two
    // passes.
    const Case cases[] = {
        {command::kExit, true, true}, {command::kTerminal, true, true},
        {command::kDumpCameraInfos, false, true}, {command::kPort, true, false},
        {command::kPreferences, true, true}, {command::kCameraDetection, true, true},
        {command::kUpdateCamera, true, true},
        {command::kPartNumberTool, false, false}, // no private switch
    };
    // Only the fake's flag changes between passes; MenuState reads it through the session on each
    // call.
    for (bool connected : {false, true}) {
        session.connected = connected;
        for (const Case &c : cases) {
            bool expected = connected ? c.whenConnected : c.whenDisconnected;
            EXPECT_EQ(model.MenuState(c.id).enabled, expected) << c.id << " " << connected;
            ran.clear();
            EXPECT_EQ(model.RunCommand(c.id), expected) << c.id;
            EXPECT_EQ(ran.size(), expected ? 1u : 0u) << c.id;
        }
    }
}

TEST_F(MainWindowTest, PrivateSwitchAppendsThePartNumberTool)
{
    auto advanced = [this] { return model.MenuBar()[3].items; };
    ASSERT_EQ(advanced().size(), 1u);
    model.SetPrivateSwitch(true);
    // Appends a separator and the tool's item to the Advanced menu.
    ASSERT_EQ(advanced().size(), 3u);
    EXPECT_EQ(advanced()[1].id, 0); // separator
    EXPECT_EQ(advanced()[2].text, "&PartNumber Tool");
    // The item is shown but stays disabled until a handler is registered.
    EXPECT_FALSE(model.MenuState(command::kPartNumberTool).enabled); // feature not there yet
    RegisterAll();
    EXPECT_TRUE(model.MenuState(command::kPartNumberTool).enabled);
}

TEST_F(MainWindowTest, ButtonRowShowsTheConnectionState)
{
    // Filled before the session is attached; SetSession refreshes while disconnected and so clears
    // it.
    model.InfoPage().Fill("OV4K-2048", "line 3", "1.2", "/x/Config/ov4k.xml", 0x04000000);
    model.SetSession(&session);
    EXPECT_TRUE(model.IsEnabled(M::kConnectButton));
    EXPECT_EQ(model.InfoPage().Text(CameraInfoPage::kCameraId), ""); // cleared while disconnected

    session.connected = false;
    // The fake flips to connected, and the refresh after the click reflects it.
    model.UserClicked(M::kConnectButton);
    EXPECT_EQ(session.toggles, 1);
    EXPECT_EQ(model.Text(M::kConnectButton), "Disconnect");
    EXPECT_EQ(model.Check(M::kConnectButton), 1);
    EXPECT_EQ(model.Find(M::kConnectButton)->state.faceColour, M::kConnectedColour);
    EXPECT_EQ(model.Find(M::kConnectButton)->state.toolTip, "Close connection with camera");
    EXPECT_TRUE(model.IsVisible(M::kConnectedPicture));
    EXPECT_FALSE(model.IsVisible(M::kDisconnectedPicture));
    EXPECT_FALSE(model.IsVisible(M::kDisconnectedLabel));
    EXPECT_TRUE(model.SheetVisible());
    EXPECT_EQ(model.Sheet().ActivePage(), &model.InfoPage());

    // A second click flips back, restoring the disconnected look with the session's own port and
    // baud in the tooltip.
    model.UserClicked(M::kConnectButton);
    EXPECT_EQ(model.Text(M::kConnectButton), "Connect");
    EXPECT_EQ(model.Check(M::kConnectButton), 0);
    EXPECT_EQ(model.Find(M::kConnectButton)->state.faceColour, M::kDisconnectedColour);
    EXPECT_EQ(model.Find(M::kConnectButton)->state.toolTip,
        "Open connection with camera (port ttyUSB0, 115200 baud)");
    EXPECT_EQ(model.Find(M::kDisconnectedPicture)->state.toolTip,
        "Click the \"Connect\" button to start control of the camera.");
    EXPECT_FALSE(model.IsVisible(M::kConnectedPicture));
    EXPECT_TRUE(model.IsVisible(M::kDisconnectedPicture));
    EXPECT_FALSE(model.SheetVisible());
    EXPECT_EQ(model.PortText(), "Port : ttyUSB0, 115200 baud");
}

TEST_F(MainWindowTest, ButtonKeepsItsStateWhenTheSessionStaysConnected)
{
    // The operator answered No to the unsaved-settings question: still connected.
    struct Stubborn : FakeSession {
        // Counts the toggle but leaves the connection as it was.
        void ToggleConnection() override { ++toggles; }
    } stubborn;
    stubborn.connected = true;
    model.SetSession(&stubborn);
    // The refresh after the click resets the check from the session, so the button stays checked.
    model.UserClicked(M::kConnectButton); // the check box toggles itself first
    EXPECT_EQ(model.Check(M::kConnectButton), 1);
    EXPECT_EQ(model.Text(M::kConnectButton), "Disconnect");
}

TEST_F(MainWindowTest, ClosingAsksTheSession)
{
    // With no session, closing is allowed.
    EXPECT_TRUE(model.QueryClose());
    model.SetSession(&session);
    session.allowClose = false;
    EXPECT_FALSE(model.QueryClose());
}

TEST_F(MainWindowTest, TerminalRequestsWithoutSessionPrintNotConnected)
{
    RecordingSink sink;
    model.SetTerminalSink(&sink);
    // Makes the model the host's main window, so that the sent request and the posted message are
    // delivered to it.
    host.SetMainWindow(&model);
    terminal::SendTerminalRequest(host, terminal::RawLine {"G=1"});
    // A register change with no session is dropped, so only the text request prints a line.
    host.PostToMainWindow(ui::msg::kRegisterChanged, 0x1004, 1);
    host.DeliverPosted();
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0],
        (std::pair<uint32_t, std::string> {terminal::MSGCLASS_ERROR, "Not connected"}));

    model.SetSession(&session);
    terminal::SendTerminalRequest(host, terminal::RawLine {"G=1"});
    // With a session attached, the request goes to the session instead.
    EXPECT_EQ(session.messages, (std::vector<uint32_t> {ui::msg::kTerminalRequest}));
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersionLine)
{
    std::string version;
    // Runs when the About box is shown modally: it reads the version text, then closes the box
    // with OK.
    host.modalScript = [&version](ui::Dialog &d) {
        version = d.Text(AboutDialog::kVersion);
        d.UserClicked(ui::kIdOk);
    };
    EXPECT_TRUE(model.RunCommand(command::kSystemAbout));
    EXPECT_EQ(host.modalTemplates, (std::vector<int> {AboutDialog::kTemplate}));
    EXPECT_EQ(version, VersionLine(ProgramVersion()));
    EXPECT_EQ(version.rfind("Camvoy Version ", 0), 0u);
}

TEST_F(MainWindowTest, TerminalCommandIsCheckedWhileShown)
{
    RegisterAll();
    int refreshes = 0;
    // Set after RegisterAll, so only the two visibility changes are counted.
    model.SetRefreshListener([&refreshes] { ++refreshes; });
    model.SetTerminalVisible(true);
    EXPECT_TRUE(model.MenuState(command::kTerminal).checked);
    model.SetTerminalVisible(false);
    EXPECT_FALSE(model.MenuState(command::kTerminal).checked);
    EXPECT_EQ(refreshes, 2);
}

TEST(CameraInfoPage, CfgFileAndFamilyPicture)
{
    // CfgFileName keeps what follows the last slash or backslash, and gives an empty name when the
    // path ends in one.
    EXPECT_EQ(CfgFileName("C:\\Camvoy\\Config\\ov4k.xml"), "ov4k.xml");
    EXPECT_EQ(CfgFileName("/home/a/Config/pyral.xml"), "pyral.xml");
    EXPECT_EQ(CfgFileName("mixed/dir\\file.xml"), "file.xml");
    EXPECT_EQ(CfgFileName("plain.xml"), "plain.xml");
    EXPECT_EQ(CfgFileName("dir/"), "");

    EXPECT_EQ(FamilyPicture(0x03000000), FamilyPicture(0x05000000));
    EXPECT_EQ(FamilyPicture(0x04000000), "family_ovrina_x4");
    EXPECT_EQ(FamilyPicture(0xA0000000), "family_pyral");
    EXPECT_EQ(FamilyPicture(0x01000000), "family_general"); // KR36
    EXPECT_EQ(FamilyPicture(0x02123456), "family_selkana"); // only the top byte counts

    ui::ScriptedHost host;
    CameraInfoPage page(host);
    page.Fill("id", "user", "v1", "/c/Config/s.xml", 0x10000000);
    EXPECT_EQ(page.Text(CameraInfoPage::kCfgFile), "s.xml");
    EXPECT_EQ(page.Find(CameraInfoPage::kFamilyPicture)->state.picture, "family_dorvik");
}

} // namespace
} // namespace camvoy::shell
