// Simulated cameras over real pseudo-terminals, driven from the host side with termios.

#include "camsim/simulated_camera.h"
#include "host_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace camsim {
namespace {

using testing::HostPort;
using Clock = std::chrono::steady_clock;

// One row per built-in profile. The set and line fields differ where the camera rewrites the value
// it lists, as "ga2=+300" becomes "ga2=300".
struct ProfileCase {
    const char *profile;
    const char *identity;
    const char *set; // a set command
    const char *line; // the "!=3" line it produces
};

const ProfileCase kProfiles[] = {
    {"default", "CAMSIM GENERIC ASCII CAMERA", "G=200", "G=200"},
    {"selkana", "SK1M30-BW-0412", "Y=10/200/", "Y=10/200/"},
    {"ovrina-x2", "OX2-2048-40M", "I=250", "I=250"},
    {"ovrina-x4", "QV42-R7QZ-1206C00412-000023817-03", "ga2=+300", "ga2=300"},
    {"ovrina-sx2", "OS2C-QZ7-L20-CL", "CRG=-12", "CRG=-12"},
};

// Matches only a whole \r-terminated line. The leading \r lets the reply's first line match, and
// the trailing \r keeps "G=200" from matching "G=2000". Example: "A\rG=200\r>OK\r" becomes
// "\rA\rG=200\r>OK\r", which contains "\rG=200\r".
bool HasLine(const std::string &reply, const std::string &line)
{
    return ("\r" + reply).find("\r" + line + "\r") != std::string::npos;
}

TEST(SimulatedCamera, EachProfileAnswersItsIdentityAndTakesASetting)
{
    for (const auto &c : kProfiles) {
        SimulatedCamera camera(c.profile);
        ASSERT_TRUE(camera.Running()) << camera.Error();
        HostPort host(camera.DevicePath());
        ASSERT_TRUE(host.IsOpen());
        EXPECT_EQ(host.Ask("!=0"), std::string(c.identity) + "\r>OK\r") << c.profile;
        // The line must be absent before the set command, so the later check proves the command
        // added it.
        EXPECT_FALSE(HasLine(host.Ask("!=3"), c.line)) << c.profile;
        EXPECT_EQ(host.Ask(c.set), ">OK\r") << c.profile;
        EXPECT_TRUE(HasLine(host.Ask("!=3"), c.line)) << c.profile;
        // The log holds exactly the four host commands in the order sent, without their
        // terminators.
        EXPECT_EQ(camera.Commands(), (std::vector<std::string> {"!=0", "!=3", c.set, "!=3"}));
    }
}

TEST(SimulatedCamera, ErrorStatusesReachTheHost)
{
    SimulatedCamera camera("selkana");
    HostPort host(camera.DevicePath());
    // An error answer is only the prompt and status, with no identity line.
    EXPECT_EQ(host.Ask("Q=1"), ">16\r");
    EXPECT_EQ(host.Ask("G=5000"), ">34\r");
}

TEST(SimulatedCamera, PortInfoDescribesTheDevice)
{
    SimulatedCamera camera;
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const SC_PORTINFOW port = camera.PortInfo();
    const std::string path = camera.DevicePath();
    ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;
    EXPECT_EQ(port.size, sizeof(SC_PORTINFOW));
    EXPECT_EQ(port.type, uint32_t {SC_TYPE_COM});
    // Skipping 5 characters drops "/dev/", so "/dev/pts/3" gives the name "pts/3".
    EXPECT_EQ(std::u16string(port.name), std::u16string(path.begin() + 5, path.end()));
    EXPECT_EQ(std::u16string(port.path), std::u16string(path.begin(), path.end()));
    EXPECT_EQ(port.baud, 9600u);
    EXPECT_EQ(port.dataBits, 8);
    EXPECT_EQ(port.parity, 0);
    EXPECT_EQ(port.stopBits, 0);
    EXPECT_EQ(port.flags, 0);
}

TEST(SimulatedCamera, WrongLineSettingsGiveNoValidReply)
{
    struct Case {
        speed_t speed;
        tcflag_t frame;
    };
    // A pseudo-terminal always reports 8 data bits without parity, so only the rate and the
    // stop bits reach the camera; two stop bits are harmless, as on a real line.
    const Case cases[] = {{B38400, CS8}, {B19200, CS8}, {B4800, CS8}, {B115200, CS8 | CSTOPB}};
    // Each case gets a new camera, so bytes garbled by an earlier case cannot sit in its input.
    for (const auto &c : cases) {
        SimulatedCamera camera("ovrina-x2");
        HostPort host(camera.DevicePath(), c.speed, c.frame);
        // A wrong rate can give noise or nothing. The test therefore checks only that the identity
        // and OK are missing and that the camera never logged a clean "!=0".
        const std::string reply = host.Ask("!=0", 300);
        EXPECT_EQ(reply.find(">OK"), std::string::npos) << c.speed;
        EXPECT_EQ(reply.find("OX2"), std::string::npos) << c.speed;
        for (const auto &command : camera.Commands()) {
            EXPECT_NE(command, "!=0") << "the camera understood a host at " << c.speed;
        }
    }
}

TEST(SimulatedCamera, RatesSetAsNumbersAreHeardLikeAnyOther)
{
    // A UART tolerates a rate a little off; it does not tolerate 14400 for 9600.
    struct Case {
        uint32_t baud;
        bool understood;
    };
    // SetRate takes a plain number instead of a B constant. 9700 is about 1% off 9600 and still
    // understood; 14400 is 50% off.
    for (const auto &c : {Case {9600, true}, Case {9700, true}, Case {14400, false}}) {
        SimulatedCamera camera("ovrina-x4");
        HostPort host(camera.DevicePath());
        ASSERT_TRUE(host.SetRate(c.baud));
        const std::string reply = host.Ask("!=0", 300);
        EXPECT_EQ(reply == "QV42-R7QZ-1206C00412-000023817-03\r>OK\r", c.understood)
            << c.baud << " baud gave \"" << reply << "\"";
    }
}

TEST(SimulatedCamera, BaudCommandChangesTheRateTheCameraUnderstands)
{
    SimulatedCamera camera;
    {
        HostPort host(camera.DevicePath(), B9600);
        // The OK still comes at 9600 because the camera switches only after replying. From then
        // on, a 9600 host gets no OK.
        EXPECT_EQ(host.Ask("br=2"), ">OK\r") << "answered at the old rate";
        EXPECT_EQ(camera.CameraBaud(), 38400u);
        EXPECT_EQ(host.Ask("!=0", 300).find(">OK"), std::string::npos);
    }
    {
        HostPort host(camera.DevicePath(), B38400);
        // What the camera made of the 9600-baud command still sits in its input and spoils
        // the first command at the right rate, as it would on a real line.
        EXPECT_EQ(host.Ask("!=0"), ">16\r");
        EXPECT_EQ(host.Ask("!=0"), "CAMSIM GENERIC ASCII CAMERA\r>OK\r");
    }
    // A power cycle returns the camera to 9600.
    camera.PowerCycle();
    EXPECT_EQ(camera.CameraBaud(), 9600u);
    HostPort host(camera.DevicePath(), B9600);
    EXPECT_EQ(host.Ask("!=0"), "CAMSIM GENERIC ASCII CAMERA\r>OK\r");
}

TEST(SimulatedCamera, ContentFaultsAppearOnTheLine)
{
    const std::string identity = "CAMSIM GENERIC ASCII CAMERA";
    struct Case {
        Fault fault;
        std::string reply;
    };
    // Each fault spoils one reply in its own way. Silence sends nothing, WrongStatus replaces OK,
    // StaleBytes puts bytes in front, and MissingCarriageReturn drops the last \r.
    const Case cases[] = {
        {Fault::Silence(), ""},
        {Fault::WrongStatus(34), identity + "\r>34\r"},
        {Fault::StaleBytes("junk"), "junk" + identity + "\r>OK\r"},
        {Fault::MissingCarriageReturn(), identity + "\r>OK"},
    };
    SimulatedCamera camera;
    HostPort host(camera.DevicePath());
    // One camera and one host serve every case, so the second Ask also shows the earlier fault has
    // not lingered.
    for (const auto &c : cases) {
        camera.InjectFault(c.fault);
        EXPECT_EQ(host.Ask("!=0", 300), c.reply) << static_cast<int>(c.fault.kind);
        EXPECT_EQ(host.Ask("!=0"), identity + "\r>OK\r") << "the fault spoils one reply";
    }
}

TEST(SimulatedCamera, LongReplyArrivesWhole)
{
    SimulatedCamera camera;
    HostPort host(camera.DevicePath());
    // The padded 1500-byte reply must reach a single Ask whole through the pseudo-terminal, prompt
    // included.
    camera.InjectFault(Fault::LongReply(1500));
    const std::string reply = host.Ask("!=0");
    EXPECT_EQ(reply.size(), 1500u);
    EXPECT_TRUE(reply.ends_with("\r>OK\r"));
}

TEST(SimulatedCamera, SplitReplyPausesBetweenItsPieces)
{
    SimulatedCamera camera;
    HostPort host(camera.DevicePath());
    camera.InjectFault(Fault::SplitReply(2, 600));
    host.Send("!=3\r");
    // The first piece arrives, then the line stays quiet for longer than a 200 ms gap.
    const std::string head = host.ReadReply(200);
    EXPECT_FALSE(head.empty());
    EXPECT_EQ(head.find(">OK"), std::string::npos) << "the whole reply came at once";
    const std::string tail = host.ReadReply(1500);
    EXPECT_FALSE(tail.empty());
    EXPECT_TRUE((head + tail).ends_with("\r>OK\r"));
}

TEST(SimulatedCamera, DelayAndRealisticTimingHoldTheReplyBack)
{
    {
        SimulatedCamera camera;
        HostPort host(camera.DevicePath());
        // With a 400 ms delay, nothing arrives within 200 ms and the whole identity arrives within
        // the next second.
        camera.InjectFault(Fault::Delay(400));
        host.Send("!=0\r");
        EXPECT_EQ(host.ReadReply(200), "") << "nothing before the delay";
        EXPECT_EQ(host.ReadReply(1000), "CAMSIM GENERIC ASCII CAMERA\r>OK\r");
    }
    {
        // 110 reply bytes at 9600 baud need at least 114 ms on the line.
        SimulatedCamera camera("default", true);
        HostPort host(camera.DevicePath());
        camera.InjectFault(Fault::LongReply(110));
        const auto start = Clock::now();
        const std::string reply = host.Ask("!=0");
        EXPECT_EQ(reply.size(), 110u);
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(114));
    }
}

TEST(SimulatedCamera, SurvivesTheHostClosingAndReopening)
{
    SimulatedCamera camera("ovrina-sx2");
    // Five of the 25 openings (i = 4, 9, 14, 19, 24) leave an unread reply behind. The opening
    // after each of them must still get exactly the identity.
    for (int i = 0; i < 25; ++i) {
        HostPort host(camera.DevicePath());
        ASSERT_TRUE(host.IsOpen());
        if (i % 5 == 4) {
            // Closed unread; the reply waits in the line until the next host flushes it.
            host.Send("!=3\r");
            // The pause leaves time for the command to reach the camera before the port closes.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        EXPECT_EQ(host.Ask("!=0"), "OS2C-QZ7-L20-CL\r>OK\r") << "opening " << i;
    }
}

TEST(SimulatedCamera, PowerCycleKeepsWhatWasSaved)
{
    SimulatedCamera camera("ovrina-x4");
    HostPort host(camera.DevicePath());
    // Only ga1=500 is saved. The unsaved 600 is lost at power-up, and "res=0" brings back 256.
    EXPECT_EQ(host.Ask("ga1=500"), ">OK\r");
    EXPECT_EQ(host.Ask("sav=1"), ">OK\r");
    EXPECT_EQ(host.Ask("ga1=600"), ">OK\r");
    camera.PowerCycle();
    EXPECT_TRUE(HasLine(host.Ask("!=3"), "ga1=500"));
    EXPECT_EQ(host.Ask("res=0"), ">OK\r");
    EXPECT_TRUE(HasLine(host.Ask("!=3"), "ga1=256"));
    camera.ClearCommands();
    EXPECT_TRUE(camera.Commands().empty());
}

TEST(SimulatedCamera, RegisterCameraMovesToTheRateWrittenToItsBaudRegister)
{
    SimulatedCamera camera("pyral");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // Write 12 (115200 / 9600) to register 1; read one byte at address 0.
    const std::string rate("\x5A\x08\x00\x01\x01\x00\x00\x00\x01\x00\x0C\x0D\xA5", 13);
    const std::string probe("\x5A\x07\x00\x02\x00\x00\x00\x00\x01\x00\x03\xA5", 12);
    const std::string answer("\x5A\x02\x00\x00\x01\x01\xA5", 7);
    {
        HostPort host(camera.DevicePath(), B9600);
        host.Send(rate);
        EXPECT_EQ(host.ReadReply(200), std::string("\x5A\x01\x00\x00\x00\xA5", 6))
            << "answered at the old rate";
        EXPECT_EQ(camera.CameraBaud(), 115200u);
        host.Send(probe);
        EXPECT_NE(host.ReadReply(200), answer);
    }
    HostPort host(camera.DevicePath(), B115200);
    // What the camera made of the 9600-baud probe may spoil a frame at the right rate, as on a
    // real line; the host's synchronisation tries five times.
    bool answered = false;
    for (int round = 0; round < 5 && !answered; ++round) {
        // Flush drops any leftover bytes before each of up to five attempts, so a stale partial
        // reply is not counted as the answer.
        host.Flush();
        host.Send(probe);
        answered = host.ReadReply(200) == answer;
    }
    EXPECT_TRUE(answered);
    camera.PowerCycle();
    EXPECT_EQ(camera.CameraBaud(), 9600u);
}

TEST(SimulatedCamera, UnknownProfileIsReported)
{
    SimulatedCamera camera("no-such-camera");
    // An unknown profile leaves the camera stopped, puts the profile name in Error and leaves the
    // log empty.
    EXPECT_FALSE(camera.Running());
    EXPECT_NE(camera.Error().find("no-such-camera"), std::string::npos);
    EXPECT_TRUE(camera.Commands().empty());
}

} // namespace
} // namespace camsim
