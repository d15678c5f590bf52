// A read-only copy of a whole file in memory, for the loaders of description and package
// files.
//
// Why a copy and not a mapping: a mapped file that another program shortens while it is read
// raises SIGBUS on the first access past the new end, anywhere in the parser, and a process
// cannot recover from that soundly. These files are a few kilobytes to a few megabytes, which
// read() copies in about the time the page faults of a mapping would take. A file shortened
// while it is being read gives an error; changes after Open never reach the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace camvoy::support {

class FileImage {
public:
    FileImage() = default;
    FileImage(FileImage &&) noexcept = default;
    FileImage &operator=(FileImage &&) noexcept = default;
    FileImage(const FileImage &) = delete;
    FileImage &operator=(const FileImage &) = delete;

    // Reads the whole file; 0 or the system error code. Only regular files are read (others
    // give 5, access denied, as the system reports a folder opened as a file); an empty file
    // gives no bytes; a file that ends before the size it had when opened gives 1392 (file
    // corrupted); no memory for the copy gives 8. Never throws.
    uint32_t Open(const std::string &path);
    void Close();

    bool IsOpen() const { return open_; }
    // The bytes; valid until Close, Open or destruction.
    const uint8_t *Data() const { return data_.get(); }
    size_t Size() const { return size_; }
    std::string_view Text() const { return {reinterpret_cast<const char *>(data_.get()), size_}; }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
    bool open_ = false;
};

} // namespace camvoy::support
