// The package file: saved bytes, the whole-file and data checks, loading back, and replacing
// the target only with a complete file.
#include "package_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using namespace kitstore_test;

namespace {

// Where the body starts: after the head and package descriptor. It is also the whole size of an
// empty package.
constexpr size_t kBody = 1344;

// dir is declared before path, so it is built first and path can be made from it.
struct Saved {
    ScratchDir dir;
    std::string path = dir.Path("pkg.udt");
    std::vector<uint8_t> bytes;
};

void SaveSample(Saved &saved)
{
    CKitstoreMng package;
    FillSample(package);
    ASSERT_EQ(package.Save(saved.path.c_str()), 0u);
    saved.bytes = ReadBytes(saved.path);
}

// Decodes little-endian UTF-16 units, stopping at the first zero or after `chars` units.
std::u16string Text16(const std::vector<uint8_t> &bytes, size_t offset, size_t chars)
{
    std::u16string text;
    for (size_t i = 0; i < chars; ++i) {
        const auto c
            = static_cast<char16_t>(bytes[offset + 2 * i] | (bytes[offset + 2 * i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

TEST(FileFormat, SavedFileHasTheDefinedLayout)
{
    Saved saved;
    SaveSample(saved);
    const std::vector<uint8_t> &f = saved.bytes;
    // cameras 2*64, component 0: 8 data + 12 interfaces, component 1: 12 data, 2 descriptors.
    ASSERT_EQ(f.size(), kBody + 128 + 8 + 12 + 12 + 2 * 672);
    // Every region is padded to a word, so the length is a multiple of 4.
    EXPECT_EQ(f.size() % 4, 0u);
    // The exclusive-or of the whole file's words equals the fixed check value that WriteHead aims
    // for.
    EXPECT_EQ(XorOfWords(f, 0, f.size()), 0xAABBABFFu);

    EXPECT_EQ((std::vector<uint8_t>(f.begin(), f.begin() + 4)),
        (std::vector<uint8_t> {0, 0x54, 0x44, 0x55}));
    EXPECT_EQ(Text16(f, 4, 80).rfind(u"Copyright (C) 2002-", 0), 0u);
    EXPECT_LE(Text16(f, 4, 80).size(), 79u);
    // Offset 164 holds the format version and 172 the options, followed by the camera and
    // component counts and table offsets.
    EXPECT_EQ(Word(f, 164), 0x00010000u);
    EXPECT_EQ(Word(f, 172), 0xA5A50003u);
    EXPECT_EQ(Word(f, 176), 2u);
    EXPECT_EQ(Word(f, 180), kBody);
    EXPECT_EQ(Word(f, 184), 2u);
    EXPECT_EQ(Text16(f, 192, 512), u"Firmware 2.05 for the QV42 line");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&f[kBody])), "QV42-HD**");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&f[kBody + 64])), "QV42-SX");

    // Five data bytes take eight, the interface declarations follow, padded to a word.
    const size_t data0 = kBody + 128;
    // Each interface record is three little-endian 16-bit values. The first is target 2,
    // identifier 0x0456, release 0x0103; the second is target 3, identifier 0x0789, release 1.
    EXPECT_EQ((std::vector<uint8_t>(f.begin() + data0, f.begin() + data0 + 20)),
        (std::vector<uint8_t> {1, 2, 3, 4, 5, 0, 0, 0, //
            2, 0, 0x56, 4, 3, 1, 3, 0, 0x89, 7, 1, 0}));

    const size_t table = Word(f, 188);
    // Descriptors follow the bodies: 1472 + 20 + 12 = 1504.
    EXPECT_EQ(table, data0 + 20 + 12);
    const size_t d0 = table, d1 = table + 672;
    EXPECT_EQ(Text16(f, d0, 64), u"Firmware");
    // Two 16-bit fields share a word, the first in the low half.
    EXPECT_EQ(Word(f, d0 + 128), 0x00020000u); // kind 0, flags 2
    EXPECT_EQ(Word(f, d0 + 132), 0x02050123u); // identifier, release
    EXPECT_EQ(Word(f, d0 + 136), 0xBEEF0001u); // target, reserved
    EXPECT_EQ(Word(f, d0 + 140), 0x00010000u);
    EXPECT_EQ(Text16(f, d0 + 144, 256), u"Main processor image");
    EXPECT_EQ(Word(f, d0 + 656), data0);
    EXPECT_EQ(Word(f, d0 + 660), 5u);
    EXPECT_EQ(Word(f, d0 + 664), 0x04030201u ^ 0x05u) << "the check covers the 5 bytes only";
    EXPECT_EQ(Word(f, d0 + 668), 2u);
    EXPECT_EQ(Word(f, d1 + 656), data0 + 20);
    EXPECT_EQ(Word(f, d1 + 660), 12u);
    EXPECT_EQ(Word(f, d1 + 664), 0x40302010u ^ 0x80706050u ^ 0xC0B0A090u);
    EXPECT_EQ(Word(f, d1 + 668), 0u);
}

TEST(FileFormat, SaveThenLoadGivesThePackageBack)
{
    Saved saved;
    CKitstoreMng original;
    FillSample(original);
    original.SetPackageCryptID(u"ID-7");
    ASSERT_EQ(original.Save(saved.path.c_str()), 0u);

    CKitstoreMng loaded;
    // A camera added before loading must be gone after it, since a load starts by emptying the
    // package.
    loaded.AddCamera("left over", nullptr);
    const std::u16string widePath(saved.path.begin(), saved.path.end());
    ASSERT_EQ(loaded.Load(widePath.c_str()), 0u);

    ASSERT_EQ(loaded.GetCameraCount(), 2);
    char name[64];
    loaded.GetCamera(0, name, sizeof name);
    EXPECT_STREQ(name, "QV42-HD**");
    uint32_t options = 0;
    loaded.GetPackageOptions(&options);
    EXPECT_EQ(options, 0xA5A50003u);
    char16_t id[65];
    loaded.GetPackageCryptID(id, 65);
    EXPECT_EQ(std::u16string(id), u"ID-7");

    ASSERT_EQ(loaded.GetComponentCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CCompDesc a, b;
        original.GetComponentDesc(i, a);
        loaded.GetComponentDesc(i, b);
        // The descriptor, texts included, must come back byte for byte.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        const uint8_t *da = nullptr, *db = nullptr;
        uint32_t la = 0, lb = 0;
        original.GetComponentData(i, &da, &la);
        loaded.GetComponentData(i, &db, &lb);
        EXPECT_EQ(std::vector<uint8_t>(da, da + la), std::vector<uint8_t>(db, db + lb));
    }
    CCompInterf interfaces;
    loaded.GetComponentInterfaces(0, interfaces);
    ASSERT_EQ(interfaces.GetCount(), 2);
    uint16_t target = 0, identifier = 0, release = 0;
    interfaces.Get(1, target, identifier, release);
    EXPECT_EQ(target, 3);
    EXPECT_EQ(identifier, 0x0789);
    EXPECT_EQ(release, 0x0001);
}

TEST(FileFormat, EmptyPackageSavesAndLoads)
{
    ScratchDir dir;
    CKitstoreMng empty;
    ASSERT_EQ(empty.Save(dir.Path("empty.udt").c_str()), 0u);
    const auto bytes = ReadBytes(dir.Path("empty.udt"));
    EXPECT_EQ(bytes.size(), kBody);
    EXPECT_EQ(XorOfWords(bytes, 0, bytes.size()), 0xAABBABFFu);
    CKitstoreMng loaded;
    // Filled first, so loading the empty file must also empty the package.
    FillSample(loaded);
    ASSERT_EQ(loaded.Load(dir.Path("empty.udt").c_str()), 0u);
    EXPECT_EQ(loaded.GetCameraCount(), 0);
    EXPECT_EQ(loaded.GetComponentCount(), 0);
}

TEST(FileFormat, LongTextsAreStoredCut)
{
    ScratchDir dir;
    CKitstoreMng package;
    package.AddCamera(std::string(70, 'K').c_str(), nullptr);
    package.SetPackageComment(std::u16string(512, u'm').c_str());
    CCompDesc desc;
    std::fill(std::begin(desc.name), std::end(desc.name), u'n'); // no terminator
    package.AddComponent(desc, CCompInterf(), "", 0, nullptr);
    ASSERT_EQ(package.Save(dir.Path("p.udt").c_str()), 0u);

    CKitstoreMng loaded;
    // A 70-character camera name is stored as 63 bytes, and the comment's 512 units fill their
    // field and return whole. A 64-unit name with no terminator returns as 63 because the loader
    // forces its last unit to zero.
    ASSERT_EQ(loaded.Load(dir.Path("p.udt").c_str()), 0u);
    char camera[80];
    loaded.GetCamera(0, camera, sizeof camera);
    EXPECT_EQ(std::string(camera), std::string(63, 'K'));
    std::vector<char16_t> comment(600);
    loaded.GetPackageComment(comment.data(), 600);
    EXPECT_EQ(std::u16string(comment.data()), std::u16string(512, u'm'));
    CCompDesc back;
    loaded.GetComponentDesc(0, back);
    EXPECT_EQ(std::u16string(back.name), std::u16string(63, u'n'))
        << "a name read from a file is always terminated";
}

// Loads file images straight from memory, so that thousands of variants stay quick.
class ImageLoader : public CKitstoreMng {
public:
    using CKitstoreMng::LoadImage;
};

TEST(FileFormat, AnyChangedByteIsRefused)
{
    Saved saved;
    SaveSample(saved);
    ImageLoader package;
    ASSERT_EQ(package.LoadImage(saved.bytes.data(), saved.bytes.size()), 0u);
    for (size_t i = 0; i < saved.bytes.size(); ++i) {
        std::vector<uint8_t> bytes = saved.bytes;
        // Flips one bit per byte, cycling through the eight bit positions. Any single flipped bit
        // changes the exclusive-or of the words, so bytes 0 to 3 fail the magic with 11 and every
        // other byte fails the whole-file check with 23.
        bytes[i] ^= static_cast<uint8_t>(1u << (i % 8));
        const uint32_t expected = i < 4 ? 11u : 23u;
        ASSERT_EQ(package.LoadImage(bytes.data(), bytes.size()), expected) << "byte " << i;
        // A refused image must leave nothing behind, even after the earlier successful load.
        ASSERT_EQ(package.GetComponentCount(), 0) << "byte " << i;
        ASSERT_EQ(package.GetCameraCount(), 0) << "byte " << i;
    }
    // The same through a file.
    saved.bytes[2000] ^= 0x40;
    // Byte 2000 lies in the first descriptor, 1504 to 2175; loading through the file path gives
    // the same 23.
    WriteBytes(saved.path, saved.bytes);
    EXPECT_EQ(package.Load(saved.path.c_str()), 23u);
}

TEST(FileFormat, HeaderChecksAndTheirFailureNames)
{
    Saved saved;
    SaveSample(saved);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t status;
        std::string check;
    };
    std::vector<uint8_t> version = saved.bytes;
    // A changed version with a recomputed check passes the magic and whole-file checks and reaches
    // the version test.
    SetWord(version, 164, 0x00020000);
    FixFileCheck(version);
    // 1000 bytes is less than the 1344 of head and package descriptor.
    std::vector<uint8_t> shortFile(saved.bytes.begin(), saved.bytes.begin() + 1000);
    FixFileCheck(shortFile);
    std::vector<uint8_t> dataCheck = saved.bytes;
    // Flips the second descriptor's data check, so component 0 is added before component 1 fails.
    const size_t d1 = Word(dataCheck, 188) + 672;
    SetWord(dataCheck, d1 + 664, Word(dataCheck, d1 + 664) ^ 1);
    FixFileCheck(dataCheck);
    const Case cases[] = {
        {"empty file", {}, 11, "magic"},
        {"three bytes", {0, 0x54, 0x44}, 11, "magic"},
        {"wrong version", version, 1305, "format version"},
        {"shorter than the descriptor", shortFile, 11,
            "file shorter than its header and package descriptor"},
        {"second component's data check", dataCheck, 23, "component 1 data check"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(saved.path, c.bytes);
        CKitstoreMng package;
        EXPECT_EQ(package.Load(saved.path.c_str()), c.status);
        char check[128];
        // The failure name can be read after a failed load and names the check that refused it.
        ASSERT_EQ(package.GetLoadFailure(check, sizeof check), 0u);
        EXPECT_EQ(std::string(check), c.check);
    }

    // A data check failure keeps the components read before it.
    WriteBytes(saved.path, dataCheck);
    CKitstoreMng package;
    ASSERT_EQ(package.Load(saved.path.c_str()), 23u);
    EXPECT_EQ(package.GetCameraCount(), 2);
    EXPECT_EQ(package.GetComponentCount(), 1);

    // A missing file returns the open status and still empties the package.
    EXPECT_EQ(package.Load(saved.dir.Path("missing.udt").c_str()), 2u);
    EXPECT_EQ(package.GetComponentCount(), 0);
}

TEST(FileFormat, MoreThanFiftyComponentsLoad)
{
    ScratchDir dir;
    CKitstoreMng package;
    // Sixty one-byte components, each holding its own index, so the last must read back 59.
    for (int i = 0; i < 60; ++i) {
        const uint8_t byte = static_cast<uint8_t>(i);
        ASSERT_EQ(package.AddComponent(MakeDesc(u"C", 0, 1), CCompInterf(), &byte, 1, nullptr), 0u);
    }
    ASSERT_EQ(package.Save(dir.Path("many.udt").c_str()), 0u);
    CKitstoreMng loaded;
    ASSERT_EQ(loaded.Load(dir.Path("many.udt").c_str()), 0u);
    ASSERT_EQ(loaded.GetComponentCount(), 60);
    const uint8_t *data = nullptr;
    uint32_t length = 0;
    loaded.GetComponentData(59, &data, &length);
    EXPECT_EQ(data[0], 59);
}

TEST(FileFormat, SaveReplacesTheTargetAndLeavesNoTemporaryFile)
{
    ScratchDir dir;
    WriteBytes(dir.Path("pkg.udt"), {1, 2, 3});
    // The test expects the replaced file to keep 0640, not the mode a new package gets.
    chmod(dir.Path("pkg.udt").c_str(), 0640);
    CKitstoreMng package;
    FillSample(package);
    ASSERT_EQ(package.Save(dir.Path("pkg.udt").c_str()), 0u);
    // Only the target is left; the temporary file was renamed over it.
    EXPECT_EQ(dir.Entries(), std::vector<std::string> {"pkg.udt"});
    CKitstoreMng loaded;
    EXPECT_EQ(loaded.Load(dir.Path("pkg.udt").c_str()), 0u);
    struct stat info { };
    ASSERT_EQ(stat(dir.Path("pkg.udt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a replaced package keeps its permissions";
}

TEST(FileFormat, SaveThatCannotReplaceTheTargetKeepsTheOldContent)
{
    ScratchDir dir;
    // A folder in the target's place cannot be replaced by a file.
    const std::string target = dir.Path("pkg.udt");
    ASSERT_TRUE(std::filesystem::create_directory(target));
    WriteBytes(target + "/old", {1, 2, 3});
    CKitstoreMng package;
    FillSample(package);
    // Renaming a file over a folder fails, so Save reports an error and the folder's content is
    // untouched. The finished temporary file stays beside the folder, and it loads.
    EXPECT_NE(package.Save(target.c_str()), 0u);
    EXPECT_EQ(ReadBytes(target + "/old"), (std::vector<uint8_t> {1, 2, 3}));

    // The complete new package stays beside the target as "~Udt....tmp".
    const auto entries = dir.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "pkg.udt");
    EXPECT_EQ(entries[1].rfind("~Udt", 0), 0u);
    CKitstoreMng kept;
    EXPECT_EQ(kept.Load(dir.Path(entries[1]).c_str()), 0u);
    EXPECT_EQ(kept.GetComponentCount(), 2);
}

TEST(FileFormat, SaveIntoAMissingFolderFails)
{
    ScratchDir dir;
    CKitstoreMng package;
    // A missing folder gives 2 from creating the temporary file. An empty path gives 87 before
    // anything is created, so the folder stays empty.
    EXPECT_EQ(package.Save(dir.Path("nowhere/pkg.udt").c_str()), 2u);
    EXPECT_EQ(package.Save(""), 87u);
    EXPECT_TRUE(dir.Entries().empty());
}

} // namespace
