// camvoy-camsim: serves one simulated camera on a pseudo-terminal. Prints the device path as
// its first line, then takes control commands on standard input until "quit" or its end.

#include "models/control.h"
#include "models/profiles.h"
#include "models/simulated_device.h"
#include "pty/pty_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With no options the "default" profile is served, with no link and without realistic timing.
struct Options {
    std::string profile = "default";
    std::string link;
    bool realisticTiming = false;
};

void Usage(FILE *out)
{
    std::fputs("usage: camvoy-camsim [--profile NAME|FILE] [--link PATH] [--realistic-timing]\n"
               "       camvoy-camsim --list-profiles\n"
               "Serves one simulated camera on a pseudo-terminal and prints its device path.\n"
               "Control commands on standard input (\"help\" lists them).\n",
        out);
}

// 0 to go on, otherwise the exit status + 1.
int ParseArguments(int argc, char **argv, Options *options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option that takes a value matches only when one follows, so "--profile" as the last
        // argument falls to the usage error.
        const bool hasValue = i + 1 < argc;
        if (argument == "--profile" && hasValue) {
            options->profile = argv[++i];
        } else if (argument == "--link" && hasValue) {
            options->link = argv[++i];
        } else if (argument == "--realistic-timing") {
            options->realisticTiming = true;
        } else if (argument == "--list-profiles") {
            for (const auto &name : camsim::ProfileNames()) {
                std::printf("%s\n", name.c_str());
            }
            // 1 means exit status 0 once main takes the offset off.
            return 1;
        } else if (argument == "--help" || argument == "-h") {
            Usage(stdout);
            return 1;
        } else {
            Usage(stderr);
            // 3 becomes exit status 2.
            return 3;
        }
    }
    return 0;
}

std::string Describe(const camsim::LineSettings &line)
{
    // For 9600 baud, 8 data bits, no parity and 1 stop bit the result is "9600 8N1".
    const char parity = line.parity == camsim::Parity::None ? 'N'
        : line.parity == camsim::Parity::Odd                ? 'O'
                                                            : 'E';
    return std::to_string(line.baud) + " " + std::to_string(line.dataBits) + parity
        + std::to_string(line.stopBits);
}

// A stable name for the device. Only a symbolic link is replaced, never another file.
bool MakeLink(const std::string &link, const std::string &target)
{
    // lstat examines the link itself, so a link that points nowhere is still seen and replaced.
    struct stat status { };
    if (lstat(link.c_str(), &status) == 0) {
        if (!S_ISLNK(status.st_mode)) {
            std::fprintf(
                stderr, "camvoy-camsim: %s exists and is no symbolic link\n", link.c_str());
            return false;
        }
        (void)unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::fprintf(
            stderr, "camvoy-camsim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void RemoveLink(const std::string &link, const std::string &target)
{
    char pointed[4096];
    // readlink adds no terminator, so its length builds the string.
    const ssize_t length = readlink(link.c_str(), pointed, sizeof pointed - 1);
    // The link is removed only while it still names this run's device, so a link that now names
    // something else stays.
    if (length > 0 && std::string(pointed, static_cast<size_t>(length)) == target) {
        (void)unlink(link.c_str());
    }
}

class Console {
public:
    Console(camsim::SimulatedDevice &device, camsim::PtyServer &server)
        : device_(device)
        , server_(server)
    {
    }

    // False once the operator asked to quit.
    bool Line(const std::string &line)
    {
        using Kind = camsim::ControlCommand::Kind;
        std::string error;
        const auto command = camsim::ParseControlCommand(line, &error);
        if (!command) {
            std::printf("error: %s\n", error.c_str());
            // A line that does not parse is reported and serving goes on.
            return Flush(true);
        }
        switch (command->kind) {
        case Kind::Nothing:
            break;
        case Kind::PowerCycle:
            device_.PowerCycle();
            std::printf("power-cycled\n");
            break;
        case Kind::InjectFault:
            device_.InjectFault(command->fault);
            std::printf("fault armed\n");
            break;
        case Kind::ClearFaults:
            device_.ClearFaults();
            std::printf("faults cleared\n");
            break;
        case Kind::ShowCommands:
            for (const auto &received : device_.Commands()) {
                std::printf("%s\n", camsim::Printable(received).c_str());
            }
            std::printf("end of commands\n");
            break;
        case Kind::ClearCommands:
            device_.ClearCommands();
            std::printf("commands cleared\n");
            break;
        case Kind::Status:
            std::printf("camera %s, host %s, realistic timing %s, %llu bytes lost\n",
                Describe(device_.CameraLine()).c_str(), Describe(server_.HostLine()).c_str(),
                device_.RealisticTiming() ? "on" : "off",
                static_cast<unsigned long long>(server_.DroppedBytes()));
            break;
        case Kind::Help:
            std::fputs(camsim::ControlHelp(), stdout);
            break;
        case Kind::Quit:
            return Flush(false);
        }
        return Flush(true);
    }

private:
    // Every reply is flushed at once, so a program reading through a pipe gets it without waiting
    // for the buffer to fill.
    static bool Flush(bool result)
    {
        std::fflush(stdout);
        return result;
    }

    camsim::SimulatedDevice &device_;
    camsim::PtyServer &server_;
};

// Reads control lines until quit, end of input or a stop signal.
void Serve(Console &console, int signals)
{
    // pending holds bytes after the last newline from one read to the next, since a read may end
    // inside a line or carry several.
    std::string pending;
    char buffer[1024];
    while (true) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A stop signal is handled before any input that is also waiting.
        if (fds[1].revents & POLLIN) {
            return;
        }
        // A hang-up or error also leads to read, whose 0 or failure then ends the loop.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            // At end of input, a last line with no newline is still carried out.
            if (count <= 0) {
                if (!pending.empty()) {
                    (void)console.Line(pending);
                }
                return;
            }
            pending.append(buffer, static_cast<size_t>(count));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!console.Line(line)) {
                    return;
                }
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (const int status = ParseArguments(argc, argv, &options)) {
        // Takes off the offset ParseArguments adds, so a listing or help exits 0 and a usage error
        // exits 2.
        return status - 1;
    }
    // Stop signals arrive through a descriptor, so the link is removed on every way out;
    // they are blocked before the serving thread starts so it never receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a reader that has gone then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    std::string error;
    auto model = camsim::LoadCamera(options.profile, &error);
    if (model == nullptr) {
        std::fprintf(stderr, "camvoy-camsim: %s\n", error.c_str());
        return 1;
    }
    camsim::SimulatedDevice device(std::move(model), options.realisticTiming);
    auto server = camsim::PtyServer::Start(device, &error);
    if (server == nullptr) {
        std::fprintf(stderr, "camvoy-camsim: %s\n", error.c_str());
        return 1;
    }
    if (!options.link.empty() && !MakeLink(options.link, server->DevicePath())) {
        return 1;
    }
    // The path is printed only once the link is in place, as the first line a caller reads.
    std::printf("%s\n", server->DevicePath().c_str());
    std::fflush(stdout);

    Console console(device, *server);
    Serve(console, signals);

    if (!options.link.empty()) {
        // Every way out of Serve comes here, the stop signals included, so the link does not
        // outlive the device.
        RemoveLink(options.link, server->DevicePath());
    }
    return 0;
}
