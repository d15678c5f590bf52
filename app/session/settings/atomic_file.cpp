#include "session/settings/atomic_file.h"

#include "camvoy/atomic_file.h"
#include "camvoy/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace camvoy::session {
namespace {

// A settings file is a few kilobytes; anything far larger is not one, and must not exhaust
// memory (a link to a device, say).
constexpr size_t kMaxReadSize = 4 << 20;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path &file, std::error_code &error)
{
    error.clear();
    const support::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        error = LastError();
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error = LastError();
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(count));
        if (content.size() > kMaxReadSize) {
            error = std::make_error_code(std::errc::file_too_large);
            return std::nullopt;
        }
    }
    return content;
}

bool WriteFileAtomically(
    const std::filesystem::path &target, std::string_view content, std::error_code &error)
{
    error.clear();
    const std::filesystem::path folder = target.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return false;
        }
    }
    // The writer keeps a symbolic link (a settings file kept elsewhere stays there) and the
    // replaced file's permissions; a new settings file stays private.
    support::AtomicFile file;
    int failure = file.Create(target.string());
    if (failure == 0) {
        failure = file.WriteAt(0, content.data(), content.size());
    }
    if (failure == 0) {
        failure = file.Finish(0600);
    }
    if (failure == 0) {
        failure = file.Replace();
    }
    if (failure != 0) {
        file.Discard();
        error = std::error_code(failure, std::generic_category());
        return false;
    }
    return true;
}

} // namespace camvoy::session
