// Reading the images of a dark and a light raw file in step, one batch of images ahead
// of the caller on a thread of its own, so that copying them out of the page cache
// overlaps the computation on the previous batch instead of adding to it. The files are
// read rather than mapped: mapping a cached 196 MB file and touching its pages measured
// five to ten times slower than copying it out with pread, each 4 KB page being faulted
// in on its own.
#pragma once

#include "calibration/raw_build.h"
#include "camvoy/unique_fd.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace camvoy::calibration {

// One raw file opened for reading whole images after its header.
class RawImageFile {
public:
    // 0, or the file's error: a system error, or the kind's "header" / "too small" code.
    uint32_t Open(
        const RawFileSelection &file, uint64_t imageBytes, uint32_t headerCode, uint32_t sizeCode);
    bool IsOpen() const { return static_cast<bool>(fd_); }
    uint64_t Images() const { return images_; }
    uint64_t ImageBytes() const { return imageBytes_; }
    // Reads `count` images from index `first` into `into`, `whole` of them completely;
    // 0, or 38 (end of file: the file shrank meanwhile) or the system error.
    uint32_t Read(uint64_t first, uint64_t count, uint8_t *into, uint64_t &whole) const;

private:
    support::UniqueFd fd_;
    uint64_t images_ = 0;
    uint64_t header_ = 0;
    uint64_t imageBytes_ = 0;
};

// The image pairs 0 .. images-1 of two files (either may be closed: its images are null).
class RawImageStream {
public:
    RawImageStream(const RawImageFile &dark, const RawImageFile &light, uint64_t images);
    ~RawImageStream(); // stops the reading thread and waits for it
    RawImageStream(const RawImageStream &) = delete;
    RawImageStream &operator=(const RawImageStream &) = delete;

    // The next pair, valid until the following call; false with `error` set when it could
    // not be read.
    bool Next(const uint8_t *&dark, const uint8_t *&light, uint32_t &error);

private:
    struct Batch {
        uint8_t *dark = nullptr; // in memory_
        uint8_t *light = nullptr;
        uint64_t first = 0;
        uint64_t count = 0; // images readable
        uint32_t error = 0; // of the image after them
        bool filled = false;
    };

    void ReadBatches();

    // The batches' buffers in one anonymous mapping.
    struct Mapping {
        void *base = nullptr;
        size_t size = 0;
        ~Mapping();
    };

    const RawImageFile &darkFile_;
    const RawImageFile &lightFile_;
    const uint64_t images_;
    uint64_t perBatch_ = 1;
    Mapping memory_;
    uint32_t memoryError_ = 0; // the buffers could not be had: nothing is read
    Batch batches_[2];
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    uint64_t next_ = 0; // the caller's next image
    uint64_t batch_ = 0; // the batch holding it, once `inBatch_` is set
    bool inBatch_ = false;
    std::thread reader_;
};

} // namespace camvoy::calibration
