// Test helpers: a scratch folder, whole-file access, and a small sample package.
#pragma once

#include "kitstore.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kitstore_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string &name) const { return (root_ / name).string(); }
    // Names of the folder's entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path root_;
};

std::vector<uint8_t> ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes);

uint32_t Word(const std::vector<uint8_t> &bytes, size_t offset);
void SetWord(std::vector<uint8_t> &bytes, size_t offset, uint32_t value);
// Exclusive-or of the file's 32-bit words, a partial last word padded with zeros.
uint32_t XorOfWords(const std::vector<uint8_t> &bytes, size_t begin, size_t end);
// Sets the header's check value so that the edited image passes the whole-file check again.
void FixFileCheck(std::vector<uint8_t> &bytes);

CCompDesc MakeDesc(const std::u16string &name, uint16_t kind, uint16_t target);
// Two cameras and two components (5 and 12 data bytes, with interface declarations).
void FillSample(CKitstoreMng &package);

} // namespace kitstore_test
