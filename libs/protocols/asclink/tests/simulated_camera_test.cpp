// Asclink against the simulated camera: the protocol as a real camera speaks it.
#include "asclink.h"

#include "camsim/simulated_camera.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends one command with a 2000 ms budget and returns whatever the answer buffer then holds; a
// failed send is reported as a test failure naming the command and the link's last error, so the
// caller's own check on the returned text fails as well.
std::string Ask(int32_t link, const char *command)
{
    char answer[512] = {};
    EXPECT_NE(CPA_SendCommandW(link, command, answer, sizeof answer, 2000), 0)
        << command << " failed with " << CPA_GetLastErrorW(link);
    return answer;
}

TEST(AsclinkOnSimulatedCamera, IdentifiesAndSetsAValue)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const SC_PORTINFOW port = camera.PortInfo();
    const int32_t link = CPA_InitW(&port);
    // -1 is passed because no link exists yet when opening fails.
    ASSERT_NE(link, -1) << CPA_GetLastErrorW(-1);

    EXPECT_EQ(Ask(link, "!=0"), "CAMSIM GENERIC ASCII CAMERA");
    Ask(link, "G=321");
    // The answer to "!=3" must contain "G=321", which reads back the value set on the line before.
    EXPECT_NE(Ask(link, "!=3").find("G=321"), std::string::npos);

    // A value outside the camera's range is refused with the camera's status.
    char answer[64] = {};
    // Called directly, not through Ask, because Ask would report this expected refusal as a
    // failure.
    EXPECT_EQ(CPA_SendCommandW(link, "G=5000", answer, sizeof answer, 2000), 0);
    EXPECT_EQ(CPA_GetLastErrorW(link), 10034u);
    EXPECT_NE(CPA_CloseW(link), 0);
}

TEST(AsclinkOnSimulatedCamera, WrongBaudRateLooksLikeNoCamera)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    SC_PORTINFOW port = camera.PortInfo();
    // Only the baud rate differs from the port the camera serves, so the failure comes from the
    // rate alone.
    port.baud = 38400;
    EXPECT_EQ(CPA_InitW(&port), -1);
    EXPECT_EQ(CPA_GetLastErrorW(-1), 1167u);
}

TEST(AsclinkOnSimulatedCamera, CameraRefusingTheGreetingTwice)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // Injected before opening, so it hits the exchange that CPA_InitW makes; Times(2) makes the
    // fault happen twice.
    camera.InjectFault(camsim::Fault::WrongStatus(16).Times(2));
    const SC_PORTINFOW port = camera.PortInfo();
    EXPECT_EQ(CPA_InitW(&port), -1);
    EXPECT_EQ(CPA_GetLastErrorW(-1), 22u);
}

TEST(AsclinkOnSimulatedCamera, SplitReplyIsReassembled)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const SC_PORTINFOW port = camera.PortInfo();
    const int32_t link = CPA_InitW(&port);
    ASSERT_NE(link, -1);
    // Injected after opening, so only the "!=0" exchange is split; the expected text is the same
    // as the unsplit answer in the first test.
    camera.InjectFault(camsim::Fault::SplitReply(3, 50));
    EXPECT_EQ(Ask(link, "!=0"), "CAMSIM GENERIC ASCII CAMERA");
    CPA_CloseW(link);
}

} // namespace
