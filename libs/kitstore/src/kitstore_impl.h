// What a package holds, behind CKitstoreMng's private pointer.
#pragma once

#include "kitstore.h"
#include "package_layout.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace camvoy::kitstore {

struct Component {
    CCompDesc desc;
    CCompInterf interfaces;
    std::unique_ptr<uint8_t[]> data; // the package's own copy
    uint32_t length = 0;
};

// Runs an operation that may allocate and turns a failed allocation into its status code, so
// that nothing is thrown across the library's boundary.
template<typename Operation> uint32_t Guarded(Operation operation) noexcept
{
    try {
        return operation();
    } catch (const std::bad_alloc &) {
        return 8;
    } catch (const std::exception &) {
        return 1359;
    }
}

// A copy of `length` bytes, or null without memory (a zero length still gets a buffer, so a
// component's data pointer is never null).
std::unique_ptr<uint8_t[]> CopyBytes(const void *data, uint32_t length);

// UTF-8 form of a UTF-16 path; false for a null or malformed path.
bool PathToUtf8(const char16_t *path, std::string &out);

struct PackageData {
    std::vector<std::string> cameras;
    std::vector<Component> components;
    std::u16string comment;
    uint32_t options = 0;
    std::u16string cryptId;
    std::string loadFailure;
    // The checked layout of the image being loaded.
    PackageLayout layout;
};

} // namespace camvoy::kitstore
