// Register commands over the binary protocol to the simulated register camera, until the
// PYRAL driver carries them: the channel performs each request on a Binlink handle, so the
// language's request splitting meets a camera that checks every frame.
#include "terminal/reglang/reg_command_processor.h"
#include "terminal/reglang/reg_line.h"
#include "terminal/regmap/register_map_file.h"

#include "camsim/simulated_camera.h"
#include "core/error_numbers.h"
#include "core/string_table.h"

#include <binlink.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace camvoy::terminal {
namespace {

class Lines : public CTerminalSink {
public:
    void Print(uint32_t, const std::string &text) override { text_ += text + "\n"; }
    std::string Take() { return std::exchange(text_, {}); }

private:
    std::string text_;
};

class RegisterCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(camera.Running()) << camera.Error();
        ASSERT_TRUE(
            LoadRegisterMap(CAMVOY_SOURCE_DIR "/tools/camsim/profiles/pyral-lab.xml", map).Accepted());
        const SC_PORTINFOW port = camera.PortInfo();
        handle = CPB_InitW(&port);
        ASSERT_NE(handle, -1) << CPB_GetLastErrorW(-1);
    }
    void TearDown() override { CPB_CloseW(handle); }

    // What a driver does with a request: one Binlink command, the answer handed back.
    void Perform(tRegAccessRequest &request)
    {
        tRegAccessResult result;
        uint8_t buffer[64] = {};
        uint32_t count = request.byteCount;
        const bool write = request.operation == kRegAccessWrite;
        if (write)
            std::memcpy(buffer, request.data, count);
        if (CPB_SendCommandW(handle, write ? CPB_WRITE_REGISTERS : CPB_READ_REGISTERS,
                request.address, &count, buffer, request.timeLimit)
            == 0) {
            result.status = core::CameraCode(CPB_GetLastErrorW(handle), core::error_base::kBinary);
        } else if (!write) {
            std::memcpy(result.data, buffer, std::min<size_t>(count, sizeof result.data));
        }
        processor.SetResult(result);
    }

    std::string Run(const std::string &line)
    {
        RunRegLine(line, map, processor, sink, false);
        return sink.Take();
    }

    camsim::SimulatedCamera camera {"pyral-lab"};
    CRegisterMap map;
    Lines sink;
    int32_t handle = -1;
    CRegCommandProcessor processor {
        sink, &map, [this](tRegAccessRequest &request, bool) { Perform(request); }};
};

TEST_F(RegisterCameraTest, ReadsAndWritesTheCamerasRegisters)
{
    EXPECT_NE(Run("r CAMERA_ID").find("PYRAL-2K-CL-0412"), std::string::npos);
    // A 51-byte text goes out in one request and its ending zero after it.
    EXPECT_EQ(Run("w USER_ID \"Line 3 camera\""), "OK\n");
    const std::string user = Run("r USER_ID");
    EXPECT_NE(user.find("Line 3 camera"), std::string::npos) << user;
    EXPECT_EQ(user.find("demo"), std::string::npos) << "the zero ends the text: " << user;
}

TEST_F(RegisterCameraTest, CameraStatusesArePrintedAsTheirMessages)
{
    // The map lets the baud register take any byte; the camera takes only its rates.
    const std::string refused = Run("w BAUD_RATE 3");
    EXPECT_NE(refused.find(core::LoadString(46034)), std::string::npos) << refused;
    EXPECT_EQ(camera.CameraBaud(), 9600u);
}

} // namespace
} // namespace camvoy::terminal
