/*
 * Maps a whole file read-only with mmap. Open first closes any earlier mapping, then opens the
 * file, requires a regular file and maps it. The Descriptor guard closes the descriptor on every
 * return while the mapping stays. Close unmaps and resets every field, so calling it again does
 * nothing. Moves hand the mapping over and leave the source empty and closed.
 */
#include "description/mapped_file.h"

#include "camvoy/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace camvoy::description {
namespace {

// Closes the descriptor on every path out of Open; the mapping outlives it.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

MappedFile::MappedFile(MappedFile &&other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , open_(std::exchange(other.open_, false))
{
}

MappedFile &MappedFile::operator=(MappedFile &&other) noexcept
{
    if (this != &other) {
        // The self-move check keeps Close from unmapping the very mapping about to be taken.
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

uint32_t MappedFile::Open(const std::string &path)
{
    Close();
    Descriptor file {::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return support::ErrorFromErrno(errno);
    struct stat info { };
    if (::fstat(file.fd, &info) != 0)
        return support::ErrorFromErrno(errno);
    // A folder cannot be opened as a file: access denied, as the system reports it there.
    if (!S_ISREG(info.st_mode))
        return support::kErrorAccessDenied;
    size_t size = static_cast<size_t>(info.st_size);
    // mmap rejects a length of zero, so an empty file is not mapped. data_ stays null and size_ 0,
    // yet the file still counts as open and Text gives an empty view.
    if (size > 0) {
        void *data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
        if (data == MAP_FAILED)
            return support::ErrorFromErrno(errno);
        data_ = data;
    }
    size_ = size;
    open_ = true;
    return 0;
}

void MappedFile::Close()
{
    if (data_)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

} // namespace camvoy::description
