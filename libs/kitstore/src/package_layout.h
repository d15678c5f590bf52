// The layout of a package file image, read and checked before anything is taken from it:
// every table and component region must lie inside the file, clear of the header, the
// package descriptor and every other region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace camvoy::kitstore {

struct ComponentLayout {
    uint32_t record = 0; // file offset of its descriptor record
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t dataCheck = 0;
    uint64_t interfacesOffset = 0;
    uint16_t interfaceCount = 0;
};

struct PackageLayout {
    uint16_t cameraCount = 0;
    uint32_t cameraTable = 0;
    uint16_t componentCount = 0;
    uint32_t descriptorTable = 0;
    std::vector<ComponentLayout> components;
};

// Reads the layout of an image of at least the header and package descriptor. False (with
// the failing check in `problem`) when a region points outside the file or overlaps another.
bool ReadLayout(const uint8_t *image, size_t size, PackageLayout &layout, std::string &problem);

} // namespace camvoy::kitstore
