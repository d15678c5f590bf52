/*
 * Writes a file's new content beside it under a unique temporary name and puts it in place with
 * one rename, so the target holds either its old bytes or all of the new ones. Calls go Create,
 * any number of WriteAt, Finish, then Replace. Discard, or the destructor when Finish never
 * succeeded, removes the temporary. The descriptor fd_, the temporary path temp_, the resolved
 * target_ and finished_ are shared by these steps: finished_ is set only once the data is synced
 * and the descriptor closed, and Replace refuses to rename before that. A failed Replace leaves
 * the finished temporary until Discard.
 */
#include "camvoy/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace camvoy::support {
namespace {

// "a/b" gives "a", "/b" gives "/", a bare name gives ".", so the temporary is made in the target's
// own folder and the later rename stays within one file system.
std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a symbolic link names, so that the rename replaces it and the link survives.
std::string ResolveLink(const std::string &target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error))
        return target;
    // weakly_canonical follows the whole chain of links; on any error the link's own path is kept,
    // and the rename then replaces the link itself.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    return error ? target : resolved.string();
}

// The process's file-creation mask, read without changing it (umask() would, for every
// thread).
mode_t CurrentUmask()
{
    // 022 stays when /proc cannot be opened or has no Umask line.
    mode_t mask = 022;
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

// Without this the rename itself may be lost in a power cut even though the data is safe.
void SyncFolder(const std::string &folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        (void)::fsync(fd.Get());
}

} // namespace

AtomicFile::~AtomicFile()
{
    fd_.Reset();
    if (!finished_)
        Discard();
}

int AtomicFile::Create(const std::string &target, std::string_view tempName)
{
    Discard();
    finished_ = false;
    target_ = ResolveLink(target);
    std::string pattern = FolderOf(target_) + "/";
    if (tempName.empty())
        pattern += std::filesystem::path(target_).filename().string() + ".XXXXXX";
    else
        pattern += tempName;
    // The last "XXXXXX" is what mkostemps fills in, and anything after it is kept as a suffix.
    const size_t xs = pattern.rfind("XXXXXX");
    if (xs == std::string::npos)
        return EINVAL;
    // For "~UdtXXXXXX.tmp" the size is 14 and xs is 4, so 14 - 4 - 6 gives a suffix of 4, the
    // length of ".tmp".
    const int suffix = static_cast<int>(pattern.size() - xs - 6);
    fd_.Reset(::mkostemps(pattern.data(), suffix, O_CLOEXEC));
    if (!fd_)
        return errno;
    // temp_ is set only on success, so Discard never unlinks a name that was not created.
    temp_ = std::move(pattern);
    return 0;
}

int AtomicFile::WriteAt(uint64_t offset, const void *data, size_t length)
{
    if (!fd_)
        return EBADF;
    const auto *bytes = static_cast<const uint8_t *>(data);
    while (length > 0) {
        // pwrite at explicit offsets lets parts arrive in any order, and the loop carries on after
        // a short write.
        const ssize_t written = ::pwrite(fd_.Get(), bytes, length, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
    return 0;
}

int AtomicFile::Finish(mode_t newFileMode)
{
    if (!fd_)
        return EBADF;
    struct stat old { };
    // An existing regular file keeps its permission bits; otherwise the asked mode less the umask,
    // so 0666 under umask 027 gives 0640.
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)
        ? old.st_mode & 07777
        : newFileMode & ~CurrentUmask() & 07777;
    // The data reaches the disk before the rename points the target's name at it.
    if (::fchmod(fd_.Get(), mode) != 0 || ::fsync(fd_.Get()) != 0)
        return errno;
    if (const int error = fd_.Close())
        return error;
    finished_ = true;
    return 0;
}

int AtomicFile::Replace()
{
    if (!finished_)
        return EBADF;
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return errno;
    // Clearing temp_ keeps a later Discard from unlinking the file now under the target's name.
    temp_.clear();
    SyncFolder(FolderOf(target_));
    return 0;
}

void AtomicFile::Discard()
{
    fd_.Reset();
    if (!temp_.empty())
        (void)::unlink(temp_.c_str());
    temp_.clear();
}

} // namespace camvoy::support
