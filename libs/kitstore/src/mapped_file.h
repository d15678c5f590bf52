// A whole file mapped read-only into memory, unmapped and closed on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace camvoy::kitstore {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile();

    // 0 or the system error of the failed open, stat or map. Only regular files are mapped;
    // an empty file maps to no bytes.
    uint32_t Open(const std::string &path);

    const uint8_t *Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    int fd_ = -1;
    uint8_t *data_ = nullptr;
    size_t size_ = 0;
};

} // namespace camvoy::kitstore
