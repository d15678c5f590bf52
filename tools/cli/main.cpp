// camvoy-cli: the camera session without a window, for scripts, production lines and remote
// machines. See `camvoy-cli --help` and the README.
#include "cli_session.h"
#include "console_host.h"
#include "verbs.h"

#include "session/settings/working_directory.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

namespace {

using namespace camvoy::cli;

// Printed by --help; the tests check these statuses: 1 for no connection, 2 for a refused line or
// control, 64 for usage errors.
constexpr const char *kDescription
    = "Connects to a camera over the port of Camvoy's settings (or --port) and runs one verb.\n"
      "Exit status: 0 success, 1 no connection, 2 a line or control failed, 64 usage error.";

// An empty path stays empty so "not given" survives; any other path is made absolute here, before
// EnterWorkingDirectory is called, against the directory the program was started in.
std::filesystem::path Absolute(const std::string &path)
{
    return path.empty() ? std::filesystem::path() : std::filesystem::absolute(path);
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app {kDescription, "camvoy-cli"};
    app.set_version_flag("--version", std::string("camvoy-cli ") + CAMVOY_VERSION);
    // Exactly one verb: a run with none is a parse error and exits 64.
    app.require_subcommand(1);

    GlobalOptions global;
    std::string settingsFile;
    std::string port;
    // 0 means no --baud was given; PositiveNumber rejects 0 on the command line, so this sentinel
    // cannot clash with a typed rate.
    uint32_t baud = 0;
    bool yes = false;
    bool no = false;
    app.add_option("--port", port, "port name as Camvoy keeps it, e.g. ttyUSB0 or pts/3");
    app.add_option("--baud", baud, "baud rate for this run")->check(CLI::PositiveNumber);
    app.add_option("--settings", settingsFile, "settings file to read (never written)");
    app.add_option("--trace", global.traceFile,
        "write every byte sent and received to FILE (time, direction, hex, text)");
    app.add_flag("--quiet", global.quiet, "print no messages, only results");
    auto *yesFlag = app.add_flag("--yes", yes, "answer Yes to every question");
    // excludes makes --yes together with --no a parse error, so that run exits 64.
    app.add_flag("--no", no, "answer No to every question")->excludes(yesFlag);

    auto *info = app.add_subcommand("info", "connect and print the camera information");
    info->add_flag("--json", global.json, "one JSON object");
    std::vector<std::string> lines;
    auto *send = app.add_subcommand("send", "connect and run terminal lines ('-': read stdin)");
    // required makes "send" with no line a usage error; a "-" among the lines reads further lines
    // from stdin.
    send->add_option("LINE", lines, "a terminal line")->required();
    auto *ports = app.add_subcommand("ports", "list the ports the port dialog lists");
    auto *diagnose
        = app.add_subcommand("diagnose", "find out why (or at which rate) a camera answers");
    std::vector<std::string> names;
    auto *get = app.add_subcommand("get", "connect and print the family's controls");
    get->add_option("NAME", names,
        "description keywords, KEYWORD.n when several share one, or the names of a family "
        "with fixed pages (all when none)");
    std::vector<std::string> assignments;
    auto *set = app.add_subcommand("set", "connect and change controls as the pages do");
    set->add_option("NAME=VALUE", assignments,
           "a value in its unit, a list item's text or value, a radio value, a slider's label")
        ->required();

    // One options object serves read, send and build; in read and send, FILE and --pixels bind to
    // the same fields, and which subcommand ran is copied in after parsing.
    CoefficientOptions coefficients;
    auto *coefficientVerb = app.add_subcommand(
        "coefficients", "correction coefficients between the camera and a text file");
    // "coefficients" alone is a usage error: one of its three subcommands must follow.
    coefficientVerb->require_subcommand(1);
    auto *readCoefficients
        = coefficientVerb->add_subcommand("read", "read them from the camera into FILE");
    auto *sendCoefficients
        = coefficientVerb->add_subcommand("send", "send the coefficients of FILE to the camera");
    for (CLI::App *verb : {readCoefficients, sendCoefficients}) {
        verb->add_option("FILE", coefficients.file, "coefficient text file")->required();
        verb->add_option("--pixels", coefficients.pixels,
            "pixels per line (default: the sensor width the camera gives)");
    }
    auto *buildCoefficients = coefficientVerb->add_subcommand(
        "build", "build them from raw image files as the manual calibration page does, into FILE");
    buildCoefficients->add_option("FILE", coefficients.file, "coefficient text file")->required();
    buildCoefficients->add_option("--dark", coefficients.dark, "raw file of dark images");
    buildCoefficients->add_option("--light", coefficients.light, "raw file of light images");
    buildCoefficients->add_option("--bits", coefficients.bits, "bits per component (default 12)")
        ->check(CLI::IsMember({8, 10, 12, 16}));
    buildCoefficients->add_option(
        "--header", coefficients.headerSize, "bytes before the first image (default 0)");

    std::string calibrationKind;
    auto *calibrate = app.add_subcommand(
        "calibrate", "run a calibration in the camera and wait for its end (Ctrl-C stops it)");
    // IsMember turns any other kind, such as "dark", into a usage error before any connection is
    // tried.
    calibrate->add_option("KIND", calibrationKind, "wb (white balance), fpn or prnu")
        ->required()
        ->check(CLI::IsMember({"wb", "fpn", "prnu"}));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // app.exit prints the message or the help text; help and --version come back as 0 and stay
        // 0, while every other parse error becomes 64 whatever status CLI11 chose.
        const int status = app.exit(error);
        return status == 0 ? 0 : kExitUsage;
    }

    RunOptions run;
    run.settingsFile = Absolute(settingsFile);
    // Only options actually given are copied, so the port and the rate from the settings file
    // apply otherwise.
    if (!port.empty())
        run.port = port;
    if (baud != 0)
        run.baud = baud;
    global.traceFile = Absolute(global.traceFile).string();

    std::error_code error;
    const std::filesystem::path workingDirectory = camvoy::session::EnterWorkingDirectory(error);
    // A failure to enter the working folder is only reported, and not even that under --quiet; the
    // run goes on.
    if (error && !global.quiet)
        std::fprintf(stderr, "camvoy-cli: working folder: %s\n", error.message().c_str());

    ConsoleHost host(yes ? ConsoleHost::Answer::Yes
            : no         ? ConsoleHost::Answer::No
                         : ConsoleHost::Answer::Default,
        global.quiet);
    // The description catalogue is the "Config" folder under the working directory.
    CliSession session(host, run, workingDirectory / "Config");
    // The trace file is opened before any verb runs; if it cannot be written, the run stops with
    // 64 before connecting.
    Tracing tracing(global.traceFile);
    if (!tracing.Ok()) {
        std::fprintf(
            stderr, "camvoy-cli: cannot write the trace file %s\n", global.traceFile.c_str());
        return kExitUsage;
    }

    // Exactly one verb was parsed, so the chain can end at set, the only verb not tested before
    // it.
    if (*info)
        return RunInfo(session, global);
    if (*send)
        return RunSend(session, lines);
    if (*ports)
        return RunPorts(session);
    if (*diagnose)
        return RunDiagnose(session, global);
    if (*get)
        return RunGet(session, names);
    if (*calibrate)
        return RunCalibrate(session, calibrationKind);
    if (*coefficientVerb) {
        // Both stay false for "send", the third coefficient subcommand.
        coefficients.read = static_cast<bool>(*readCoefficients);
        coefficients.build = static_cast<bool>(*buildCoefficients);
        return RunCoefficients(session, coefficients);
    }
    return RunSet(session, assignments);
}
