// camvoy-camsim as the demo starts it: device path first, a stable link, control commands on
// standard input, end of input to stop.

#include "host_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// `environ` is handed to posix_spawn so the child runs with the test's own environment.
extern char **environ;

namespace camsim {
namespace {

using testing::HostPort;

// Runs the built simulator as a child with standard input and output on pipes. The destructor
// closes input before waiting, so a child that stops at end of input is reaped rather than left
// waiting.
class Program {
public:
    explicit Program(std::vector<std::string> arguments)
    {
        // `input` carries the test's writes to the child's standard input; `output` carries the
        // child's standard output back to ReadLine.
        int input[2];
        int output[2];
        // O_CLOEXEC keeps the parent's ends out of the child, while the dup2 actions still give
        // the child descriptors 0 and 1, because dup2 clears close-on-exec on its target. If
        // either pipe fails, the object keeps -1 everywhere.
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The program path becomes argv[0], so callers pass only options. `argv` points into
        // `arguments`, which therefore must not change until posix_spawn has returned.
        arguments.insert(arguments.begin(), CAMSIM_PROGRAM);
        std::vector<char *> argv;
        for (auto &argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        // A failed spawn leaves pid_ at -1, so the destructor does not wait.
        if (posix_spawn(&pid_, CAMSIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must close its copies of the child's ends. Otherwise the child never sees end
        // of input, and ReadLine never sees end of file when the child exits.
        close(input[0]);
        close(output[1]);
        stdin_ = input[1];
        stdout_ = output[0];
    }
    ~Program()
    {
        CloseInput();
        if (pid_ > 0) {
            Wait();
        }
        close(stdout_);
    }

    void Write(const std::string &text) { (void)!write(stdin_, text.data(), text.size()); }
    // Closing the write end is how the tests ask the program to stop. Resetting stdin_ to -1 makes
    // the destructor's later call do nothing.
    void CloseInput()
    {
        if (stdin_ >= 0) {
            close(stdin_);
            stdin_ = -1;
        }
    }

    // The next line of standard output; empty after 5 s without one.
    std::string ReadLine()
    {
        while (true) {
            // Lines come out of buffered_ first, so bytes read past a newline are kept for the
            // next call. The newline itself is dropped.
            const auto end = buffered_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            pollfd entry {stdout_, POLLIN, 0};
            char chunk[512];
            // A timeout or a poll error gives an empty line, which then fails the comparison, so a
            // stalled child fails the test instead of hanging it.
            if (poll(&entry, 1, 5000) <= 0) {
                return {};
            }
            const ssize_t count = read(stdout_, chunk, sizeof chunk);
            // End of file, for example after the child exits, also gives an empty line. A trailing
            // partial line without a newline is never returned.
            if (count <= 0) {
                return {};
            }
            buffered_.append(chunk, static_cast<size_t>(count));
        }
    }

    // Blocks until the child ends and clears pid_, so the destructor does not wait a second time.
    // It returns the exit code for a normal exit and -1 when the child died by a signal.
    int Wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    std::string buffered_;
};

TEST(Program, ServesACameraUntilItsInputEnds)
{
    // The process id in the folder name keeps parallel runs from sharing one link.
    const auto folder
        = std::filesystem::temp_directory_path() / ("camsim-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto link = folder / "camera";
    Program program({"--profile", "selkana", "--link", link.string()});
    // The first output line is the pseudo-terminal path, and the --link symlink must resolve to
    // exactly that path.
    const std::string device = program.ReadLine();
    ASSERT_TRUE(device.starts_with("/dev/pts/")) << device;
    EXPECT_EQ(std::filesystem::read_symlink(link), device);

    {
        HostPort host(link.string());
        ASSERT_TRUE(host.IsOpen());
        EXPECT_EQ(host.Ask("!=0"), "SK1M30-BW-0412\r>OK\r");
        // The armed fault changes only the next reply's status, from OK to 34.
        program.Write("fault status 34\n");
        EXPECT_EQ(program.ReadLine(), "fault armed");
        EXPECT_EQ(host.Ask("!=0"), "SK1M30-BW-0412\r>34\r");
        // The command log lists both "!=0" requests, including the one whose reply carried the
        // fault.
        program.Write("commands\n");
        EXPECT_EQ(program.ReadLine(), "!=0");
        EXPECT_EQ(program.ReadLine(), "!=0");
        EXPECT_EQ(program.ReadLine(), "end of commands");
        program.Write("bogus\n");
        EXPECT_TRUE(program.ReadLine().starts_with("error: "));
        program.Write("status\n");
        EXPECT_EQ(program.ReadLine(),
            "camera 9600 8N1, host 9600 8N1, realistic timing off, 0 bytes lost");
    }

    // After end of input the program must exit with 0 and remove its link.
    program.CloseInput();
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)))
        << "the link goes with the camera";
    std::filesystem::remove_all(folder);
}

TEST(Program, ServesTheRegisterCamera)
{
    Program program({"--profile", "pyral"});
    const std::string device = program.ReadLine();
    ASSERT_TRUE(device.starts_with("/dev/pts/")) << device;
    // Without --link, the host opens the printed device path directly.
    HostPort host(device);
    ASSERT_TRUE(host.IsOpen());
    // Read one byte at address 0; the camera holds 1 there.
    const std::string request("\x5A\x07\x00\x02\x00\x00\x00\x00\x01\x00\x03\xA5", 12);
    host.Send(request);
    EXPECT_EQ(host.ReadReply(200), std::string("\x5A\x02\x00\x00\x01\x01\xA5", 7));
    program.Write("fault bad-start\n");
    EXPECT_EQ(program.ReadLine(), "fault armed");
    host.Send(request);
    // With bad-start armed, only the first byte of the reply changes, to 0; the rest matches the
    // good reply above.
    EXPECT_EQ(host.ReadReply(200), std::string("\x00\x02\x00\x00\x01\x01\xA5", 7));
    program.Write("commands\n");
    // In the log, bytes outside printable text appear as \xNN escapes, while the start byte
    // appears as a printable character.
    const std::string logged = "Z\\x07\\x00\\x02\\x00\\x00\\x00\\x00\\x01\\x00\\x03\\xA5";
    EXPECT_EQ(program.ReadLine(), logged);
    EXPECT_EQ(program.ReadLine(), logged);
    EXPECT_EQ(program.ReadLine(), "end of commands");
    // "quit" stops the program while its input is still open.
    program.Write("quit\n");
    EXPECT_EQ(program.Wait(), 0);
}

TEST(Program, QuitsOnRequestAndRefusesUnknownProfiles)
{
    {
        Program program({});
        EXPECT_TRUE(program.ReadLine().starts_with("/dev/pts/"));
        program.Write("quit\n");
        EXPECT_EQ(program.Wait(), 0);
    }
    Program program({"--profile", "no-such-camera"});
    // An unknown profile prints no device line, so ReadLine gives empty, and the exit status is 1.
    EXPECT_EQ(program.ReadLine(), "");
    EXPECT_EQ(program.Wait(), 1);
}

} // namespace
} // namespace camsim
