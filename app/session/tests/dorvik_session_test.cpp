// Connecting to the simulated DORVIK camera with the program's own probes and families: the
// DORVIK probe finds it, its driver fills the pages and the information page, and the
// terminal's lines reach the driver's command language.
#include "session/connection/camera_session.h"

#include "description/description_catalogue.h"
#include "families/common/family_driver.h"
#include "families/common/save_restore_page.h"
#include "families/dorvik/dorvik_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "terminal/terminal_request.h"
#include "terminal/terminal_sink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace camvoy;

class Terminal : public session::SessionTerminal, public terminal::CTerminalSink {
public:
    terminal::CTerminalSink *Sink() override { return this; }
    uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &) override
    {
        kinds.push_back(kind);
        return 0;
    }
    void Print(uint32_t messageClass, const std::string &text) override
    {
        lines.emplace_back(messageClass, text);
    }
    std::vector<core::ProtocolKind> kinds;
    std::vector<std::pair<uint32_t, std::string>> lines;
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

class DorvikSession : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(camera.Running()) << camera.Error();
        settings.port = camera.PortInfo();
        session::SessionTables tables;
        tables.bootLoaderCheck = [](const SC_PORTINFOW &) { return 1u; };
        session = std::make_unique<session::CameraSession>(host, view, catalogue, settings, tables);
        session->SetTerminal(&terminal);
    }
    size_t Count(const std::string &command) const
    {
        const auto commands = camera.Commands();
        return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
    }

    camsim::SimulatedCamera camera {"dorvik"};
    ui::ScriptedHost host;
    View view;
    description::DescriptionCatalogue catalogue;
    session::AppSettings settings = session::DefaultSettings(0, 0);
    Terminal terminal;
    std::unique_ptr<session::CameraSession> session;
};

TEST_F(DorvikSession, ConnectsWithTheDorvikDriver)
{
    session->Connect();
    ASSERT_TRUE(session->IsConnected()) << host.LastMessage();
    EXPECT_EQ(session->Kind(), core::ProtocolKind::Dorvik);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(terminal.kinds, std::vector<core::ProtocolKind> {core::ProtocolKind::Dorvik});
    ASSERT_TRUE(view.information);
    EXPECT_EQ(view.information->identity, "QV42-HD07CL2010-DV21450037");
    EXPECT_EQ(view.information->versions, "  Logic#1 : K05     Logic#2 : S30     MCU : L01");
    EXPECT_EQ(view.information->family, static_cast<uint32_t>(core::CameraFamily::DORVIK));
    EXPECT_EQ(view.sheet.PageCount(), 7);
    // No identification text: pass 0 found the camera and let it go, pass 1 opened it again.
    EXPECT_EQ(Count("\xBC\xC2"), 3u); // two openings and the microcontroller version

    // A typed line goes to the driver's language; its page follows.
    struct Window : ui::MessageTarget {
        session::CameraSession *session;
        intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override
        {
            return session->OnMessage(message, wParam, lParam);
        }
    } window;
    window.session = session.get();
    host.SetMainWindow(&window);
    terminal::SendTerminalRequest(host, terminal::RawLine {"w 223 255"});
    host.SetMainWindow(nullptr);
    EXPECT_EQ(Count("\xDF\xFF"), 1u);
    auto *driver = dynamic_cast<families::dorvik::CDorvikDriver *>(session->Driver());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->HasStatusFlags());

    host.answers.push_back(ui::kIdNo); // keep the unsaved settings: the bank page shows
    session->ToggleConnection();
    EXPECT_TRUE(session->IsConnected());
    EXPECT_EQ(view.sheet.ActivePage(), driver->SaveRestorePage());
    ASSERT_TRUE(driver->SaveConfig(0, 3));
    session->ToggleConnection();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(view.sheet.PageCount(), 0);
}

TEST_F(DorvikSession, OnlyTheDorvikProbeAtTheConfiguredRate)
{
    settings.detectAscii = false;
    settings.port.baud = 38400; // the camera stays at 9600: pass 0 finds it, pass 1 does not
    session->Connect();
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(Count("\xBC\xC2"), 1u);
    EXPECT_EQ(settings.port.baud, 38400u);
}

} // namespace
