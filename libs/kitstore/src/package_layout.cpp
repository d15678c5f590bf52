/*
 * Reads the package descriptor's counts and table offsets from a loaded image, along with each
 * component's data and interface positions. It checks that every region lies inside the file and
 * that no two non-empty regions overlap. The first problem found is written to `problem`. Region
 * ends are summed in 64 bits, so offsets plus lengths cannot wrap.
 */
#include "package_layout.h"

#include "package_format.h"

#include <algorithm>

namespace camvoy::kitstore {

namespace {

struct Region {
    uint64_t begin;
    uint64_t end;
    std::string name;
};

std::string ComponentName(size_t index, const char *part)
{
    return "component " + std::to_string(index) + " " + part;
}

// Empty regions take no room, so only their start has to lie within the file.
bool Inside(const Region &region, size_t size, std::string &problem)
{
    // An empty region with `begin == end == size` passes.
    if (region.begin <= size && region.end <= size)
        return true;
    problem = region.name + " lies outside the file";
    return false;
}

bool NoOverlap(std::vector<Region> regions, std::string &problem)
{
    // Empty regions are dropped so that a zero-length region inside another does not count as an
    // overlap. The vector is taken by value, so the caller's order is kept.
    std::erase_if(regions, [](const Region &r) { return r.begin == r.end; });
    std::sort(regions.begin(), regions.end(),
        [](const Region &a, const Region &b) { return a.begin < b.begin; });
    for (size_t i = 1; i < regions.size(); ++i) {
        // With regions sorted by start and empties removed, disjoint neighbours imply that each
        // region ends before the next begins, so neighbour checks cover every pair.
        if (regions[i].begin < regions[i - 1].end) {
            problem = regions[i].name + " overlaps " + regions[i - 1].name;
            return false;
        }
    }
    return true;
}

ComponentLayout ReadComponent(const uint8_t *image, uint32_t record)
{
    const uint8_t *p = image + record;
    ComponentLayout c;
    c.record = record;
    c.dataOffset = GetU32(p + kDescDataOffset);
    c.dataLength = GetU32(p + kDescDataLength);
    c.dataCheck = GetU32(p + kDescDataCheck);
    c.interfaceCount = static_cast<uint16_t>(GetU32(p + kDescInterfaceCount));
    // Interface declarations follow the data padded to 4 bytes; for example, data of length 10 at
    // offset 2000 puts them at 2012.
    c.interfacesOffset = c.dataOffset + RoundUp4(c.dataLength);
    return c;
}

} // namespace

bool ReadLayout(const uint8_t *image, size_t size, PackageLayout &layout, std::string &problem)
{
    // Counts are stored as 32-bit words, but only their low 16 bits are kept.
    layout.cameraCount = static_cast<uint16_t>(GetU32(image + kCameraCountOffset));
    layout.cameraTable = GetU32(image + kCameraTableOffset);
    layout.componentCount = static_cast<uint16_t>(GetU32(image + kComponentCountOffset));
    layout.descriptorTable = GetU32(image + kDescriptorTableOffset);

    std::vector<Region> regions;
    // Saved packages start their body at 1344, so the header and descriptor are counted as a
    // region that nothing else may overlap.
    regions.push_back({0, kBodyOffset, "header and package descriptor"});
    regions.push_back({layout.cameraTable,
        layout.cameraTable + uint64_t {layout.cameraCount} * kCameraRecordSize, "camera table"});
    regions.push_back({layout.descriptorTable,
        layout.descriptorTable + uint64_t {layout.componentCount} * kDescRecordSize,
        "component descriptor table"});
    for (const Region &region : regions) {
        if (!Inside(region, size, problem))
            return false;
    }

    layout.components.clear();
    layout.components.reserve(layout.componentCount);
    for (size_t i = 0; i < layout.componentCount; ++i) {
        const auto record = static_cast<uint32_t>(layout.descriptorTable + i * kDescRecordSize);
        const ComponentLayout c = ReadComponent(image, record);
        Region data {
            c.dataOffset, uint64_t {c.dataOffset} + c.dataLength, ComponentName(i, "data")};
        Region interfaces {c.interfacesOffset,
            c.interfacesOffset + uint64_t {c.interfaceCount} * kInterfaceRecordSize,
            ComponentName(i, "interface declarations")};
        // Each component's regions are checked against the file before the component is recorded.
        if (!Inside(data, size, problem) || !Inside(interfaces, size, problem))
            return false;
        regions.push_back(std::move(data));
        regions.push_back(std::move(interfaces));
        layout.components.push_back(c);
    }
    // The overlap check covers the header, both tables and all components' data and declarations
    // together.
    return NoOverlap(std::move(regions), problem);
}

} // namespace camvoy::kitstore
