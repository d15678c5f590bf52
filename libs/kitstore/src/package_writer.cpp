#include "package_writer.h"

#include "camvoy/errors.h"
#include "package_format.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camvoy::kitstore {

using support::ErrorFromErrno;

namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The process's file-creation mask, read without changing it (umask() would, for every
// thread).
mode_t CurrentUmask()
{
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

// A replaced package keeps its permissions; a new one gets the usual ones, not the private
// mode of a temporary file.
mode_t ModeFor(const std::string &targetPath)
{
    struct stat info { };
    if (stat(targetPath.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

} // namespace

PackageWriter::~PackageWriter()
{
    if (fd_ >= 0)
        close(fd_);
    if (!tempPath_.empty() && !finished_)
        unlink(tempPath_.c_str());
}

uint32_t PackageWriter::Create(const std::string &targetPath, uint64_t bodyOffset)
{
    targetPath_ = targetPath;
    std::string pattern = FolderOf(targetPath) + "/~UdtXXXXXX.tmp";
    fd_ = mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd_ < 0)
        return ErrorFromErrno(errno);
    tempPath_ = pattern;
    buffer_.reserve(kBufferSize);
    position_ = bufferStart_ = bodyOffset;
    return 0;
}

uint32_t PackageWriter::Write(const void *data, size_t length)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    check_ = XorAt(check_, position_, bytes, length);
    position_ += length;
    while (length > 0) {
        const size_t room = kBufferSize - buffer_.size();
        const size_t part = length < room ? length : room;
        buffer_.insert(buffer_.end(), bytes, bytes + part);
        bytes += part;
        length -= part;
        if (buffer_.size() == kBufferSize) {
            if (uint32_t status = Flush())
                return status;
        }
    }
    return 0;
}

uint32_t PackageWriter::WriteZeros(size_t length)
{
    static const uint8_t zeros[64] = {};
    while (length > 0) {
        const size_t part = length < sizeof zeros ? length : sizeof zeros;
        if (uint32_t status = Write(zeros, part))
            return status;
        length -= part;
    }
    return 0;
}

uint32_t PackageWriter::PadToWord()
{
    return WriteZeros(static_cast<size_t>(RoundUp4(position_) - position_));
}

uint32_t PackageWriter::WriteHead(std::vector<uint8_t> head, size_t checkOffset, uint32_t check)
{
    PutU32(head.data() + checkOffset, 0);
    const uint32_t whole = XorAt(check_, 0, head.data(), head.size());
    // The check word sits at a word boundary, so it enters the file's exclusive-or unshifted.
    PutU32(head.data() + checkOffset, whole ^ check);
    return WriteAt(0, head.data(), head.size());
}

uint32_t PackageWriter::Flush()
{
    const uint32_t status = WriteAt(bufferStart_, buffer_.data(), buffer_.size());
    bufferStart_ += buffer_.size();
    buffer_.clear();
    return status;
}

uint32_t PackageWriter::WriteAt(uint64_t offset, const uint8_t *data, size_t length)
{
    while (length > 0) {
        const ssize_t written = pwrite(fd_, data, length, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return ErrorFromErrno(errno);
        }
        data += written;
        length -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
    return 0;
}

uint32_t PackageWriter::Finish()
{
    if (uint32_t status = Flush())
        return status;
    if (fchmod(fd_, ModeFor(targetPath_)) != 0 || fsync(fd_) != 0)
        return ErrorFromErrno(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0)
        return ErrorFromErrno(errno);
    finished_ = true;
    return 0;
}

uint32_t PackageWriter::Replace()
{
    if (rename(tempPath_.c_str(), targetPath_.c_str()) != 0)
        return ErrorFromErrno(errno);
    // Best effort: make the new directory entry survive a power loss too.
    const int folder = open(FolderOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

} // namespace camvoy::kitstore
