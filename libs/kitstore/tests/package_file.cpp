/*
 * Helpers for the package tests: a scratch folder that is deleted with its contents on
 * destruction, whole-file byte reads and writes, little-endian 32-bit word access on byte images,
 * and a fixed sample package. FixFileCheck builds on XorOfWords and SetWord. A test that patches a
 * saved image calls it after its last edit, so the image passes the whole-file check again.
 * FillSample uses ASSERT, so a failed add records a fatal failure and returns from FillSample
 * only, not from the calling test.
 */
#include "package_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kitstore_test {

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the trailing XXXXXX inside the buffer itself, which is why the string's own
    // storage is passed and then kept as the root. A failure only adds a non-fatal failure and
    // construction goes on.
    std::string pattern = (std::filesystem::temp_directory_path() / "kitstore-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a scratch folder";
    root_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // Uses the error_code overload, so a failed removal in the destructor does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> ScratchDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(root_))
        names.push_back(entry.path().filename().string());
    // The iteration order of directory_iterator is unspecified; sorting makes comparisons with
    // expected lists deterministic.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies raw bytes without skipping whitespace; a file that cannot be
    // opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    // trunc makes a rewrite that is shorter than the old file leave no stale tail.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Word(const std::vector<uint8_t> &bytes, size_t offset)
{
    uint32_t value = 0;
    // Little-endian: bytes 78 56 34 12 give 0x12345678. Bytes past the end count as zero, so a
    // word that runs off the image keeps only its low bytes.
    for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        value |= uint32_t {bytes[offset + i]} << (8 * i);
    return value;
}

void SetWord(std::vector<uint8_t> &bytes, size_t offset, uint32_t value)
{
    // No bounds check here: offset + 4 must not exceed the image size.
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t XorOfWords(const std::vector<uint8_t> &bytes, size_t begin, size_t end)
{
    uint32_t result = 0;
    for (size_t i = begin; i < end; i += 4) {
        uint32_t word = 0;
        // A partial last word keeps only the bytes before end. With begin 0 and end 6, the second
        // word is made of bytes 4 and 5 in its low half.
        for (size_t k = 0; k < 4 && i + k < end; ++k)
            word |= uint32_t {bytes[i + k]} << (8 * k);
        result ^= word;
    }
    return result;
}

void FixFileCheck(std::vector<uint8_t> &bytes)
{
    // Zeroing the check word first takes its old value out of the XOR. Storing X ^ 0xAABBABFF,
    // where X is the XOR of the other words, makes the XOR of the whole image equal 0xAABBABFF.
    // The image must be at least 172 bytes.
    SetWord(bytes, 168, 0);
    SetWord(bytes, 168, XorOfWords(bytes, 0, bytes.size()) ^ 0xAABBABFFu);
}

CCompDesc MakeDesc(const std::u16string &name, uint16_t kind, uint16_t target)
{
    CCompDesc desc;
    // Copies the characters without a terminator and relies on the constructor zeroing every byte,
    // so the name stays terminated as long as it is shorter than the array.
    std::copy(name.begin(), name.end(), desc.name);
    desc.kind = kind;
    desc.target = target;
    return desc;
}

void FillSample(CKitstoreMng &package)
{
    ASSERT_EQ(package.AddCamera("QV42-HD**", nullptr), 0u);
    ASSERT_EQ(package.AddCamera("QV42-SX", nullptr), 0u);
    package.SetPackageComment(u"Firmware 2.05 for the QV42 line");
    package.SetPackageOptions(0xA5A50003);

    CCompDesc firmware = MakeDesc(u"Firmware", kCompKindBinary, 1);
    // Every descriptor field is given a nonzero value, so any field lost on a round trip would
    // show as zero.
    firmware.flags = kCompFlagBackup;
    firmware.identifier = 0x0123;
    firmware.release = 0x0205;
    firmware.reserved = 0xBEEF;
    firmware.loadAddress = 0x00010000;
    std::u16string text = u"Main processor image";
    std::copy(text.begin(), text.end(), firmware.description);
    CCompInterf needs;
    needs.Add(2, 0x0456, 0x0103);
    needs.Add(3, 0x0789, 0x0001);
    const uint8_t five[] = {1, 2, 3, 4, 5};
    // The package keeps its own copy of the data, so these local arrays need not outlive the call.
    ASSERT_EQ(package.AddComponent(firmware, needs, five, sizeof five, nullptr), 0u);

    CCompDesc logic = MakeDesc(u"Logic", kCompKindJtag, 2);
    logic.flags = kCompFlagOptional;
    const uint8_t twelve[]
        = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
    CCompInterf none;
    ASSERT_EQ(package.AddComponent(logic, none, twelve, sizeof twelve, nullptr), 0u);
}

} // namespace kitstore_test
