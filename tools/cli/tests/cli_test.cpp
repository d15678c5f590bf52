// camvoy-cli end to end: the built program against simulated cameras on pseudo-terminals,
// and its get/set verbs in process with a family that has pages.
#include "cli_session.h"
#include "verbs.h"

#include "families/common/family_driver.h"

#include "../../../app/families/tests/test_family.h"
#include "camsim/simulated_camera.h"
#include "camvoy/testing/unprivileged.h"
#include "camvoy/text.h"
#include "core/string_table.h"

#include <asclink.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <portway.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace camvoy::cli {
namespace {

namespace fs = std::filesystem;

// Outcome of one run of the built program: status stays -1 unless the program exited normally.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes; a file that is missing gives an empty string, since the stream
// then yields nothing.
std::string ReadAll(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wraps text in single quotes for the shell; an embedded quote closes the quoting, is escaped and
// reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Each test gets a fresh folder holding an empty "Config" catalogue and a settings file with one
// configured port; tests point the program at a simulated camera with --port.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test processes apart; anything left by an earlier run is
        // removed first.
        folder = fs::path(::testing::TempDir()) / ("camvoy-cli-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Config");
        settings = folder / "Camvoy.conf";
        std::ofstream(settings) << "[Port]\nType=dword:00000001\nName=\"ttyS0\"\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the program in the test's folder (its "Config" is the catalogue).
    Result Run(const std::vector<std::string> &args, const std::string &input = "")
    {
        // The shell first changes into the test folder, so the program runs there and finds
        // "Config" as its catalogue.
        std::string command = "cd " + Quote(folder.string()) + " && " + Quote(CAMVOY_CLI);
        for (const std::string &arg : args)
            command += " " + Quote(arg);
        // The input file is written even when empty, so the <stdin redirection always finds it.
        std::ofstream(folder / "stdin") << input;
        command += " <stdin >stdout 2>stderr";
        const int raw = std::system(command.c_str());
        Result result;
        // A run ended by a signal, not by exit, keeps the -1 status.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadAll(folder / "stdout");
        result.err = ReadAll(folder / "stderr");
        return result;
    }

    // Prefixes the settings file, the camera's port and a rate. substr(5) drops the leading
    // "/dev/" of the device path, so "/dev/pts/3" is passed as "pts/3", the form the --port help
    // shows.
    std::vector<std::string> On(
        const camsim::SimulatedCamera &camera, std::vector<std::string> args, uint32_t baud = 9600)
    {
        std::vector<std::string> full = {"--settings", settings.string(), "--port",
            camera.DevicePath().substr(5), "--baud", std::to_string(baud)};
        full.insert(full.end(), args.begin(), args.end());
        return full;
    }

    fs::path folder;
    fs::path settings;
};

// Each ASCII profile is connected twice, once for the text output and once for the JSON object.
TEST_F(CliTest, InfoOfEveryAsciiProfile)
{
    for (const char *profile : {"default", "selkana", "ovrina-x2", "ovrina-x4", "ovrina-sx2"}) {
        camsim::SimulatedCamera camera(profile);
        ASSERT_TRUE(camera.Running()) << camera.Error();
        const Result text = Run(On(camera, {"info"}));
        EXPECT_EQ(text.status, 0) << profile << ": " << text.err;
        EXPECT_NE(text.out.find("Camera ID: "), std::string::npos) << text.out;
        // No description file claims these cameras here: the default camera serves them.
        EXPECT_NE(
            text.out.find("Family: UNKNOWN\nProtocol: ASCII (default camera)\n"), std::string::npos)
            << profile << ": " << text.out;

        // --quiet is placed before the verb because it is a global option; the JSON must parse
        // from stdout alone.
        const Result json = Run(On(camera, {"--quiet", "info", "--json"}));
        ASSERT_EQ(json.status, 0) << json.err;
        const nlohmann::json object = nlohmann::json::parse(json.out);
        EXPECT_EQ(object.at("protocolKind"), 2);
        EXPECT_EQ(object.at("family"), "UNKNOWN");
        EXPECT_FALSE(object.at("cameraId").get<std::string>().empty()) << profile;
        // With --quiet, stderr must stay empty even on a successful connection.
        EXPECT_TRUE(json.err.empty()) << "--quiet prints no messages: " << json.err;
    }
}

// A register camera needs its description file (for the register map): without one in the
// catalogue there is no connection.
TEST_F(CliTest, RegisterCameraWithoutItsDescriptionFile)
{
    // Without a description file in the catalogue, info fails with status 1, and stderr carries
    // the string-table message the test looks up.
    camsim::SimulatedCamera camera("pyral");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const Result result = Run(On(camera, {"info"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(core::LoadString(13013)), std::string::npos) << result.err;
}

// The DORVIK camera is found by its own probe, without any description file.
TEST_F(CliTest, InfoSendAndDiagnoseOfTheDorvikCamera)
{
    camsim::SimulatedCamera camera("dorvik");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const Result text = Run(On(camera, {"info"}));
    EXPECT_EQ(text.status, 0) << text.err;
    // The whole text output is compared, so a change to any field or to the order of the lines
    // fails the test.
    EXPECT_EQ(text.out,
        "Camera ID: QV42-HD07CL2010-DV21450037\n"
        "User identification: \n"
        "Software version:   Logic#1 : K05     Logic#2 : S30     MCU : L01\n"
        "Cfg File: \n"
        "Family: DORVIK\n"
        "Protocol: DORVIK\n");

    // HEX and the write run in one session, one after the other; the expected output is the
    // camera's reply to each.
    Result sent = Run(On(camera, {"send", "HEX", "w d0 0c"}));
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "switch to hexadecimal Mode\n208  12\n");
    // A line the camera refuses makes send exit 2, and the refusal text is still printed on
    // stdout.
    sent = Run(On(camera, {"send", "w 208 12 x"}));
    EXPECT_EQ(sent.status, 2);
    EXPECT_EQ(sent.out, "Syntax Error\n");

    // diagnose exits 0 because the DORVIK step answered at the first rate tried.
    const Result diagnose = Run(On(camera, {"diagnose"}));
    EXPECT_EQ(diagnose.status, 0) << diagnose.out;
    EXPECT_NE(diagnose.out.find("DORVIK at 9600 baud: answered\n"), std::string::npos)
        << diagnose.out;
}

TEST_F(CliTest, InfoNamesTheFamilyOfTheShippedDescriptions)
{
    // Copying the shipped descriptions into the catalogue is what makes info name a family instead
    // of UNKNOWN.
    for (const char *file : {"selkana_bw.xml", "selkana_color.xml", "ovrina_x2.xml",
             "ovrina_x4.xml", "ovrina_sx2_interpolated.xml"})
        fs::copy_file(fs::path(CAMVOY_SOURCE_DIR) / "config" / file, folder / "Config" / file);
    const struct {
        const char *profile;
        const char *family;
    } cameras[] = {{"selkana", "SELKANA"}, {"selkana-color", "SELKANA"}, {"ovrina-x2", "OVRINA_X2"},
        {"ovrina-x4", "OVRINA_X4"}, {"ovrina-sx2", "OVRINA_SX2"}};
    for (const auto &camera : cameras) {
        camsim::SimulatedCamera simulated(camera.profile);
        ASSERT_TRUE(simulated.Running()) << simulated.Error();
        const Result text = Run(On(simulated, {"info"}));
        EXPECT_EQ(text.status, 0) << camera.profile << ": " << text.err;
        EXPECT_NE(text.out.find(std::string("Family: ") + camera.family + "\n"), std::string::npos)
            << camera.profile << ": " << text.out;
    }
}

TEST_F(CliTest, SendPrintsRepliesAndFailsOnARefusedCommand)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    Result result = Run(On(camera, {"send", "!=1"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Simulated camera\n>OK\n");

    // With "-", stdin supplies further lines: the refused "nonsense=1" prints its reply and sets
    // status 2, the empty line adds nothing, and the line after it still runs.
    result = Run(On(camera, {"send", "!=1", "-"}), "nonsense=1\r\n\n!=1\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "Simulated camera\n>OK\n>16\nSimulated camera\n>OK\n");
}

TEST_F(CliTest, ConnectionFailuresGiveStatus1WithTheReason)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // With the silence fault injected, info cannot connect; the faults are cleared before the
    // busy-port case below.
    camera.InjectFault(camsim::Fault::Silence().Times(0));
    Result result = Run(On(camera, {"info"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(core::LoadString(13003)), std::string::npos) << result.err;
    camera.ClearFaults();

    // Another program holds the port.
    const SC_PORTINFOW port = camera.PortInfo();
    // The test holds the port itself, so the program's own open fails as it would with another
    // program holding it; the handle is closed only after both runs.
    const int32_t held = SC_OpenPortW(&port);
    ASSERT_NE(held, -1);
    result = Run(On(camera, {"info"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("is busy: another program holds the port"), std::string::npos)
        << result.err;
    result = Run(On(camera, {"diagnose"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("is busy"), std::string::npos) << result.out;
    SC_ClosePortW(held);

    // No camera is involved here: the port name does not exist, and diagnose reports it with the
    // "/dev/" prefix restored.
    result = Run({"--settings", settings.string(), "--port", "camvoy-no-such-tty", "diagnose"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("/dev/camvoy-no-such-tty: missing"), std::string::npos) << result.out;
}

// The device is made unreadable, and the program runs as an unprivileged user, so the open is
// refused and the message names a group to join.
TEST_F(CliTest, PortWithoutPermissionNamesTheGroupToJoin)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    ASSERT_EQ(chmod(camera.DevicePath().c_str(), 0), 0);
    // The folder, catalogue and settings are handed over so the unprivileged run can still read
    // the settings and write its stdout and stderr files.
    for (const fs::path &path : {folder, folder / "Config", settings})
        camvoy::testing::GiveToUnprivileged(path);
    EXPECT_TRUE(camvoy::testing::RunUnprivileged([&] {
        const Result result = Run(On(camera, {"info"}));
        const bool named = result.err.find("join the group") != std::string::npos;
        // The lambda only returns a bool, so the status and stderr are printed here to show why it
        // failed.
        if (result.status != 1 || !named)
            std::fprintf(stderr, "status %d: %s\n", result.status, result.err.c_str());
        return result.status == 1 && named;
    }));
}

TEST_F(CliTest, UsageErrorsGive64)
{
    // An unknown option, no verb, send without a line, and --yes with --no are each usage errors
    // with status 64.
    EXPECT_EQ(Run({"--bogus", "info"}).status, 64);
    EXPECT_EQ(Run({}).status, 64);
    EXPECT_EQ(Run({"send"}).status, 64);
    EXPECT_EQ(Run({"--yes", "--no", "info"}).status, 64);
    // Help is not an error: status 0, and the verb list includes diagnose.
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("diagnose"), std::string::npos);
}

TEST_F(CliTest, OptionsNeverChangeTheSettingsFile)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // The file is compared byte for byte before and after, so even a rewrite with the same
    // settings would fail the test.
    const std::string before = ReadAll(settings);
    EXPECT_EQ(Run(On(camera, {"info"}, 9600)).status, 0);
    EXPECT_EQ(ReadAll(settings), before);
}

TEST_F(CliTest, DiagnoseFindsTheCamerasRate)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    {
        const SC_PORTINFOW port = camera.PortInfo(); // at 9600: "br=3" moves it to 57600
        // The rate is changed through the ASCII link directly, before the program runs, so the
        // camera no longer matches the --baud 9600 that On passes.
        const int32_t link = CPA_InitW(&port);
        ASSERT_NE(link, -1);
        CPA_SendCommandW(link, "br=3", nullptr, 0, 1000);
        CPA_CloseW(link);
    }
    // Guards the premise: if the camera had not moved, the checks below would not test the rate
    // search.
    ASSERT_EQ(camera.CameraBaud(), 57600u);
    const Result result = Run(On(camera, {"diagnose"}));
    EXPECT_EQ(result.status, 0) << result.out;
    // diagnose tries every rate whatever --baud says: 9600 is silent, 57600 answers with the
    // identification text, and 57600 is the rate suggested.
    EXPECT_NE(result.out.find("ASCII at 57600 baud: answered \"CAMSIM GENERIC ASCII CAMERA\""),
        std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("ASCII at 9600 baud: nothing answered"), std::string::npos);
    EXPECT_NE(result.out.find("--baud 57600"), std::string::npos) << result.out;
}

TEST_F(CliTest, TraceShowsEachCommandAndReplyInOrder)
{
    camsim::SimulatedCamera camera("default");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const fs::path trace = folder / "trace.txt";
    ASSERT_EQ(Run(On(camera, {"--trace", trace.string(), "send", "!=1"})).status, 0);
    // Each line: time, port, direction, hex, text. Put the directions' bytes back together.
    std::istringstream lines(ReadAll(trace));
    std::string sent;
    std::string received;
    for (std::string line; std::getline(lines, line);) {
        // The direction arrow is searched for only after the word "port", so an arrow in the time
        // column is not taken for it.
        const size_t arrow = line.find_first_of("<>", line.find("port"));
        ASSERT_NE(arrow, std::string::npos) << line;
        // The hex bytes start two characters after the arrow; each line's bytes are appended to
        // the sent or the received stream according to the arrow.
        std::istringstream hex(line.substr(arrow + 2));
        std::string &bytes = line[arrow] == '>' ? sent : received;
        // Reading stops at the first token that is not a two-character hex pair, where the text
        // column begins.
        for (std::string pair; hex >> pair && pair.size() == 2 && std::isxdigit(pair[0]);)
            bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
    }
    // The first bytes sent are "!=0\r", ahead of the verb's own "!=1\r", so the trace keeps the
    // order of the whole exchange.
    EXPECT_EQ(sent.substr(0, 4), "!=0\r");
    EXPECT_NE(sent.find("!=1\r"), std::string::npos) << sent;
    EXPECT_NE(received.find("Simulated camera\r>OK\r"), std::string::npos) << received;
}

// get and set go through the family's pages: the test family has a gain in dB (register =
// dB x 10, 0 to 102.3 dB) and an offset.
std::unique_ptr<families::CFamilyDriver> CreateTestFamily(const families::DriverContext &context)
{
    // Factory stored in the table row below; each connection gets the test driver built on the
    // session's host and sheet.
    return std::make_unique<families::testing::CTestFamilyDriver>(context.host, context.sheet);
}

// The only family row: an ASCII camera detected by the ASCII probe is served by the test driver
// instead of the shipped families.
constexpr families::FamilyRow kTestFamilies[] = {
    {core::CameraFamily::None, core::ProtocolKind::AsciiFamily, core::kDetectAscii,
        CreateTestFamily},
};

TEST_F(CliTest, GetAndSetWorkThroughThePages)
{
    // The test family's description must be in the catalogue before the session is created.
    fs::copy_file(CAMVOY_SOURCE_DIR "/app/families/tests/data/test_family.xml",
        folder / "Config" / "test_family.xml");
    camsim::SimulatedCamera camera(CAMVOY_SOURCE_DIR "/app/families/tests/data/test_family.camsim");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    ConsoleHost host(ConsoleHost::Answer::Default, true);
    RunOptions options;
    options.settingsFile = settings;
    options.port = camera.DevicePath().substr(5);
    session::SessionTables tables;
    tables.families = kTestFamilies;
    // The tables override the session's families; the session runs in this process, so stdout can
    // be captured around each verb.
    CliSession session(host, options, folder / "Config", tables);

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunGet(session, {}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "GAIN=10.0 dB\nOFFSET=0\n");

    ::testing::internal::CaptureStdout();
    // Names are matched in any case. Worked numbers: 25.5 dB times 10 is 255, sent as "G=255"; 900
    // is clamped to the offset's highest value, 255, so "O=255" goes out.
    EXPECT_EQ(RunSet(session, {"gain=25.5", "OFFSET=900"}), 0);
    // The offset is clamped to its range as the page clamps it.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "GAIN=25.5 dB\nOFFSET=255\n");
    const std::vector<std::string> commands = camera.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "G=255"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "O=255"), commands.end());

    ::testing::internal::CaptureStdout();
    // An unknown control fails the verb with status 2; the captured output is discarded only to
    // end the capture.
    EXPECT_EQ(RunSet(session, {"EXPOSURE=1"}), 2);
    ::testing::internal::GetCapturedStdout();
}

// get and set over the SELKANA and OVRINA X2 drivers with the shipped description files:
// lists, radio groups and controls sharing a keyword, each sending what its page sends.
class CliFamilyTest : public CliTest {
protected:
    // Connects in process to the simulated camera, the description file in the catalogue.
    void Start(const char *profile, const char *description)
    {
        // The description is copied before the session is created, so the session's catalogue
        // holds it.
        fs::copy_file(
            fs::path(CAMVOY_SOURCE_DIR) / "config" / description, folder / "Config" / description);
        camera = std::make_unique<camsim::SimulatedCamera>(profile);
        ASSERT_TRUE(camera->Running()) << camera->Error();
        RunOptions options;
        options.settingsFile = settings;
        options.port = camera->DevicePath().substr(5);
        // No tables are given, so the shipped families are used.
        session = std::make_unique<CliSession>(host, options, folder / "Config");
    }
    // Captures the verb's stdout and checks its status, which defaults to success.
    std::string Get(const std::vector<std::string> &names = {}, int status = 0)
    {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunGet(*session, names), status);
        return ::testing::internal::GetCapturedStdout();
    }
    std::string Set(const std::vector<std::string> &assignments, int status = 0)
    {
        // The camera's record is cleared first, so Sent reports only what this set sent.
        camera->ClearCommands();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunSet(*session, assignments), status);
        return ::testing::internal::GetCapturedStdout();
    }
    // The settings the camera received (the state reads left out).
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> sent;
        for (const std::string &command : camera->Commands())
            if (!command.starts_with("!="))
                sent.push_back(command);
        return sent;
    }

    // The host answers every question with its default and prints no messages.
    ConsoleHost host {ConsoleHost::Answer::Default, true};
    std::unique_ptr<camsim::SimulatedCamera> camera;
    std::unique_ptr<CliSession> session;
};

TEST_F(CliFamilyTest, SelkanaColourCamera)
{
    Start("selkana-color", "selkana_color.xml");
    EXPECT_EQ(Get(),
        "BINNING=1 x 1\n"
        "PATTERN=Sensor\n"
        "ANTI_BLOOMING=0\n"
        "ROI=0\n"
        "ROI.START1=0\nROI.STOP1=0\nROI.START2=0\nROI.STOP2=0\nROI.START3=0\nROI.STOP3=0\n"
        "ROI.START4=0\nROI.STOP4=0\nROI.START5=0\nROI.STOP5=0\n"
        "GAIN=256\n"
        "OFFSET=32\n"
        "COLOR_GAINS.1=128\n"
        "COLOR_GAINS.2=128\n"
        "COLOR_GAINS.3=128\n"
        "COLOR_GAINS.4=128\n"
        "CDS_GAIN=0\n"
        "TIMING_MODE=Free run\n"
        "SHUTTER=Off\n"
        "SHUT_DELAY=None\n"
        "COLOR_MODE=1\n"
        "INTEG_TIME=40 ms\n"
        "COLOR_INTEG_TIMES.1=40 ms\n"
        "COLOR_INTEG_TIMES.2=40 ms\n"
        "COLOR_INTEG_TIMES.3=40 ms\n");

    // Items by text (any case) or by value; radio groups by value; numbered controls apart.
    EXPECT_EQ(Set({"shutter=1/500 S", "BINNING=2", "COLOR_GAINS.4=40", "CDS_GAIN=1", "COLOR_MODE=0",
                      "COLOR_INTEG_TIMES.3=60"},
                  2),
        "SHUTTER=1/500 s\nBINNING=4 x 4\nCOLOR_GAINS.4=40\nCDS_GAIN=1\nCOLOR_MODE=0\n"
        "COLOR_INTEG_TIMES.3=40 ms\n");
    // The colour times are disabled in black and white: the last one is refused.
    EXPECT_EQ(Sent(), (std::vector<std::string> {"S=4", "B=2", "U=40", "H=1", "C=0"}));

    // A check box and the strip count the page handles itself, as the operator changes them.
    EXPECT_EQ(Set({"ANTI_BLOOMING=1", "ROI=2", "ANTI_BLOOMING=1"}),
        "ANTI_BLOOMING=1\nROI=2\nANTI_BLOOMING=1\n");
    const std::vector<std::string> sent = Sent();
    // Three assignments give three commands because ROI=2 sends both the strips and the count,
    // while the repeated ANTI_BLOOMING=1 sends nothing.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "A=1");
    EXPECT_TRUE(sent[1].starts_with("Y=")) << sent[1]; // the strips before their count
    EXPECT_EQ(sent[2], "F=2");

    // The strips' own edits, as typed on the page: each edit normalises the strips after it
    // (at least 8 lines long and apart) and sends them all.
    EXPECT_EQ(Set({"ROI.STOP1=100", "ROI.START2=600"}), "ROI.STOP1=100\nROI.START2=600\n");
    // Worked: with strip 1 stopping at 100, strip 2 starts 8 lines later at 108 and stops 8 lines
    // after that at 116; moving its start to 600 gives 600 and 608.
    EXPECT_EQ(Sent(), (std::vector<std::string> {"Y=0/100/108/116/", "Y=0/100/600/608/"}));
    EXPECT_EQ(Get({"ROI.START1", "ROI.STOP1", "ROI.START2", "ROI.STOP2"}),
        "ROI.START1=0\nROI.STOP1=100\nROI.START2=600\nROI.STOP2=608\n");
    // Only the strips the count enables take a value.
    Set({"ROI.START3=700"}, 2);
    EXPECT_TRUE(Sent().empty());

    // Nothing such on the pages: refused, nothing sent.
    for (const char *assignment :
        {"PATTERN=Checkerboard", "SHUTTER=9", "CDS_GAIN=4", "COLOR_GAINS=1", "ANTI_BLOOMING=2"}) {
        Set({assignment}, 2);
        EXPECT_TRUE(Sent().empty()) << assignment;
    }
    // Names are matched in any case for get too, and the refused sets above left these values
    // unchanged.
    EXPECT_EQ(Get({"color_gains.1", "GAIN"}), "COLOR_GAINS.1=128\nGAIN=256\n");
}

TEST_F(CliFamilyTest, OvrinaX2Camera)
{
    Start("ovrina-x2", "ovrina_x2.xml");
    // Only these lines are checked, wherever they appear in the full listing.
    const std::string all = Get();
    for (const char *line : {"PATTERN=0\n", "OUTPUT_FORMAT=8 bits\n", "SPECIAL_MODE=Normal\n",
             "INT_CLOCK=20 MHz\n", "GAIN=64\n", "CHANNEL_GAINS.1=128\n", "CHANNEL_GAINS.2=128\n",
             "OFFSET.1=16\n", "OFFSET.2=16\n", "TIMING_MODE=Free run\n", "INTEG_TIME=100 µs\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << " in\n" << all;

    // An external rate while the internal clock runs: chosen, then its source, one command.
    EXPECT_EQ(Set({"EXT_CLOCK=External 40 MHz"}), "EXT_CLOCK=External 40 MHz\n");
    EXPECT_EQ(Sent(), std::vector<std::string> {"H=2"});
    // An item chosen by its value, 3, prints its text, 60 MHz.
    EXPECT_EQ(Set({"INT_CLOCK=3"}), "INT_CLOCK=60 MHz\n");
    EXPECT_EQ(Sent(), std::vector<std::string> {"H=3"});

    // The offset of 300 is clamped to 255, the special mode is matched in any case, and each
    // assignment sends one command.
    EXPECT_EQ(Set({"PATTERN=1", "OFFSET.2=300", "SPECIAL_MODE=binning x2"}),
        "PATTERN=1\nOFFSET.2=255\nSPECIAL_MODE=Binning x2\n");
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(CliFamilyTest, OvrinaX4Camera)
{
    Start("ovrina-x4", "ovrina_x4.xml");
    EXPECT_EQ(Get(),
        "PATTERN=Sensor image\n"
        "OUTPUT_FORMAT=8 bits\n"
        "OUTPUT_MODE=1 tap\n"
        "CLOCK_SPEED=40 MHz\n"
        "CLOCK_SRC=Internal\n"
        "DIGITAL_CALIB=Off\n"
        "GAIN.1=256\n"
        "GAIN.2=256\n"
        "GAIN.3=256\n"
        "GAIN.4=256\n"
        "GAIN.5=256\n"
        "OFFSET.1=16\n"
        "OFFSET.2=16\n"
        "OFFSET.3=16\n"
        "OFFSET.4=16\n"
        "OFFSET.5=16\n"
        "TIMING_MODE=Free run, internal integration\n"
        "INTEG_TIME=100.0 µs\n"
        "LINE_PERIOD=200.0 µs\n"
        "DIGITAL_GAIN=1024\n"
        "DIGITAL_OFFSET=0\n"
        "ANTI_BLOOMING=64\n"
        "CLAMP.1=100\n"
        "CLAMP.2=100\n"
        "CLAMP.3=100\n"
        "CLAMP.4=100\n"
        "CLAMP.5=128\n"
        "CAMERA_ID.1=QV42-R7QZ\n"
        "CAMERA_ID.2=1206C00412\n"
        "CAMERA_ID.3=000023817\n"
        "CAMERA_ID.4=03\n");

    // The common slider (the fifth control of its keyword) moves the four channels.
    EXPECT_EQ(Set({"GAIN.5=266"}), "GAIN.5=266\n");
    // Setting the fifth GAIN control sends one command per channel, and a later get shows the new
    // value on a channel.
    EXPECT_EQ(Sent(), (std::vector<std::string> {"ga1=266", "ga2=266", "ga3=266", "ga4=266"}));
    EXPECT_EQ(Get({"GAIN.2"}), "GAIN.2=266\n");
    // OFFSET.5 = 300 is refused, not clamped like GAIN.5 above, and nothing reaches the camera.
    Set({"OFFSET.5=300"}, 2);
    EXPECT_TRUE(Sent().empty());

    // The line period is the camera's to set only in timing mode 1; times are typed in µs.
    Set({"LINE_PERIOD=300"}, 2);
    EXPECT_TRUE(Sent().empty());
    // Order within one set matters: switching the timing mode first makes the line period
    // settable. Times go out in tenths of µs: 300.0 µs as 3000, 12.5 µs as 125.
    EXPECT_EQ(Set({"TIMING_MODE=1", "LINE_PERIOD=300", "INTEG_TIME=12.5"}),
        "TIMING_MODE=Free run, set line period\nLINE_PERIOD=300.0 µs\nINTEG_TIME=12.5 µs\n");
    EXPECT_EQ(Sent(), (std::vector<std::string> {"syn=1", "per=3000", "int=125"}));

    // A negative digital offset is accepted, and the clock source is matched by text in any case.
    EXPECT_EQ(Set({"CLAMP.2=90", "DIGITAL_OFFSET=-20", "CLOCK_SRC=external"}),
        "CLAMP.2=90\nDIGITAL_OFFSET=-20\nCLOCK_SRC=External\n");
    EXPECT_EQ(Sent(), (std::vector<std::string> {"cp2=90", "ncv=-20", "cls=1"}));

    // An identity field goes out with the others, as "Apply" sends it.
    EXPECT_EQ(Set({"CAMERA_ID.4=07"}), "CAMERA_ID.4=07\n");
    // One field change sends the whole identity, its four fields joined by hyphens.
    EXPECT_EQ(Sent(), std::vector<std::string> {"#=QV42-R7QZ-1206C00412-000023817-07"});
    // A serial group of the wrong length is refused with the page's message; the field shows
    // the camera's identity again.
    EXPECT_EQ(Set({"CAMERA_ID.3=1234"}, 2), "CAMERA_ID.3=000023817\n");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CliFamilyTest, OvrinaX4CoefficientsBetweenFileAndCamera)
{
    Start("ovrina-x4", "ovrina_x4.xml");
    const fs::path sent = folder / "sent.txt";
    {
        std::ofstream file(sent, std::ios::binary);
        // 25 lines of pixel, first coefficient (1000 + pixel) and second coefficient; pixel 3's
        // second coefficient is 900, above the 8-bit range.
        for (int pixel = 1; pixel <= 25; ++pixel)
            file << pixel << "\t" << 1000 + pixel << "\t" << (pixel == 3 ? 900 : pixel) << "\r\n";
    }
    CoefficientOptions options {.read = false, .file = sent.string(), .pixels = 25};
    camera->ClearCommands();
    EXPECT_EQ(RunCoefficients(*session, options), 0);
    const std::vector<std::string> commands = Sent();
    // 25 pixels go out as six commands: the fifth starts at pixel 21 with 5 values, and the second
    // carries the second column from pixel 1, where 900 became 255.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_TRUE(commands[4].starts_with("wpr=21 5 1021 ")) << commands[4];
    EXPECT_TRUE(commands[1].starts_with("wfp=1 10 1 2 255 4 ")) << "900 clamped to 8 bits";

    // Read back into a file of the same layout.
    const fs::path read = folder / "read.txt";
    options = {.read = true, .file = read.string(), .pixels = 25};
    EXPECT_EQ(RunCoefficients(*session, options), 0);
    const std::string text = ReadAll(read);
    // Read-back lines right-align the two coefficients and end in CR LF; pixel 3 shows the clamped
    // 255.
    EXPECT_TRUE(text.starts_with("1\t 1001\t    1\r\n2\t 1002\t    2\r\n3\t 1003\t  255\r\n"))
        << text;
    EXPECT_NE(text.find("25\t 1025\t   25\r\n"), std::string::npos);

    // A file shorter than the line is refused before anything is sent.
    options = {.read = false, .file = sent.string(), .pixels = 30};
    camera->ClearCommands();
    EXPECT_EQ(RunCoefficients(*session, options), 2);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CliTest, CoefficientsVerbReadsTheSensorWidthFromTheCamera)
{
    fs::copy_file(fs::path(CAMVOY_SOURCE_DIR) / "config" / "ovrina_x4.xml",
        folder / "Config" / "ovrina_x4.xml");
    camsim::SimulatedCamera camera("ovrina-x4");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    const Result result = Run(On(camera, {"--quiet", "coefficients", "read", "all.txt"}));
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string text = ReadAll(folder / "all.txt");
    EXPECT_NE(text.find("\n2048\t    0\t    0\r\n"), std::string::npos);
    // Without --pixels, the width comes from the camera: 2048 lines, the last one numbered 2048.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2048);
}

TEST_F(CliTest, CoefficientsBuiltFromRawFilesAsThePageBuildsThem)
{
    fs::copy_file(fs::path(CAMVOY_SOURCE_DIR) / "config" / "ovrina_x4.xml",
        folder / "Config" / "ovrina_x4.xml");
    camsim::SimulatedCamera camera("ovrina-x4");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // Two images of 2048 12-bit pixels each: a flat dark level, a light level falling off
    // towards the right.
    for (const auto &[name, level, slope] :
        {std::tuple {"dark.raw", 50, 0}, {"light.raw", 3000, 1}}) {
        std::ofstream raw(folder / name, std::ios::binary);
        for (int image = 0; image < 2; ++image)
            for (int x = 0; x < 2048; ++x) {
                // Worked: the light level runs from 3000 at x = 0 down to 3000 - 2047 / 2 = 1977
                // at x = 2047 (integer division); the dark level stays 50.
                const int value = level - slope * x / 2;
                // Each 12-bit value is written as two bytes, low byte first.
                raw.put(static_cast<char>(value & 0xFF)).put(static_cast<char>(value >> 8));
            }
    }
    const Result result = Run(On(camera,
        {"--quiet", "coefficients", "build", "flat.txt", "--dark", (folder / "dark.raw").string(),
            "--light", (folder / "light.raw").string()}));
    EXPECT_EQ(result.status, 0) << result.err;
    // Response is light minus dark: at most 3000 - 50 = 2950 and at least 1977 - 50 = 1927.
    EXPECT_NE(
        result.out.find("Coeff A (response): max 2950, average 2438, min 1927"), std::string::npos)
        << result.out;
    const std::string text = ReadAll(folder / "flat.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2048);
    // The brightest pixel needs no more than the unity gain the camera adds itself.
    EXPECT_TRUE(text.starts_with("1\t    0\t   50\r\n")) << text.substr(0, 40);

    // Without raw files there is nothing to build.
    EXPECT_EQ(Run(On(camera, {"--quiet", "coefficients", "build", "none.txt"})).status, 2);
}

TEST_F(CliFamilyTest, OvrinaSx2Camera)
{
    Start("ovrina-sx2", "ovrina_sx2_interpolated.xml");
    EXPECT_EQ(Get(),
        "PATTERN=0\n"
        "FRAME_RATE=20 MHz\n"
        "OUTPUT_NUMBER=RGB, 3 x 8 bits\n"
        "OUTPUT_FORMAT=1 tap\n"
        "SPECIAL_MODE=Normal\n"
        "GAIN=64\n"
        "CONT_EXP_GAIN=256\n"
        "CONT_EXP_OFFSET=0\n"
        "CHANNEL_GAINS.1=128\n"
        "CHANNEL_GAINS.2=128\n"
        "CHANNEL_OFFSETS.1=16\n"
        "CHANNEL_OFFSETS.2=16\n"
        "TIMING_MODE=Free run\n"
        "INTEG_TIME=100 µs\n"
        "COLOR_MATRIX.1=0\n"
        "COLOR_MATRIX.2=1024\n"
        "COLOR_MATRIX.3=0\n"
        "COLOR_MATRIX.4=0\n"
        "COLOR_MATRIX.5=0\n"
        "COLOR_MATRIX.6=1024\n"
        "COLOR_MATRIX.7=0\n"
        "COLOR_MATRIX.8=0\n"
        "COLOR_MATRIX.9=0\n"
        "COLOR_MATRIX.10=1024\n"
        "COLOR_GAINS.1=256\n"
        "COLOR_GAINS.2=256\n"
        "COLOR_GAINS.3=256\n");

    // The matrix elements wait for the matrix to be switched on (the first control).
    Set({"COLOR_MATRIX.3=-100"}, 2);
    EXPECT_TRUE(Sent().empty());
    // Once the matrix is on, elements go out in the same set; 9000 is clamped to 4096.
    EXPECT_EQ(Set({"COLOR_MATRIX.1=1", "COLOR_MATRIX.3=-100", "COLOR_MATRIX.4=9000"}),
        "COLOR_MATRIX.1=1\nCOLOR_MATRIX.3=-100\nCOLOR_MATRIX.4=4096\n");
    EXPECT_EQ(Sent(), (std::vector<std::string> {"N=1", "CRG=-100", "CRB=4096"}));
    // Items are chosen by text ("40 MHz" goes out as "H=2"), and integration time is typed in µs.
    EXPECT_EQ(Set({"PATTERN=2", "FRAME_RATE=40 MHz", "COLOR_GAINS.3=300", "INTEG_TIME=250",
                  "CONT_EXP_OFFSET=-7"}),
        "PATTERN=2\nFRAME_RATE=40 MHz\nCOLOR_GAINS.3=300\nINTEG_TIME=250 µs\n"
        "CONT_EXP_OFFSET=-7\n");
    EXPECT_EQ(Sent(), (std::vector<std::string> {"T=2", "H=2", "L=300", "I=250", "Q=-7"}));
}

TEST_F(CliTest, CalibrateRunsTheCamerasCalibrationToItsEnd)
{
    fs::copy_file(fs::path(CAMVOY_SOURCE_DIR) / "config" / "ovrina_sx2_interpolated.xml",
        folder / "Config" / "ovrina_sx2_interpolated.xml");
    camsim::SimulatedCamera camera("ovrina-sx2");
    ASSERT_TRUE(camera.Running()) << camera.Error();
    // The calibration runs to its end; --quiet leaves only the progress lines on stdout.
    const Result result = Run(On(camera, {"--quiet", "calibrate", "wb"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "  Computing White balance : \n  Working...\n"
        "  Computing White balance : \n  Calibration completed successfully\n");
    const std::vector<std::string> commands = camera.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "!=7"), commands.end());
    // The last command reads the colour gains after the calibration ends.
    EXPECT_EQ(camera.Commands().back(), "!=3") << "the new colour gains are read";
    // "dark" is not among the allowed kinds, so the run stops at parsing with 64.
    EXPECT_EQ(Run(On(camera, {"calibrate", "dark"})).status, 64);

    // Ctrl-C while the camera works asks it to stop.
    camera.ClearCommands();
    // timeout sends SIGINT after 0.7 s, and --preserve-status passes on the program's own exit
    // status instead of timeout's.
    std::string command = "cd " + Quote(folder.string())
        + " && timeout --preserve-status -s INT 0.7 " + Quote(CAMVOY_CLI);
    for (const std::string &arg : On(camera, {"--quiet", "calibrate", "fpn"}))
        command += " " + Quote(arg);
    const int raw = std::system((command + " >stdout 2>stderr").c_str());
    // Stopped by the user, the verb exits 2, prints "Cancelled by user" and sends "!=9" to the
    // camera.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_NE(ReadAll(folder / "stdout").find("Cancelled by user"), std::string::npos)
        << ReadAll(folder / "stdout");
    const std::vector<std::string> stopped = camera.Commands();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), "!=9"), stopped.end());
}

TEST_F(CliFamilyTest, DorvikCamera)
{
    // No description file is copied, so the session is built here instead of with Start.
    camera = std::make_unique<camsim::SimulatedCamera>("dorvik");
    ASSERT_TRUE(camera->Running()) << camera->Error();
    RunOptions options;
    options.settingsFile = settings;
    options.port = camera->DevicePath().substr(5);
    session = std::make_unique<CliSession>(host, options, folder / "Config");

    EXPECT_EQ(Get(),
        "RED_SOURCE=Normal\nGREEN_SOURCE=Normal\nBLUE_SOURCE=Normal\nMODE=0\nPRNU=0\n"
        "DATA_OUTPUT=Output 0\n"
        "RED_GAIN=512\nRED_GAIN_EVEN_DIFF=0\nGREEN_GAIN=512\nGREEN_GAIN_EVEN_DIFF=0\n"
        "BLUE_GAIN=512\nBLUE_GAIN_EVEN_DIFF=0\nCOMMON_GAIN=512\nRED_DIGITAL_GAIN=1\n"
        "GREEN_DIGITAL_GAIN=1\nBLUE_DIGITAL_GAIN=1\n"
        "RED_OFFSET=0\nGREEN_OFFSET=0\nBLUE_OFFSET=0\n"
        "INPUT_MODE=0\nRED_INTEGRATION=Controlled\nGREEN_INTEGRATION=Controlled\n"
        "BLUE_INTEGRATION=Controlled\n"
        "SHIFTER_REG=2048\nRED_PREAMP=32\nRED_PREAMP_EVEN_DIFF=0\nGREEN_PREAMP=32\n"
        "GREEN_PREAMP_EVEN_DIFF=0\nBLUE_PREAMP=32\nBLUE_PREAMP_EVEN_DIFF=0\nRED_DARK=16\n"
        "RED_DARK_EVEN_DIFF=0\nGREEN_DARK=16\nGREEN_DARK_EVEN_DIFF=0\nBLUE_DARK=16\n"
        "BLUE_DARK_EVEN_DIFF=0\n");

    // The same commands as the pages send; values read back from the camera afterwards.
    EXPECT_EQ(Set({"red_offset=1023", "SHIFTER_REG=128", "GREEN_DIGITAL_GAIN=8", "PRNU=1",
                  "BLUE_SOURCE=white", "red_gain=1000", "RED_GAIN_EVEN_DIFF=100"}),
        "RED_OFFSET=1023\nSHIFTER_REG=128\nGREEN_DIGITAL_GAIN=8\nPRNU=1\nBLUE_SOURCE=White\n"
        "RED_GAIN=923\nRED_GAIN_EVEN_DIFF=100\n");
    const std::vector<std::string> sent = camera->Commands();
    // Each of these two-byte commands must be among those sent; a failure prints the first byte in
    // hex.
    for (const char *command : {"\xDF\xFF", "\xE0\x03", "\xD1\x07", "\xCE\x03", "\xD0\x04",
             "\xD2\x0C", "\xC0\xE6", "\xC1\xFF"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), command), sent.end())
            << std::hex << int(static_cast<uint8_t>(command[0]));

    // Refused: no such position, not a power of two, no such control; nothing sent.
    for (const char *assignment : {"SHIFTER_REG=100", "RED_DIGITAL_GAIN=3", "GAIN=1"}) {
        Set({assignment}, 2);
        // Camera->Commands is used unfiltered here: after each refused assignment, exactly the one
        // command shown and nothing else has reached the camera.
        EXPECT_EQ(camera->Commands(), std::vector<std::string> {"\xBD\xBD"}) << assignment;
    }
}

// The PYRAL driver through the register terminal: register lines, and get and set of the
// pages' controls, each change written as the page writes it.
TEST_F(CliFamilyTest, PyralCamera)
{
    Start("pyral", "pyral.xml");
    // Connecting explicitly makes a failure stop the test with the host's last message, and
    // RunLine below needs the session connected.
    ASSERT_TRUE(session->Connect()) << (host.Shown().empty() ? "" : host.Shown().back());
    const std::string all = Get();
    for (const char *line :
        {"PATTERN=0\n", "OUTPUT_FORMAT=8 bits\n", "SHUTTER_TIME=1000 \xC2\xB5s\n",
            "ANALOG_GAIN=16 dB\n", "TIMING_MODE=Free run\n", "ENABLE_LOOK_UP_TABLE=1\n",
            "ROI_SIZE_X=2048\n", "ENABLE_NUMERIC_GAIN=0\n", "HOT_PIXEL_DETECTION=4000\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << all;

    EXPECT_EQ(Set({"SHUTTER_TIME=500", "PATTERN=2", "ENABLE_NUMERIC_GAIN=1"}),
        "SHUTTER_TIME=500 \xC2\xB5s\nPATTERN=2\nENABLE_NUMERIC_GAIN=1\n");
    bool failed = true;
    std::string read;
    // RunLine returns the printed lines and sets failed; the value written by the set above must
    // be read back from the register.
    for (const PrintedLine &line : session->RunLine("r SHUTTER_TIME", failed))
        read += line.text + "\n";
    EXPECT_FALSE(failed);
    EXPECT_NE(read.find("500"), std::string::npos) << read;
    std::string field;
    for (const PrintedLine &line : session->RunLine("r CORRECTIONS.FPN_MODE", failed))
        field += line.text + "\n";
    EXPECT_NE(field.find("3"), std::string::npos) << field;

    // The write is refused because that register is read-only, which the failed flag shows.
    session->RunLine("w 0040 1", failed);
    EXPECT_TRUE(failed) << "the identity is read-only";
    session->RunLine("w SHUTTER_TIME 800", failed);
    EXPECT_FALSE(failed);
    // A value written through the register terminal is what get shows afterwards.
    EXPECT_NE(Get({"SHUTTER_TIME"}).find("SHUTTER_TIME=800"), std::string::npos);
    EXPECT_EQ(Set({"PATTERN=4"}), "PATTERN=4\n");
    // The region editor keeps the region on the sensor: a new start cuts the size.
    EXPECT_EQ(Set({"ROI_X1=100", "BINING=2 x 2"}), "ROI_X1=100\nBINING=2 x 2\n");
    // Worked: with the sensor 2048 wide and the start moved to 100, the size is cut to 2048 - 100
    // = 1948.
    EXPECT_EQ(Get({"ROI_SIZE_X"}), "ROI_SIZE_X=1948\n");
    for (const PrintedLine &line : session->RunLine("r MODE.TEST_IMAGE", failed))
        field += line.text + "\n";
    EXPECT_NE(field.find("2"), std::string::npos) << field;
}

} // namespace
} // namespace camvoy::cli
