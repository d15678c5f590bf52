// The ASCII camera model and its profiles, without a line in between.

#include "models/ascii_camera.h"
#include "models/profiles.h"
#include "models/simulated_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace camsim {
namespace {

// Builds an ASCII camera from the named built-in profile. A parse failure becomes a test failure,
// and a default profile is used so that the test can go on.
AsciiCamera Camera(std::string_view name)
{
    ProfileError error;
    auto profile = ParseAsciiProfile(BuiltInProfile(name), &error);
    EXPECT_TRUE(profile) << name << ":" << error.line << ": " << error.message;
    return AsciiCamera(profile ? *profile : AsciiProfile {});
}

std::string Send(AsciiCamera &camera, const std::string &command)
{
    // Adds the carriage return that ends a command. Each call must yield exactly one exchange, and
    // an empty reply is returned when none arrives.
    const auto exchanges = camera.Receive(command + "\r");
    EXPECT_EQ(exchanges.size(), 1u);
    return exchanges.empty() ? std::string {} : exchanges.front().reply;
}

// The value of CODE in the answer of "!=3"; "(absent)" when no line carries it.
std::string StateValue(AsciiCamera &camera, const std::string &code)
{
    // Walks the state reply one carriage-return-ended line at a time and returns the text after
    // the first "CODE=" match. Including the "=" stops "G" from matching a longer code. After the
    // closing ">OK\r", start reaches the reply's size and "(absent)" is returned.
    const std::string reply = Send(camera, "!=3");
    size_t start = 0;
    while (start < reply.size()) {
        const size_t end = reply.find('\r', start);
        const std::string line = reply.substr(start, end - start);
        if (line.starts_with(code + "=")) {
            return line.substr(code.size() + 1);
        }
        start = end + 1;
    }
    return "(absent)";
}

TEST(AsciiCamera, AnswersQueriesSettingsAndErrors)
{
    struct Case {
        std::string command;
        std::string reply;
    };
    // Replies are either answer text followed by ">OK\r", or ">" with a status number. A value
    // that is out of range, non-numeric, empty, too long or contains a tab gives 34. An unknown or
    // lower-case code, a missing "=", a bare "!=" or a 300-byte line gives 16.
    const Case cases[] = {
        {"!=0", "CAMSIM GENERIC ASCII CAMERA\r>OK\r"},
        {"!=1", "Simulated camera\r>OK\r"},
        {"!=2", "camsim generic firmware 1.00\r>OK\r"},
        {"!=8", "04100110-0C200220\r>OK\r"},
        {"!=4", ">OK\r"},
        {"!=7", ">16\r"},
        {"!=", ">16\r"},
        {"", ">OK\r"},
        {"G=1023", ">OK\r"},
        {"G=+5", ">OK\r"},
        {"O=-255", ">OK\r"},
        {"G=1024", ">34\r"},
        {"G=-1", ">34\r"},
        {"G=12a", ">34\r"},
        {"G=", ">34\r"},
        {"G", ">16\r"},
        {"Z=1", ">16\r"},
        {"g=1", ">16\r"},
        {"N=a name with blanks", ">OK\r"},
        {"N=" + std::string(33, 'x'), ">34\r"},
        {"N=tab\there", ">34\r"},
        {std::string(300, 'G'), ">16\r"},
    };
    for (const auto &c : cases) {
        // A fresh camera for each row keeps a setting made by one row from affecting the next.
        AsciiCamera camera = Camera("default");
        EXPECT_EQ(Send(camera, c.command), c.reply) << "command \"" << c.command << "\"";
    }
}

TEST(AsciiCamera, SetCommandChangesTheStateAnswer)
{
    AsciiCamera camera = Camera("default");
    EXPECT_EQ(Send(camera, "!=3"), "E=0\rG=100\rO=0\rI=500\rN=unnamed\rbr=0\r>OK\r");
    EXPECT_EQ(Send(camera, "G=007"), ">OK\r");
    EXPECT_EQ(Send(camera, "E=1"), ">OK\r");
    // "G=007" is stored as the number 7, so the leading zeros are gone from the state answer.
    EXPECT_EQ(StateValue(camera, "G"), "7");
    EXPECT_EQ(StateValue(camera, "E"), "1");
    EXPECT_EQ(Send(camera, "G=2000"), ">34\r");
    EXPECT_EQ(StateValue(camera, "G"), "7") << "a refused value leaves the setting";
}

TEST(AsciiCamera, AssemblesCommandsAcrossReadsAndIgnoresLineFeeds)
{
    AsciiCamera camera = Camera("default");
    // Bytes before the carriage return are buffered, so half a command yields nothing until its
    // end arrives. The line feed after each carriage return is dropped and does not become part of
    // the next command.
    EXPECT_TRUE(camera.Receive("!=").empty());
    auto exchanges = camera.Receive("0\r\nG=5\r\n");
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].command, "!=0");
    EXPECT_EQ(exchanges[1].command, "G=5");
    EXPECT_EQ(exchanges[1].reply, ">OK\r");
}

TEST(AsciiCamera, SaveFactoryAndPowerCycle)
{
    AsciiCamera camera = Camera("default");
    // The sequence keeps three values apart: saved 200, live 300 and factory 100. Power-up reloads
    // the saved value, and the factory restore changes only the live one.
    Send(camera, "G=200");
    EXPECT_EQ(Send(camera, "!=4"), ">OK\r");
    Send(camera, "G=300");
    camera.PowerCycle();
    EXPECT_EQ(StateValue(camera, "G"), "200") << "power-up loads the saved configuration";
    Send(camera, "!=5");
    EXPECT_EQ(StateValue(camera, "G"), "100") << "factory restore";
    camera.PowerCycle();
    EXPECT_EQ(StateValue(camera, "G"), "200") << "a factory restore is not saved";
}

TEST(AsciiCamera, CalibrationRunsKeepTheStatusBusyThenReport)
{
    ProfileError error;
    // The appended line makes a calibration run last 30 ms and end with the status word 2560; the
    // 40 ms sleep below outlasts the run.
    auto profile = ParseAsciiProfile(
        std::string(BuiltInProfile("ovrina-sx2")) + "calibration 30 2560\n", &error);
    ASSERT_TRUE(profile) << error.message;
    AsciiCamera camera(*profile);
    EXPECT_EQ(Send(camera, "!=4"), "2560\r>OK\r") << "the last run's word";
    // "!=7" starts a run, and "!=4" reports 0 until the run ends.
    EXPECT_EQ(Send(camera, "!=7"), ">OK\r");
    EXPECT_EQ(Send(camera, "!=4"), "0\r>OK\r") << "busy";
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(Send(camera, "!=4"), "2560\r>OK\r");
    EXPECT_EQ(StateValue(camera, "J"), "301") << "a white balance leaves new colour gains";
    // The next two queries end in an aborted run, whose word is 256 instead of 2560.
    EXPECT_EQ(Send(camera, "!=5"), ">OK\r");
    EXPECT_EQ(Send(camera, "!=9"), ">OK\r");
    EXPECT_EQ(Send(camera, "!=4"), "256\r>OK\r") << "an aborted run failed";
}

TEST(AsciiCamera, TheBasePairFollowsTheLastPixel)
{
    AsciiCamera camera = Camera("ovrina-sx2");
    // A write gives the start, the count, the values and a check number equal to their XOR: 10 ^
    // 20 = 30. A check of 31 is refused with 35 and nothing is stored.
    EXPECT_EQ(Send(camera, "WFP=2049 2 10 20 30"), ">OK\r");
    EXPECT_EQ(Send(camera, "RFP=2049 2 "), "10 20 30\r>OK\r");
    EXPECT_EQ(Send(camera, "WFP=2049 2 10 20 31"), ">35\r");
    EXPECT_EQ(Send(camera, "WFP=2045 10 0 0 0 0 0 0 0 0 0 0 0"), ">34\r") << "past the pixels";
    EXPECT_EQ(Send(camera, "WPR=2049 2 10 20 30"), ">34\r") << "the gains have no pair";
}

TEST(AsciiCamera, PowerCycleForgetsHalfACommand)
{
    AsciiCamera camera = Camera("default");
    // The unterminated "G=9" is still pending when the power cycle clears it, so "!=0" is then
    // read on its own.
    camera.Receive("G=9");
    camera.PowerCycle();
    EXPECT_EQ(Send(camera, "!=0"), "CAMSIM GENERIC ASCII CAMERA\r>OK\r");
}

TEST(AsciiCamera, BanksSaveAndRestoreTheirGroupOnly)
{
    AsciiCamera camera = Camera("ovrina-sx2");
    // J belongs to the group that -W saves and +W restores and G does not, so the restore brings
    // back J=500 and leaves G=20. Bank 0 and the never-saved bank 3 both give the factory J=256.
    // Saving to bank 0 and using bank 5 are refused.
    Send(camera, "J=500");
    Send(camera, "G=10");
    EXPECT_EQ(Send(camera, "-W=2"), ">OK\r");
    Send(camera, "J=600");
    Send(camera, "G=20");
    EXPECT_EQ(Send(camera, "+W=2"), ">OK\r");
    EXPECT_EQ(StateValue(camera, "J"), "500");
    EXPECT_EQ(StateValue(camera, "G"), "20") << "the white balance bank holds no gain";
    EXPECT_EQ(Send(camera, "+W=0"), ">OK\r");
    EXPECT_EQ(StateValue(camera, "J"), "256") << "bank 0 is the factory state";
    EXPECT_EQ(Send(camera, "+W=3"), ">OK\r");
    EXPECT_EQ(StateValue(camera, "J"), "256") << "a bank never saved holds the factory state";
    EXPECT_EQ(Send(camera, "-W=0"), ">34\r");
    EXPECT_EQ(Send(camera, "+W=5"), ">34\r");
    // "+C=0" restores another group's factory state, in which G is 64.
    EXPECT_EQ(Send(camera, "+C=0"), ">OK\r");
    EXPECT_EQ(StateValue(camera, "G"), "64");
}

TEST(AsciiCamera, StatusLinesAreReadOnly)
{
    AsciiCamera camera = Camera("ovrina-x4");
    // ccd and spr appear in the state answer, but setting one of them is an unknown command (16)
    // and leaves its value.
    EXPECT_EQ(StateValue(camera, "ccd"), "2048");
    EXPECT_EQ(StateValue(camera, "spr"), "1");
    EXPECT_EQ(Send(camera, "ccd=1024"), ">16\r");
    EXPECT_EQ(StateValue(camera, "ccd"), "2048");
}

TEST(AsciiCamera, CoefficientBlocksAreCheckedAndKeptWithTheirBanks)
{
    AsciiCamera camera = Camera("ovrina-x4");
    // The rows run in order on one camera, so each depends on the writes before it. A read's third
    // number chooses whether the check follows: "rpr=1 4 1" gives the four values, including the
    // unwritten 0, and then 100 ^ 200 ^ 300 ^ 0 = 384, while "rpr=2 2 0" gives the values alone
    // and 2 is refused. Refused writes and reads store nothing, even a start near the largest
    // 64-bit value. -p saves the pr values to a bank, +p restores them, and +p=0 brings back
    // zeros.
    const struct {
        const char *command;
        const char *reply;
    } exchanges[] = {
        {"wpr=1 3 100 200 300 384", ">OK\r"}, // 100 ^ 200 ^ 300 = 384
        {"rpr=1 4 1", "100 200 300 0 384\r>OK\r"},
        {"rpr=2 2 0", "200 300\r>OK\r"},
        {"rfp=1 3 1", "0 0 0 0\r>OK\r"}, // the FPN store is apart
        {"wpr=1 3 100 200 300 385", ">35\r"}, // check mismatch: nothing stored
        {"wpr=2046 3 1 2 3 0", ">OK\r"}, // the last three pixels
        {"wpr=2047 3 1 2 3 0", ">34\r"}, // past the sensor's end
        {"wpr=0 1 5 5", ">34\r"},
        {"rpr=9223372036854775807 10 1", ">34\r"},
        {"wpr=1 11 0 0 0 0 0 0 0 0 0 0 0 0", ">34\r"}, // at most ten
        {"wpr=1 2 5 5", ">34\r"}, // a value short
        {"wpr=1 1 70000 70000", ">34\r"},
        {"rpr=1 2 2", ">34\r"},
        {"-p=1", ">OK\r"},
        {"wpr=1 1 7 7", ">OK\r"},
        {"+p=1", ">OK\r"},
        {"rpr=1 1 1", "100 100\r>OK\r"},
        {"+p=0", ">OK\r"},
        {"rpr=1 1 1", "0 0\r>OK\r"},
    };
    for (const auto &exchange : exchanges) {
        EXPECT_EQ(Send(camera, exchange.command), exchange.reply) << exchange.command;
    }
    // The camera starts with the coefficients saved last.
    Send(camera, "wfp=5 1 9 9");
    Send(camera, "-f=2");
    Send(camera, "wfp=5 1 8 8");
    camera.PowerCycle();
    EXPECT_EQ(Send(camera, "rfp=5 1 1"), "9 9\r>OK\r");
    EXPECT_EQ(Send(camera, "rpr=1 1 1"), "100 100\r>OK\r");
}

TEST(AsciiCamera, IdentityWrittenUntilTheCameraIsLocked)
{
    AsciiCamera camera = Camera("ovrina-x4");
    // Each refused identity differs from the accepted one in the length of one part or of the
    // whole.
    const std::string identity = "QV42-R7QZ12-ABCDEFGHIJ-123456789-07";
    EXPECT_EQ(Send(camera, "#=" + identity), ">OK\r");
    EXPECT_EQ(Send(camera, "!=0"), identity + "\r>OK\r");
    for (const char *bad : {"#=QV42-R7QZ", "#=QV42-R7QZ-ABCDEFGHIJ-12345678-07",
             "#=QV42-R7QZ-ABCDEFGHIJ-123456789-07-too-long-by-far"})
        EXPECT_EQ(Send(camera, bad), ">34\r") << bad;
    EXPECT_EQ(StateValue(camera, "spr"), "1");
    // "*=1" is refused and "*=0" locks the camera. Once it is locked the spr status line
    // disappears, a new identity and a cp1 write are refused with 36, and ga1 is still accepted.
    EXPECT_EQ(Send(camera, "*=1"), ">34\r");
    EXPECT_EQ(Send(camera, "*=0"), ">OK\r");
    EXPECT_EQ(StateValue(camera, "spr"), "(absent)");
    EXPECT_EQ(Send(camera, "#=QV42-R7QZ-ABCDEFGHIJ-123456789-07"), ">36\r");
    EXPECT_EQ(Send(camera, "cp1=5"), ">36\r");
    EXPECT_EQ(Send(camera, "ga1=5"), ">OK\r");
    // Both the lock and the written identity survive the power cycle.
    camera.PowerCycle();
    EXPECT_EQ(StateValue(camera, "spr"), "(absent)") << "the lock is for good";
    EXPECT_EQ(Send(camera, "!=0"), identity + "\r>OK\r");
}

TEST(AsciiCamera, HexadecimalSettingsTakeAndReportHexDigits)
{
    ProfileError error;
    // A profile can hold a single hex setting, here G from 0 to 3FF starting at 100. Lower-case
    // digits are accepted and the value is reported in upper case; 400 is above the range and a
    // minus sign is refused.
    auto profile = ParseAsciiProfile("hex G 0 3FF 100\n", &error);
    ASSERT_TRUE(profile) << error.message;
    AsciiCamera camera(*profile);
    EXPECT_EQ(StateValue(camera, "G"), "100");
    EXPECT_EQ(Send(camera, "G=1ff"), ">OK\r");
    EXPECT_EQ(StateValue(camera, "G"), "1FF");
    EXPECT_EQ(Send(camera, "G=400"), ">34\r");
    EXPECT_EQ(Send(camera, "G=-1"), ">34\r");
}

TEST(AsciiCamera, BaudCommandMovesTheLineAfterTheReply)
{
    AsciiCamera camera = Camera("default");
    EXPECT_EQ(camera.Line().baud, 9600u);
    // The reply is planned on the old line settings and only then does the camera switch, here to
    // 115200 for code 4; code 5 is refused. Saving with "!=4" does not keep the rate, since
    // power-up returns to 9600.
    const auto exchanges = camera.Receive("br=4\r");
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].reply, ">OK\r");
    EXPECT_EQ(exchanges[0].line.baud, 9600u) << "the reply still goes out at the old rate";
    EXPECT_EQ(camera.Line().baud, 115200u);
    EXPECT_EQ(Send(camera, "br=5"), ">34\r");
    Send(camera, "!=4");
    camera.PowerCycle();
    EXPECT_EQ(camera.Line().baud, 9600u) << "every power-up starts at 9600";
}

TEST(Profiles, EveryBuiltInProfileLoadsAndAnswersItsIdentity)
{
    // Read 51 bytes at 0x40, the identification text of a register camera.
    const std::string registerIdentity("\x5A\x07\x00\x02\x40\x00\x00\x00\x33\x00\x71\xA5", 12);
    // At least eight built-in profiles must exist. Each must load, and each one that is not DORVIK
    // must answer its identity request in its protocol's form at 9600 baud.
    const auto names = ProfileNames();
    EXPECT_GE(names.size(), 8u);
    for (const auto &name : names) {
        std::string error;
        auto camera = LoadCamera(name, &error);
        ASSERT_NE(camera, nullptr) << name << ": " << error;
        const std::string_view protocol = ProfileProtocol(BuiltInProfile(name));
        if (protocol == "dorvik") {
            continue; // the DORVIK model has tests of its own
        }
        const bool registers = protocol == "registers";
        const auto exchanges = camera->Receive(registers ? registerIdentity : "!=0\r");
        ASSERT_EQ(exchanges.size(), 1u) << name;
        const std::string &reply = exchanges[0].reply;
        EXPECT_TRUE(registers ? reply.starts_with(std::string("\x5A\x34\x00\x00", 4))
                              : reply.ends_with("\r>OK\r"))
            << name;
        EXPECT_EQ(camera->Line().baud, 9600u) << name;
    }
    // A name in upper case with an underscore still finds a built-in profile.
    EXPECT_FALSE(BuiltInProfile("OVRINA_SX2").empty());
}

TEST(Profiles, MalformedProfilesAreRefusedWithTheirLine)
{
    struct Case {
        const char *text;
        int line;
        const char *message;
    };
    // Each row gives the bad text, the line the error must name and a fragment its message must
    // contain; several fragments are the usage form of the directive.
    const Case cases[] = {
        {"identity X\nfrobnicate 1\n", 2, "unknown directive"},
        {"number G 0 10\n", 1, "CODE MIN MAX VALUE"},
        {"number G 10 0 5\n", 1, "bad range"},
        {"number G 0 10 11\n", 1, "bad range"},
        {"number G 0 10 x\n", 1, "bad range"},
        {"number G 0 10 1\nnumber G 0 10 1\n", 2, "given twice"},
        {"number G=1 0 10 1\n", 1, "bad command code"},
        {"number ! 0 10 1\n", 1, "bad command code"},
        {"hex G 0 -1 0\n", 1, "bad range"},
        {"text Y 3 long\n", 1, "MAXLEN"},
        {"baud br 3 0=9600\n", 1, "names no rate"},
        {"baud br 0 0=fast\n", 1, "bad rate"},
        {"group wb J\n", 1, "no settable code"},
        {"status S 1\ngroup g S\n", 2, "no settable code"},
        {"query 4 save wb\n", 1, "unknown group"},
        {"query 4 dance\n", 1, "N ACTION"},
        {"query 4 ok\nquery 4 ok\n", 2, "given twice"},
        {"save -C config 3 1\n", 1, "bad bank range"},
        {"restore +C nothing 0 1\n", 1, "unknown group"},
        {"versions 0100 0200\n", 1, "one word"},
        {"coefficients fpn w r 10\n", 1, "unknown group"},
        {"group g\ncoefficients g w r 0\n", 2, "1 to 65535"},
        {"identify # 10\n", 1, "MAXLEN"},
        {"lock *\n", 1, "CODE STATUS"},
        {"calibration 10\n", 1, "MS"},
        {"calibration 10 70000\n", 1, "STATUS"},
        {"whitebalance J\n", 1, "CODE=VALUE"},
        {"query 9 refuse no\n", 1, "error status"},
        {"group g\ncoefficients g w r 10 more\n", 2, "[bases]"},
    };
    for (const auto &c : cases) {
        ProfileError error;
        EXPECT_FALSE(ParseAsciiProfile(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos)
            << c.text << " gave: " << error.message;
    }
}

TEST(Profiles, ProfileFilesAndMissingProfiles)
{
    std::string error;
    // LoadCamera also takes a file path. A failed load names the profile, and errors inside a file
    // start with the file's name and line.
    auto camera = LoadCamera(CAMVOY_TEST_DATA "/custom.camsim", &error);
    ASSERT_NE(camera, nullptr) << error;
    EXPECT_EQ(camera->Receive("!=0\r").at(0).reply, "CUSTOM TEST CAMERA\r>OK\r");
    EXPECT_EQ(LoadCamera("no-such-profile", &error), nullptr);
    EXPECT_NE(error.find("no-such-profile"), std::string::npos);
    EXPECT_EQ(LoadCamera(CAMVOY_TEST_DATA "/broken.camsim", &error), nullptr);
    EXPECT_NE(error.find("broken.camsim:2:"), std::string::npos) << error;
}

// Faults as the device applies them; the line is the camera's own, so bytes pass unchanged.
class DeviceFaults : public ::testing::Test {
protected:
    // Joins every chunk of every plan in order, so pauses and splits disappear and only the bytes
    // remain.
    std::string Reply(const std::string &command)
    {
        std::string bytes;
        for (const auto &plan : device.Receive(command + "\r", LineSettings {})) {
            for (const auto &chunk : plan) {
                bytes += chunk.bytes;
            }
        }
        return bytes;
    }
    // The second argument turns realistic timing off; the last test in the file turns it on.
    SimulatedDevice device {LoadCamera("default", nullptr), false};
    const std::string identity = "CAMSIM GENERIC ASCII CAMERA";
};

TEST_F(DeviceFaults, ContentFaultsChangeTheReplyAsAsked)
{
    struct Case {
        Fault fault;
        std::string reply;
    };
    // A split or a delay with zero pause leaves the joined bytes unchanged, and stale bytes come
    // before the answer. The second check in the loop shows that each fault lasts only one reply.
    const Case cases[] = {
        {Fault::Silence(), ""},
        {Fault::WrongStatus(34), identity + "\r>34\r"},
        {Fault::StaleBytes("\x01old>"), "\x01old>" + identity + "\r>OK\r"},
        {Fault::MissingCarriageReturn(), identity + "\r>OK"},
        {Fault::SplitReply(3, 0), identity + "\r>OK\r"},
        {Fault::Delay(0), identity + "\r>OK\r"},
    };
    for (const auto &c : cases) {
        device.InjectFault(c.fault);
        EXPECT_EQ(Reply("!=0"), c.reply) << static_cast<int>(c.fault.kind);
        EXPECT_EQ(Reply("!=0"), identity + "\r>OK\r") << "one reply only";
    }
}

TEST(DeviceFault, BadChecksumSpoilsTheCheckNumberOfAnAnswer)
{
    SimulatedDevice device {LoadCamera("ovrina-x4", nullptr), false};
    const auto reply = [&device](const std::string &command) {
        std::string bytes;
        for (const auto &plan : device.Receive(command + "\r", LineSettings {}))
            for (const auto &chunk : plan)
                bytes += chunk.bytes;
        return bytes;
    };
    // Stores 6 and 3 with the check 5 (6 ^ 3 = 5). Under the fault one answer carries 4 instead of
    // 5, and the next answer is correct again.
    reply("wpr=1 2 6 3 5");
    device.InjectFault(Fault::BadChecksum());
    EXPECT_EQ(reply("rpr=1 2 1"), "6 3 4\r>OK\r");
    EXPECT_EQ(reply("rpr=1 2 1"), "6 3 5\r>OK\r");
}

TEST_F(DeviceFaults, LongReplyPadsTheAnswer)
{
    // The reply is padded to exactly the given length, with the padding between the answer text
    // and the status line, so the only ">" is the prompt four bytes from the end.
    device.InjectFault(Fault::LongReply(1500));
    const std::string reply = Reply("!=0");
    EXPECT_EQ(reply.size(), 1500u);
    EXPECT_TRUE(reply.starts_with(identity));
    EXPECT_TRUE(reply.ends_with("\r>OK\r"));
    EXPECT_EQ(reply.find('>'), reply.size() - 4) << "no prompt inside the padding";
    device.InjectFault(Fault::LongReply(1100));
    EXPECT_EQ(Reply("G=1").size(), 1100u) << "a reply without answer text gets one";
}

TEST_F(DeviceFaults, SilenceStillCarriesTheCommandOut)
{
    // Silence drops only the reply: the command is still logged and still applied, as the later
    // state answer with G=5 shows.
    device.InjectFault(Fault::Silence());
    EXPECT_EQ(Reply("G=5"), "");
    EXPECT_EQ(device.Commands(), std::vector<std::string> {"G=5"});
    EXPECT_NE(Reply("!=3").find("\rG=5\r"), std::string::npos);
}

TEST_F(DeviceFaults, CountsAndClearing)
{
    // Times(2) lasts for two replies. Times(0) lasts until ClearFaults, which the five repeats
    // check.
    device.InjectFault(Fault::WrongStatus(7).Times(2));
    EXPECT_EQ(Reply("G=1"), ">7\r");
    EXPECT_EQ(Reply("G=1"), ">7\r");
    EXPECT_EQ(Reply("G=1"), ">OK\r");
    device.InjectFault(Fault::MissingCarriageReturn().Times(0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Reply("G=1"), ">OK");
    }
    device.ClearFaults();
    EXPECT_EQ(Reply("G=1"), ">OK\r");
}

TEST_F(DeviceFaults, SplitReplyPausesBetweenPieces)
{
    // Three pieces make one plan of three chunks. The first goes out at once and a later one waits
    // the 250 ms pause; together they are the whole reply.
    device.InjectFault(Fault::SplitReply(3, 250));
    const auto plans = device.Receive("G=1\r", LineSettings {});
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_EQ(plans[0].size(), 3u);
    EXPECT_EQ(plans[0][0].pause.count(), 0);
    EXPECT_EQ(plans[0][1].pause, std::chrono::milliseconds(250));
    EXPECT_EQ(plans[0][0].bytes + plans[0][1].bytes + plans[0][2].bytes, ">OK\r");
}

TEST(SimulatedDevice, RealisticTimingTakesTheLinesByteTime)
{
    SimulatedDevice device(LoadCamera("default", nullptr), true);
    const auto plans = device.Receive("!=0\r", LineSettings {});
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_EQ(plans[0].size(), 1u);
    // 4 command bytes cross the line first; 32 reply bytes take 10 bits each at 9600 baud.
    EXPECT_EQ(plans[0][0].pause, std::chrono::microseconds(4166));
    // 4 x 10 / 9600 s is 4166.7 microseconds and 32 x 10 / 9600 s is 33333.3 microseconds; both
    // are cut to whole microseconds.
    EXPECT_EQ(plans[0][0].wireTime, std::chrono::microseconds(33333));
}

} // namespace
} // namespace camsim
