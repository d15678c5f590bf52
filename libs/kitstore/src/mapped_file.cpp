/*
 * Opens a file read-only, checks that it is a regular file and maps its whole content privately
 * into memory. The destructor unmaps and closes whatever Open obtained, including a descriptor
 * left open by a later failing step.
 */
#include "mapped_file.h"

#include "camvoy/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camvoy::kitstore {

using support::ErrorFromErrno;

MappedFile::~MappedFile()
{
    if (data_ != nullptr)
        munmap(data_, size_);
    if (fd_ >= 0)
        close(fd_);
}

uint32_t MappedFile::Open(const std::string &path)
{
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return ErrorFromErrno(errno);
    struct stat info { };
    if (fstat(fd_, &info) != 0)
        return ErrorFromErrno(errno);
    // A directory or device is not a package or a component image.
    if (!S_ISREG(info.st_mode))
        return support::kErrorAccessDenied;
    size_ = static_cast<size_t>(info.st_size);
    // mmap does not accept a zero length, so an empty file keeps `data_` null.
    if (size_ == 0)
        return 0;
    void *mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) {
        // `size_` is reset so Size() reports 0 alongside a null Data().
        size_ = 0;
        return ErrorFromErrno(errno);
    }
    data_ = static_cast<uint8_t *>(mapped);
    return 0;
}

} // namespace camvoy::kitstore
