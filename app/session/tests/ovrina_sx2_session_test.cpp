// Connecting to the simulated OVRINA SX2 camera with the shipped description files: the
// OVRINA SX2 driver opens, and the version words the camera gives after a calibration reach
// the information page.
#include "session/connection/camera_session.h"

#include "description/description_catalogue.h"
#include "families/ovrina_sx2/ovrina_sx2_driver.h"

#include "camsim/simulated_camera.h"
#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "terminal/terminal_sink.h"

#include <gtest/gtest.h>

namespace {

using namespace camvoy;

// Test view that keeps a copy of the last information shown and counts every call, so the test can
// tell whether the driver refreshed the information page.
class View : public session::ISessionView {
public:
    ui::PropertySheet &Sheet() override { return sheet; }
    void ShowCameraInformation(const session::CameraInformation *shown) override
    {
        information = shown != nullptr ? std::optional(*shown) : std::nullopt;
        ++shows;
    }
    void ConnectionChanged() override { }
    ui::PropertySheet sheet {""};
    std::optional<session::CameraInformation> information;
    int shows = 0;
};

// The description catalogue is built from the source tree's config folder, and at least one file
// must load; without it the session has no description to connect with.
TEST(OvrinaSx2Session, VersionsAfterACalibrationReachTheInformationPage)
{
    camsim::SimulatedCamera camera("ovrina-sx2");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    description::DescriptionCatalogue catalogue;
    ASSERT_GT(catalogue.Build(std::string(CAMVOY_SOURCE_DIR) + "/config"), 0u);
    ui::ScriptedHost host;
    View view;
    session::AppSettings settings = session::DefaultSettings(0, 0);
    settings.port = camera.PortInfo();
    session::SessionTables tables;
    tables.bootLoaderCheck = [](const SC_PORTINFOW &) { return 1u; };
    session::CameraSession session(host, view, catalogue, settings, tables);
    session.Connect();
    ASSERT_TRUE(session.IsConnected()) << host.LastMessage();
    auto *driver = dynamic_cast<families::ovrina_sx2::COvrinaSx2Driver *>(session.Driver());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(view.sheet.PageCount(), 7);
    // The count is taken after Connect, so the later check sees only the refresh caused by the
    // calibration command.
    const int shown = view.shows;
    // The command log is cleared so the last check sees only what the calibration sent.
    camera.ClearCommands();
    ASSERT_TRUE(driver->SendText("!=8", false));
    EXPECT_EQ(view.shows, shown + 1);
    ASSERT_TRUE(view.information);
    EXPECT_FALSE(view.information->versions.empty());
    EXPECT_FALSE(view.information->identity.empty());
    // Exactly two entries, both the calibration text, are expected; any extra query for versions
    // after the calibration would make the list longer.
    EXPECT_EQ(camera.Commands(), (std::vector<std::string> {"!=8", "!=8"}))
        << "the page shows the words the driver read, without asking the camera again";
}

} // namespace
