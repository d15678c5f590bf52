#include "camvoy/file_image.h"

#include "camvoy/errors.h"
#include "camvoy/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace camvoy::support {

uint32_t FileImage::Open(const std::string &path)
{
    Close();
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        return ErrorFromErrno(errno);
    struct stat info { };
    if (::fstat(file.Get(), &info) != 0)
        return ErrorFromErrno(errno);
    // A folder or device is not a description or package file.
    if (!S_ISREG(info.st_mode))
        return kErrorAccessDenied;
    const auto size = static_cast<size_t>(info.st_size);
    std::unique_ptr<uint8_t[]> data;
    if (size > 0) {
        data.reset(new (std::nothrow) uint8_t[size]);
        if (!data)
            return kErrorNotEnoughMemory;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(file.Get(), data.get() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ErrorFromErrno(errno);
        // Shortened by someone else since fstat: what was read is no longer the file.
        if (got == 0)
            return kErrorFileCorrupt;
        done += static_cast<size_t>(got);
    }
    data_ = std::move(data);
    size_ = size;
    open_ = true;
    return 0;
}

void FileImage::Close()
{
    data_.reset();
    size_ = 0;
    open_ = false;
}

} // namespace camvoy::support
