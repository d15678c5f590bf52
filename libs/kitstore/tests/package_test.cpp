// The package in memory: camera names, components, texts and copies.
#include "package_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kitstore_test;

namespace {

// The 80-character buffer is larger than the longest stored name of 63 characters plus terminator.
// A nonzero status records a failure but still returns the buffer's contents.
std::string Camera(const CKitstoreMng &package, int index)
{
    char buffer[80];
    EXPECT_EQ(package.GetCamera(index, buffer, sizeof buffer), 0u);
    return buffer;
}

TEST(Package, CameraNamesAreCutTo63AndReadBackTerminated)
{
    CKitstoreMng package;
    const std::string seventy(70, 'N');
    int index = -1;
    // The optional index pointer receives the position of the new camera.
    ASSERT_EQ(package.AddCamera("QV42-HD12", &index), 0u);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(package.AddCamera(seventy.c_str(), &index), 0u);
    EXPECT_EQ(index, 1);
    // A 70-character name is stored as its first 63 characters.
    EXPECT_EQ(Camera(package, 1), seventy.substr(0, 63));

    char small[5];
    // Filling the buffer with 'x' first proves that GetCamera terminates: with room for 5, it
    // writes "QV42" and a terminator.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(package.GetCamera(0, small, sizeof small), 0u);
    EXPECT_STREQ(small, "QV42");
    // A zero-size buffer and a null name are both rejected with 87.
    EXPECT_EQ(package.GetCamera(0, small, 0), 87u);
    EXPECT_EQ(package.AddCamera(nullptr, &index), 87u);

    EXPECT_EQ(package.RemoveCamera(0), 0u);
    EXPECT_EQ(package.GetCameraCount(), 1);
    EXPECT_EQ(package.RemoveAllCameras(), 0u);
    EXPECT_EQ(package.GetCameraCount(), 0);
}

TEST(Package, IndexOutOfRangeIs87AndChangesNothing)
{
    CKitstoreMng package;
    FillSample(package);
    CCompDesc desc = MakeDesc(u"Changed", 1, 9);
    CCompInterf interfaces;
    const uint8_t *data = nullptr;
    uint32_t length = 0;
    char name[64];
    // Covers a negative index, the index one past the last of two entries, and an index far out of
    // range.
    for (int index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(package.GetComponentDesc(index, desc), 87u);
        EXPECT_EQ(package.SetComponentDesc(index, desc), 87u);
        EXPECT_EQ(package.GetComponentInterfaces(index, interfaces), 87u);
        EXPECT_EQ(package.GetComponentData(index, &data, &length), 87u);
        EXPECT_EQ(package.RemoveComponent(index), 87u);
        EXPECT_EQ(package.GetCamera(index, name, sizeof name), 87u);
        EXPECT_EQ(package.RemoveCamera(index), 87u);
    }
    EXPECT_EQ(package.GetComponentCount(), 2);
    EXPECT_EQ(package.GetCameraCount(), 2);
    // The failed GetComponentDesc calls left desc exactly as the test set it.
    EXPECT_EQ(std::u16string(desc.name), u"Changed");
}

TEST(Package, ComponentsKeepTheirOwnCopyOfTheData)
{
    CKitstoreMng package;
    uint8_t bytes[] = {9, 8, 7};
    CCompInterf interfaces;
    interfaces.Add(1, 2, 3);
    int index = -1;
    ASSERT_EQ(package.AddComponent(MakeDesc(u"A", 0, 1), interfaces, bytes, 3, &index), 0u);
    EXPECT_EQ(index, 0);
    // Changing the caller's bytes and interfaces after the add must not reach the stored copies.
    bytes[0] = 0;
    interfaces.RemoveAll();

    const uint8_t *data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(package.GetComponentData(0, &data, &length), 0u);
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(data[0], 9);
    CCompInterf stored;
    ASSERT_EQ(package.GetComponentInterfaces(0, stored), 0u);
    EXPECT_EQ(stored.GetCount(), 1);

    // The data pointer stays valid while other components come and go.
    for (int i = 0; i < 20; ++i)
        package.AddComponent(MakeDesc(u"B", 0, 1), stored, bytes, 3, nullptr);
    package.RemoveComponent(5);
    // Twenty adds and a removal later, component 0's buffer has not moved, so its data is held
    // apart from the component list's own storage.
    EXPECT_EQ(data[0], 9);

    CCompDesc desc = MakeDesc(u"Renamed", 2, 7);
    ASSERT_EQ(package.SetComponentDesc(0, desc), 0u);
    CCompDesc back;
    ASSERT_EQ(package.GetComponentDesc(0, back), 0u);
    // memcmp over the whole struct checks that every byte, padding included, comes back unchanged.
    EXPECT_EQ(std::memcmp(&back, &desc, sizeof desc), 0);

    // A null data pointer is refused with a nonzero length and accepted with length 0. The stored
    // component then reports length 0 and a non-null pointer.
    EXPECT_EQ(package.AddComponent(desc, stored, nullptr, 4, nullptr), 87u);
    EXPECT_EQ(package.AddComponent(desc, stored, nullptr, 0, nullptr), 0u);
    ASSERT_EQ(package.GetComponentData(package.GetComponentCount() - 1, &data, &length), 0u);
    EXPECT_EQ(length, 0u);
    EXPECT_NE(data, nullptr);
}

TEST(Package, ComponentFromFileTakesTheWholeFile)
{
    ScratchDir dir;
    std::vector<uint8_t> content(10000);
    // Because 7 is odd, every 256-byte run holds each byte value exactly once; byte 37, for
    // example, is 259 mod 256 = 3.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<uint8_t>(i * 7);
    WriteBytes(dir.Path("image.bin"), content);
    WriteBytes(dir.Path("empty.bin"), {});

    CKitstoreMng package;
    CCompInterf none;
    ASSERT_EQ(package.AddComponent(CCompDesc(), none, dir.Path("image.bin").c_str(), nullptr), 0u);
    const std::string emptyPath = dir.Path("empty.bin");
    // Widens each byte to a char16_t, which matches the path only while the path is ASCII.
    const std::u16string wideEmpty(emptyPath.begin(), emptyPath.end());
    ASSERT_EQ(package.AddComponent(CCompDesc(), none, wideEmpty.c_str(), nullptr), 0u);
    EXPECT_EQ(package.AddComponent(CCompDesc(), none, dir.Path("missing").c_str(), nullptr), 2u);
    // Path("") names the scratch folder itself.
    EXPECT_EQ(package.AddComponent(CCompDesc(), none, dir.Path("").c_str(), nullptr), 5u)
        << "a folder is not a component image";

    const uint8_t *data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(package.GetComponentData(0, &data, &length), 0u);
    EXPECT_EQ(std::vector<uint8_t>(data, data + length), content);
    ASSERT_EQ(package.GetComponentData(1, &data, &length), 0u);
    EXPECT_EQ(length, 0u);
    // The two failed adds appended nothing.
    EXPECT_EQ(package.GetComponentCount(), 2);
}

TEST(Package, CommentIsCutTo512AndIdentifierAnswers50)
{
    CKitstoreMng package;
    const std::u16string long_text(600, u'c');
    ASSERT_EQ(package.SetPackageComment(long_text.c_str()), 0u);
    std::vector<char16_t> buffer(700, u'x');
    ASSERT_EQ(package.GetPackageComment(buffer.data(), 700), 0u);
    // The 600 characters come back cut to 512.
    EXPECT_EQ(std::u16string(buffer.data()), long_text.substr(0, 512));
    char16_t small[4];
    // A 4-character buffer receives 3 characters and a terminator.
    ASSERT_EQ(package.GetPackageComment(small, 4), 0u);
    EXPECT_EQ(std::u16string(small), u"ccc");
    EXPECT_EQ(package.GetPackageComment(nullptr, 4), 87u);

    // Both calls return 50, yet the identifier is stored and read back.
    EXPECT_EQ(package.SetPackageCryptID(u"KEY-1"), 50u);
    char16_t id[65];
    EXPECT_EQ(package.GetPackageCryptID(id, 65), 50u);
    EXPECT_EQ(std::u16string(id), u"KEY-1");

    uint32_t options = 0;
    package.SetPackageOptions(0xDEADBEEF);
    ASSERT_EQ(package.GetPackageOptions(&options), 0u);
    EXPECT_EQ(options, 0xDEADBEEFu);

    // Reset clears comment, options and lists; the identifier is not part of that.
    FillSample(package);
    ASSERT_EQ(package.Reset(), 0u);
    EXPECT_EQ(package.GetCameraCount(), 0);
    EXPECT_EQ(package.GetComponentCount(), 0);
    package.GetPackageOptions(&options);
    EXPECT_EQ(options, 0u);
    package.GetPackageComment(buffer.data(), 700);
    EXPECT_EQ(buffer[0], u'\0');
    // The identifier survives Reset.
    EXPECT_EQ(package.GetPackageCryptID(id, 65), 50u);
    EXPECT_EQ(std::u16string(id), u"KEY-1");
}

TEST(Package, CopiesAreDeep)
{
    CKitstoreMng original;
    FillSample(original);
    // Builds one deep copy with the constructor and another by assigning onto a package that
    // already holds a camera. Resetting the original afterwards shows whether either copy still
    // depends on it.
    CKitstoreMng copy(original);
    CKitstoreMng assigned;
    assigned.AddCamera("other", nullptr);
    assigned = original;
    original.Reset();

    for (const CKitstoreMng *package : {&copy, &assigned}) {
        EXPECT_EQ(package->GetCameraCount(), 2);
        ASSERT_EQ(package->GetComponentCount(), 2);
        const uint8_t *data = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(package->GetComponentData(0, &data, &length), 0u);
        EXPECT_EQ(length, 5u);
        // The last of the five sample bytes.
        EXPECT_EQ(data[4], 5);
        CCompInterf interfaces;
        package->GetComponentInterfaces(0, interfaces);
        EXPECT_EQ(interfaces.GetCount(), 2);
        char16_t comment[64];
        package->GetPackageComment(comment, 64);
        EXPECT_EQ(std::u16string(comment), u"Firmware 2.05 for the QV42 line");
    }
    const uint8_t *a = nullptr, *b = nullptr;
    uint32_t length = 0;
    copy.GetComponentData(1, &a, &length);
    assigned.GetComponentData(1, &b, &length);
    // Distinct pointers show that each copy owns its own data buffer.
    EXPECT_NE(a, b);
}

} // namespace
