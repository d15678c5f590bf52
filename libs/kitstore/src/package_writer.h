// Writes a package into a temporary file beside its target and puts it in the target's place
// only when complete, keeping the running exclusive-or of the file's words on the way.
#pragma once

#include "camvoy/atomic_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace camvoy::kitstore {

class PackageWriter {
public:
    PackageWriter() = default;
    PackageWriter(const PackageWriter &) = delete;
    PackageWriter &operator=(const PackageWriter &) = delete;
    // An unfinished temporary file is deleted; a finished one that could not be renamed stays.
    ~PackageWriter() = default;

    // Creates "~UdtXXXXXX.tmp" exclusively in the target's folder (or "." when the path has
    // none); the body starts at `bodyOffset`, the space before it is written by WriteHead.
    uint32_t Create(const std::string &targetPath, uint64_t bodyOffset);

    // Appends bytes to the body.
    uint32_t Write(const void *data, size_t length);
    uint32_t WriteZeros(size_t length);
    // Zero padding up to the next multiple of 4.
    uint32_t PadToWord();
    uint64_t Position() const { return position_; }

    // Writes the bytes before the body. The head carries the file's check value, so it comes
    // last: `checkOffset` receives the word that makes the whole file's exclusive-or `check`.
    uint32_t WriteHead(std::vector<uint8_t> head, size_t checkOffset, uint32_t check);

    // Flushes, sets the file mode, syncs and closes the temporary file.
    uint32_t Finish();
    // Renames the finished temporary file over the target in one step.
    uint32_t Replace();

    const std::string &TemporaryPath() const { return file_.TemporaryPath(); }

    // What the package's descriptor needs from the body as it is written.
    uint32_t cameraTable = 0;
    uint32_t descriptorTable = 0;
    std::vector<uint32_t> dataOffsets;

private:
    uint32_t Flush();
    uint32_t WriteAt(uint64_t offset, const uint8_t *data, size_t length);

    support::AtomicFile file_;
    uint64_t position_ = 0;
    uint64_t bufferStart_ = 0;
    std::vector<uint8_t> buffer_;
    uint32_t check_ = 0;
};

} // namespace camvoy::kitstore
