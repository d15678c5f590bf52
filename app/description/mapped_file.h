// A read-only memory-mapped view of a whole file, released when the object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::description {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Close(); }
    MappedFile(MappedFile &&other) noexcept;
    MappedFile &operator=(MappedFile &&other) noexcept;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps the file; 0 or the system error code. An empty file gives an empty view.
    uint32_t Open(const std::string &path);
    void Close();

    // The file's bytes; valid until Close. Nothing beyond them is ever addressable through it.
    std::string_view Text() const { return {static_cast<const char *>(data_), size_}; }
    bool IsOpen() const { return open_; }

private:
    void *data_ = nullptr;
    size_t size_ = 0;
    bool open_ = false;
};

} // namespace camvoy::description
