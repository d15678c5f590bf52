// Packages whose tables point outside the file, overlap each other or announce impossible
// counts. Each passes the whole-file check (it is recomputed after the damage), so only the
// layout checks stand between the file and an out-of-bounds read.
#include "package_file.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kitstore_test;

namespace {

// Offsets inside the sample package of FillSample.
constexpr size_t kCameraCount = 176, kCameraTable = 180, kComponentCount = 184, kDescTable = 188;
// 1504 = 1344 head + 128 camera bytes + 20 for component 0 + 12 for component 1. Each descriptor
// is 672 bytes, so the sample is 2848 bytes.
constexpr size_t kDesc0 = 1504, kDesc1 = kDesc0 + 672, kSampleSize = kDesc1 + 672;
// Offsets, within a descriptor record, of the data offset, data length and interface count words.
constexpr size_t kDataOffset = 656, kDataLength = 660, kInterfaceCount = 668;

using Damage = std::function<void(std::vector<uint8_t> &)>;

// Damage that overwrites the 32-bit word at `offset`.
Damage Set(size_t offset, uint32_t value)
{
    return [=](std::vector<uint8_t> &f) { SetWord(f, offset, value); };
}

struct Case {
    const char *what;
    Damage damage;
    const char *failure; // what the load names
};

// Placements in the sample: 1344 + 64 lies inside the second camera record and 1472 is component
// 0's data. Three interface records from 1480 end at 1498, past component 1's data at 1492.
const Case kCases[] = {
    {"camera table past the end", Set(kCameraTable, kSampleSize - 64), "camera table lies outside"},
    {"camera table offset wraps", Set(kCameraTable, 0xFFFFFFF0), "camera table lies outside"},
    {"huge camera count", Set(kCameraCount, 0xFFFF), "camera table lies outside"},
    {"camera table over the header", Set(kCameraTable, 0), "camera table overlaps header"},
    {"camera table over the descriptors", Set(kCameraTable, kDesc0 + 64),
        "camera table overlaps component descriptor table"},
    {"huge component count", Set(kComponentCount, 0xFFFF),
        "component descriptor table lies outside"},
    {"descriptor table past the end", Set(kDescTable, kSampleSize - 100),
        "component descriptor table lies outside"},
    {"descriptor table over the cameras", Set(kDescTable, 1344 + 64), "overlaps camera table"},
    {"data past the end", Set(kDesc1 + kDataOffset, kSampleSize + 4),
        "component 1 data lies outside"},
    {"data offset wraps", Set(kDesc1 + kDataOffset, 0xFFFFFFFC), "component 1 data lies outside"},
    {"huge data length", Set(kDesc1 + kDataLength, 0xFFFFFFFF), "component 1 data lies outside"},
    {"data runs into the descriptors", Set(kDesc1 + kDataLength, 100),
        "component descriptor table overlaps component 1 data"},
    {"data inside the header", Set(kDesc0 + kDataOffset, 100), "overlaps header"},
    {"two components share data", Set(kDesc1 + kDataOffset, 1472), "overlaps component 0 data"},
    {"huge interface count", Set(kDesc0 + kInterfaceCount, 0xFFFF),
        "component 0 interface declarations lies outside"},
    {"interfaces run into the next data", Set(kDesc0 + kInterfaceCount, 3),
        "component 1 data overlaps component 0 interface declarations"},
    {"file cut inside the descriptors", [](std::vector<uint8_t> &f) { f.resize(kSampleSize - 8); },
        "component descriptor table lies outside"},
};

class DamagedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        CKitstoreMng package;
        FillSample(package);
        // Saved once per test; the assertions below pin the size and the table offset that the
        // cases rely on.
        ASSERT_EQ(package.Save(dir_.Path("good.udt").c_str()), 0u);
        good_ = ReadBytes(dir_.Path("good.udt"));
        ASSERT_EQ(good_.size(), kSampleSize);
        ASSERT_EQ(Word(good_, kDescTable), kDesc0);
    }

    // Loads the damaged copy of the sample; returns the status and the named failure.
    std::pair<uint32_t, std::string> LoadDamaged(const Damage &damage, CKitstoreMng &package)
    {
        std::vector<uint8_t> bytes = good_;
        damage(bytes);
        // Recomputed after the damage so the whole-file check passes and only the layout checks
        // can refuse the file.
        FixFileCheck(bytes);
        WriteBytes(dir_.Path("damaged.udt"), bytes);
        const uint32_t status = package.Load(dir_.Path("damaged.udt").c_str());
        char failure[128];
        package.GetLoadFailure(failure, sizeof failure);
        return {status, failure};
    }

    ScratchDir dir_;
    std::vector<uint8_t> good_;
};

TEST_F(DamagedFile, RefusedWith11BeforeAnythingIsRead)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        CKitstoreMng package;
        // Filled first, so an empty package after the refusal shows that nothing from before or
        // from the file remains.
        FillSample(package);
        const auto [status, failure] = LoadDamaged(c.damage, package);
        // 11 is kErrorBadFormat, the status of any refused layout.
        EXPECT_EQ(status, 11u);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(package.GetCameraCount(), 0);
        EXPECT_EQ(package.GetComponentCount(), 0);
    }
}

TEST_F(DamagedFile, CountsAreReadAs16Bits)
{
    CKitstoreMng package;
    // Only the low 16 bits of each count word are read, so 0x00010002, 0xFFFF0002 and 0x80000002
    // all give 2 and the sample loads unchanged.
    const auto [status, failure] = LoadDamaged(
        [](std::vector<uint8_t> &f) {
            SetWord(f, kCameraCount, 0x00010002);
            SetWord(f, kComponentCount, 0xFFFF0002);
            SetWord(f, kDesc0 + kInterfaceCount, 0x80000002);
        },
        package);
    EXPECT_EQ(status, 0u) << failure;
    EXPECT_EQ(package.GetCameraCount(), 2);
    EXPECT_EQ(package.GetComponentCount(), 2);
    CCompInterf interfaces;
    package.GetComponentInterfaces(0, interfaces);
    EXPECT_EQ(interfaces.GetCount(), 2);
}

} // namespace
