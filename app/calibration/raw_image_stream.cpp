#include "calibration/raw_image_stream.h"

#include "camvoy/errors.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camvoy::calibration {

namespace {

constexpr uint32_t kEndOfFile = 38;
constexpr uint32_t kOutOfMemory = 8;
// A batch is about this many bytes of each file: large enough that the two threads meet
// a few hundred times for a whole file rather than once an image, small enough to stay
// in the processor's caches.
constexpr uint64_t kBatchBytes = 512u << 10;

} // namespace

uint32_t RawImageFile::Open(
    const RawFileSelection &file, uint64_t imageBytes, uint32_t headerCode, uint32_t sizeCode)
{
    fd_ = support::UniqueFd(::open(file.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd_)
        return support::ErrorFromErrno(errno);
    struct stat status { };
    if (::fstat(fd_.Get(), &status) != 0)
        return support::ErrorFromErrno(errno);
    const auto size = static_cast<uint64_t>(status.st_size);
    if (size <= file.headerSize)
        return headerCode;
    images_ = ImageCount(size, file.headerSize, imageBytes);
    if (images_ < 1)
        return sizeCode;
    header_ = file.headerSize;
    imageBytes_ = imageBytes;
    return 0;
}

uint32_t RawImageFile::Read(uint64_t first, uint64_t count, uint8_t *into, uint64_t &whole) const
{
    whole = 0;
    const uint64_t begin = header_ + first * imageBytes_;
    const uint64_t total = count * imageBytes_;
    uint64_t done = 0;
    while (done < total) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(total - done, SSIZE_MAX));
        const ssize_t got
            = ::pread(fd_.Get(), into + done, chunk, static_cast<off_t>(begin + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = done / imageBytes_;
            return got == 0 ? kEndOfFile : support::ErrorFromErrno(errno);
        }
        done += static_cast<uint64_t>(got);
    }
    whole = count;
    return 0;
}

RawImageStream::RawImageStream(const RawImageFile &dark, const RawImageFile &light, uint64_t images)
    : darkFile_(dark)
    , lightFile_(light)
    , images_(images)
{
    const uint64_t pairBytes
        = std::max(dark.IsOpen() ? dark.ImageBytes() : 0, light.IsOpen() ? light.ImageBytes() : 0);
    if (pairBytes != 0)
        perBatch_ = std::max<uint64_t>(1, kBatchBytes / pairBytes);
    perBatch_ = std::min(perBatch_, std::max<uint64_t>(images, 1));
    // Populated in one call: faulting the pages in one by one as the reader first fills
    // them measured slower than the reading itself.
    const uint64_t darkBytes = dark.IsOpen() ? perBatch_ * dark.ImageBytes() : 0;
    const uint64_t lightBytes = light.IsOpen() ? perBatch_ * light.ImageBytes() : 0;
    const uint64_t total = 2 * (darkBytes + lightBytes);
    void *base = total == 0 || total > SIZE_MAX
        ? MAP_FAILED
        : ::mmap(nullptr, static_cast<size_t>(total), PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (base == MAP_FAILED) {
        memoryError_ = kOutOfMemory;
        return;
    }
    memory_.base = base;
    memory_.size = static_cast<size_t>(total);
    auto *next = static_cast<uint8_t *>(base);
    for (Batch &batch : batches_) {
        batch.dark = darkBytes != 0 ? next : nullptr;
        next += darkBytes;
        batch.light = lightBytes != 0 ? next : nullptr;
        next += lightBytes;
    }
    reader_ = std::thread([this] { ReadBatches(); });
}

RawImageStream::Mapping::~Mapping()
{
    if (base != nullptr)
        ::munmap(base, size);
}

RawImageStream::~RawImageStream()
{
    if (!reader_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

// Batch b (from 0) goes to slot b % 2, which is refilled once the caller has moved past
// every image it held. Batches start at one image and double up to the full size, so the
// caller's first image is there at once.
void RawImageStream::ReadBatches()
{
    uint64_t size = 1;
    for (uint64_t first = 0, b = 0; first < images_;
         first += size, size = std::min(2 * size, perBatch_), ++b) {
        Batch &batch = batches_[b % 2];
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !batch.filled; });
            if (stopping_)
                return;
        }
        // The slot is the reader's alone until it is marked filled.
        uint64_t count = std::min(size, images_ - first), whole = count;
        uint32_t error = 0;
        if (darkFile_.IsOpen())
            error = darkFile_.Read(first, count, batch.dark, whole);
        if (lightFile_.IsOpen()) {
            // Only as far as the dark file went: the pairs after it are not needed.
            count = whole;
            const uint32_t lightError = lightFile_.Read(first, count, batch.light, whole);
            error = lightError != 0 ? lightError : error;
        }
        {
            std::lock_guard lock(mutex_);
            batch.first = first;
            batch.count = whole;
            batch.error = error;
            batch.filled = true;
        }
        changed_.notify_all();
        if (error != 0)
            return;
    }
}

bool RawImageStream::Next(const uint8_t *&dark, const uint8_t *&light, uint32_t &error)
{
    if (memoryError_ != 0) {
        error = memoryError_;
        return false;
    }
    if (next_ >= images_) {
        error = kEndOfFile;
        return false;
    }
    const uint64_t k = next_++;
    if (!inBatch_ || k == batches_[batch_ % 2].first + batches_[batch_ % 2].count) {
        if (inBatch_ && batches_[batch_ % 2].error != 0) {
            // The reader stopped at the image after this batch.
            error = batches_[batch_ % 2].error;
            next_ = images_;
            return false;
        }
        std::unique_lock lock(mutex_);
        if (inBatch_) {
            // Moving on frees the batch before for the reader.
            batches_[batch_ % 2].filled = false;
            ++batch_;
            changed_.notify_all();
        }
        inBatch_ = true;
        Batch &batch = batches_[batch_ % 2];
        changed_.wait(lock, [&] { return batch.filled && batch.first == k; });
    }
    const Batch &batch = batches_[batch_ % 2];
    const uint64_t index = k - batch.first;
    if (index >= batch.count) { // a batch that failed at its first image
        error = batch.error;
        next_ = images_;
        return false;
    }
    dark = darkFile_.IsOpen() ? batch.dark + index * darkFile_.ImageBytes() : nullptr;
    light = lightFile_.IsOpen() ? batch.light + index * lightFile_.ImageBytes() : nullptr;
    return true;
}

} // namespace camvoy::calibration
