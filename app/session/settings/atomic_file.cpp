#include "session/settings/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Without this the rename itself may be lost in a power cut even though the data is safe.
void SyncFolder(const std::filesystem::path &folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path &file, std::error_code &error)
{
    error.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = LastError();
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error = LastError();
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(count));
        if (content.size() > kMaxReadSize) {
            error = std::make_error_code(std::errc::file_too_large);
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

bool WriteFileAtomically(
    const std::filesystem::path &target, std::string_view content, std::error_code &error)
{
    error.clear();
    // A settings file kept elsewhere through a symbolic link stays where it is: the new
    // content replaces the file the link names, and the link survives.
    std::error_code ignored;
    const std::filesystem::path file = std::filesystem::is_symlink(target, ignored)
        ? std::filesystem::weakly_canonical(target, ignored)
        : target;
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return false;
        }
    }
    std::string pattern = file.string() + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = LastError();
        return false;
    }
    // Keep the permissions of the file being replaced; a new one stays private (0600).
    struct stat old { };
    bool ok = (::stat(file.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0)
        && WriteAll(fd, content) && ::fsync(fd) == 0;
    if (!ok) {
        error = LastError();
    }
    if (::close(fd) != 0 && ok) {
        error = LastError();
        ok = false;
    }
    if (ok && ::rename(pattern.c_str(), file.c_str()) != 0) {
        error = LastError();
        ok = false;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        return false;
    }
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

} // namespace camvoy::session
