// Permission tests run as the superuser too (CI runs as root), whom file modes do not bind:
// there the test's body runs in a child process that has given up root for an unprivileged
// user. As an ordinary user the body runs in place.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace camvoy::testing {

// The user the child becomes (the traditional "nobody").
inline constexpr uid_t kUnprivilegedId = 65534;

// Gives a file or folder to the unprivileged user, so that it may use what the test made
// for it (a no-op as an ordinary user).
inline void GiveToUnprivileged(const std::filesystem::path &path)
{
    if (geteuid() == 0)
        (void)::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId);
}

// Runs `body` without privileges; it returns true when its checks held. Its messages go to
// standard error, since a child's test failures cannot reach the parent's report.
inline ::testing::AssertionResult RunUnprivileged(const std::function<bool()> &body)
{
    if (geteuid() != 0)
        return body() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    const pid_t child = fork();
    if (child < 0)
        return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0
            || setuid(kUnprivilegedId) != 0)
            _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "lost the child";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return ::testing::AssertionSuccess();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return ::testing::AssertionFailure() << "could not give up root";
    return ::testing::AssertionFailure()
        << "the unprivileged checks failed (status " << status << ")";
}

} // namespace camvoy::testing
