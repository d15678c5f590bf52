// The OVRINA X4 driver as the calibration page's host: coefficients to and from the
// simulated camera in checked blocks of ten, as jobs with the transfer dialog.
#include "camera_link.h"

#include "camvoy/ui/property_sheet.h"
#include "camvoy/ui/scripted_host.h"
#include "families/ovrina_x4/coefficient_blocks.h"
#include "families/ovrina_x4/ovrina_x4_driver.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace camvoy::families::ovrina_x4 {
namespace {

using testing::CameraLink;
using Commands = std::vector<std::string>;
using Values = std::vector<uint32_t>;

// 14-bit gains with 12 fraction bits, 8-bit offsets, one component.
constexpr uint32_t kFormat = (1u << 24) | (14u << 18) | (12u << 12) | (8u << 6);

// The expected answers imply the check number is the XOR of the values: 100 ^ 200 ^ 300 = 384, and
// for a single value the check equals that value.
TEST(CoefficientBlocks, CommandsAndAnswers)
{
    const Values values {100, 200, 300, 0x1FFFF};
    EXPECT_EQ(BlockWriteCommand("wpr", 11, values.data(), 3), "wpr=11 3 100 200 300 384");
    // 0x1FFFF is sent as 65535, and its check is 65535 as well.
    EXPECT_EQ(BlockWriteCommand("wfp", 1, values.data() + 3, 1), "wfp=1 1 65535 65535")
        << "the low 16 bits travel";
    // A read command names the first index and the count, then a trailing 1.
    EXPECT_EQ(BlockReadCommand("rfp", 21, 5), "rfp=21 5 1");

    const struct {
        const char *answer;
        size_t count;
        uint32_t result;
    } answers[] = {
        {"100 200 300 384", 3, 0},
        {"  100 200 300 384  ", 3, 0},
        {"7", 0, kBlockDataError}, // the check of nothing is 0
        {"100 200 300 385", 3, kBlockDataError},
        {"100 200 384", 3, kBlockDataError},
        {"100 200 300", 3, kBlockDataError},
        {"100 200 300 384 9", 3, kBlockDataError},
        {"100 200 3x0 384", 3, kBlockDataError},
        {"70000 70000", 1, kBlockDataError},
        {"-1 -1", 1, kBlockDataError},
        {"", 1, kBlockDataError},
    };
    // Any count mismatch, wrong check, stray token, non-number, value above 16 bits, negative
    // value or empty answer gives kBlockDataError. Only a well-formed answer returns 0.
    for (const auto &c : answers) {
        // The buffer is sized count + 1 so it is never empty, even for the zero-count answer.
        Values read(c.count + 1, 0);
        EXPECT_EQ(ParseBlockAnswer(c.answer, c.count, read.data()), c.result) << c.answer;
    }
    Values read(3);
    ASSERT_EQ(ParseBlockAnswer("100 200 300 384", 3, read.data()), 0u);
    EXPECT_EQ(read, (Values {100, 200, 300}));
}

// Each test attaches a fresh driver to the simulated camera without opening the pages. It uses 25
// gains counting up from 1000 and 25 offsets counting up from 10.
class OvrinaX4Coefficients : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(link.camera.Running()) << link.camera.Error();
        ASSERT_EQ(driver.Attach(link.handle), 0u);
        link.camera.ClearCommands();
        gains.resize(25);
        offsets.resize(25);
        std::iota(gains.begin(), gains.end(), 1000u);
        std::iota(offsets.begin(), offsets.end(), 10u);
    }
    void TearDown() override { driver.Close(false); }
    Commands Sent()
    {
        Commands commands = link.camera.Commands();
        link.camera.ClearCommands();
        return commands;
    }

    CameraLink link {"ovrina-x4"};
    ui::ScriptedHost host;
    ui::PropertySheet sheet {"Camvoy"};
    COvrinaX4Driver driver {host, sheet};
    Values gains;
    Values offsets;
};

// Twenty-five values go out as blocks starting at 1, 11 and 21, with counts 10, 10 and 5. Each
// block is a gain write followed by an offset write.
TEST_F(OvrinaX4Coefficients, TwentyFiveInBlocksAtOneElevenAndTwentyOne)
{
    ASSERT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 25, kFormat), 0u);
    const Commands written = Sent();
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[0], BlockWriteCommand("wpr", 1, gains.data(), 10));
    EXPECT_EQ(written[1], BlockWriteCommand("wfp", 1, offsets.data(), 10));
    // Gain index 10 holds 1000 + 10 = 1010, and offset index 20 holds 10 + 20 = 30.
    EXPECT_TRUE(written[2].starts_with("wpr=11 10 1010 "));
    EXPECT_TRUE(written[5].starts_with("wfp=21 5 30 31 32 33 34 ")) << written[5];
    EXPECT_EQ(driver.StatusFlags(), kFlagFpnWritten | kFlagPrnuWritten);
    ASSERT_EQ(host.jobs.size(), 1u);
    EXPECT_TRUE(host.jobs[0].transferDialog);
    ASSERT_EQ(host.jobs[0].reports.size(), 3u);
    // There is one progress report per block pair: 10 of 25 gives 0.4, and the last block gives
    // 1.0.
    EXPECT_DOUBLE_EQ(host.jobs[0].reports[0].first, 0.4);
    EXPECT_DOUBLE_EQ(host.jobs[0].reports[2].first, 1.0);

    Values readGains(25);
    Values readOffsets(25);
    ASSERT_EQ(driver.ReadCoefficients(readGains.data(), readOffsets.data(), 25, kFormat), 0u);
    EXPECT_EQ(Sent(),
        (Commands {
            "rpr=1 10 1", "rfp=1 10 1", "rpr=11 10 1", "rfp=11 10 1", "rpr=21 5 1", "rfp=21 5 1"}));
    EXPECT_EQ(readGains, gains);
    EXPECT_EQ(readOffsets, offsets);
    EXPECT_EQ(host.jobs.size(), 2u);
    // A count of 0 returns 0 without sending anything and without starting a job.
    EXPECT_EQ(driver.ReadCoefficients(nullptr, nullptr, 0, kFormat), 0u) << "nothing to read";
    EXPECT_EQ(host.jobs.size(), 2u);
}

TEST_F(OvrinaX4Coefficients, ACorruptCheckNumberStopsTheReadWithCode23)
{
    ASSERT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 25, kFormat), 0u);
    Sent();
    Values readGains(25, 7);
    Values readOffsets(25, 7);
    // The fault corrupts the check number of the first answer. The read stops after "rpr=1 10 1"
    // with 23, and nothing is copied into the output arrays.
    link.camera.InjectFault(camsim::Fault::BadChecksum());
    EXPECT_EQ(driver.ReadCoefficients(readGains.data(), readOffsets.data(), 25, kFormat), 23u);
    EXPECT_EQ(Sent(), Commands {"rpr=1 10 1"});
    EXPECT_EQ(readGains, Values(25, 7)) << "a failed read leaves the arrays as they were";
    EXPECT_EQ(readOffsets, Values(25, 7));
}

TEST_F(OvrinaX4Coefficients, StoppedTransfersKeepWhatReachedTheCameraFlagged)
{
    // Cancel after the first block: what was written is unsaved in the camera.
    host.cancelJobAfterReports = 1;
    // With the job cancelled after its first report, the first block pair has already been
    // written. The call returns 1223, and both written flags stay set.
    EXPECT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 25, kFormat), 1223u);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(driver.StatusFlags(), kFlagFpnWritten | kFlagPrnuWritten);
    host.cancelJobAfterReports.reset();

    // A refused block ends the transfer with the camera's status in the family's numbering.
    driver.RestoreFpn(0);
    // Restoring both banks clears the flags left by the cancelled transfer, so the later
    // expectation of 0 reflects only the refused transfer.
    driver.RestorePrnu(0);
    Sent();
    gains[12] = 0x10000 + 5; // sent as its low 16 bits: the camera still takes it
    link.camera.InjectFault(camsim::Fault::WrongStatus(35).Times(1));
    // Status 35 maps to 43000 + 35 = 43035. The transfer ends after the first gain write, so
    // gains[12] in the second block never goes out.
    EXPECT_EQ(driver.SendCoefficients(gains.data(), offsets.data(), 25, kFormat), 43035u);
    EXPECT_EQ(Sent(), Commands {BlockWriteCommand("wpr", 1, gains.data(), 10)});
    EXPECT_EQ(driver.StatusFlags(), 0u) << "a refused first block wrote nothing";
}

// With 12 fraction bits, unity gain is 4096. Each built gain loses 4096 and stops at 0: 5000
// becomes 904, while 4096, 4095 and 100 become 0. Offsets are left unchanged.
TEST_F(OvrinaX4Coefficients, BuiltGainsLoseTheUnityGainAndTheGainMaximumIsHalved)
{
    Values built {4096, 5000, 100, 4095};
    Values builtOffsets {1, 2, 3, 4};
    driver.OnCoefficientsBuilt(built.size(), built.data(), builtOffsets.data(), kFormat);
    EXPECT_EQ(built, (Values {0, 904, 0, 0}));
    EXPECT_EQ(builtOffsets, (Values {1, 2, 3, 4}));
    uint32_t gainMax = 0;
    uint32_t offsetMax = 0;
    driver.GetCoefficientMaxima(kFormat, gainMax, offsetMax);
    // A 14-bit gain tops out at 16383, and half of that is 8191. An 8-bit offset gives 255.
    EXPECT_EQ(gainMax, 8191u);
    EXPECT_EQ(offsetMax, 255u);
}

} // namespace
} // namespace camvoy::families::ovrina_x4
