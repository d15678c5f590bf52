/*
 * Writes a package body through a 64 KiB buffer into a temporary file, starting at the body offset
 * given to Create. Every byte is folded into a running exclusive-or that depends on the byte's
 * file position. WriteZeros and PadToWord pass through Write, so position and check stay in step.
 * WriteHead writes straight to offset 0 once the body is complete, and Finish flushes the last
 * block and closes the file before Replace moves it over the target.
 */
#include "package_writer.h"

#include "camvoy/errors.h"
#include "package_format.h"

namespace camvoy::kitstore {

using support::ErrorFromErrno;

namespace {

constexpr size_t kBufferSize = 64 * 1024;

} // namespace

uint32_t PackageWriter::Create(const std::string &targetPath, uint64_t bodyOffset)
{
    if (const int error = file_.Create(targetPath, "~UdtXXXXXX.tmp"))
        return ErrorFromErrno(error);
    buffer_.reserve(kBufferSize);
    // The bytes before bodyOffset are left for WriteHead; the body's running position starts after
    // them.
    position_ = bufferStart_ = bodyOffset;
    return 0;
}

uint32_t PackageWriter::Write(const void *data, size_t length)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    // The check is folded in at the position before it advances, since each byte's place within
    // its word matters.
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
    // Folds the head, with a zero check word, into the body's check. If that gives W, storing W ^
    // check makes the whole file's exclusive-or W ^ W ^ check = check.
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
    const int error = file_.WriteAt(offset, data, length);
    return error == 0 ? 0 : ErrorFromErrno(error);
}

uint32_t PackageWriter::Finish()
{
    if (uint32_t status = Flush())
        return status;
    // A new package gets the usual permissions, not the private mode of a temporary file.
    const int error = file_.Finish(0666);
    return error == 0 ? 0 : ErrorFromErrno(error);
}

uint32_t PackageWriter::Replace()
{
    const int error = file_.Replace();
    return error == 0 ? 0 : ErrorFromErrno(error);
}

} // namespace camvoy::kitstore
