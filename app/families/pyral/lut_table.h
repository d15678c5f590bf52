// A look-up table of N entries as the PYRAL camera holds it, and its text files: one line per
// entry, the entry's index and its value separated by white space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::families::pyral {

// Shown after a load that clamped values to N - 1.
inline constexpr uint32_t kLutValuesClamped = 13015;

class CLutTable {
public:
    // The identity table of `entries` entries (entry i = i).
    void Reset(size_t entries);
    size_t Size() const { return entries_.size(); }
    std::vector<uint32_t> &Entries() { return entries_; }
    const std::vector<uint32_t> &Entries() const { return entries_; }

    // Reads the lines of a table file: 0; kLutValuesClamped when a value above N - 1 was
    // stored as N - 1; 1392 when a line does not begin with its index or holds no value
    // (reading stops there, earlier lines stay read). A text with fewer than N lines leaves
    // the other entries as they were.
    uint32_t Parse(std::string_view text);
    // Parse of a file's text; the system's error when it cannot be read.
    uint32_t Load(const std::string &path);
    // The table as file text: "index\tvalue" lines.
    std::string Text() const;
    uint32_t Save(const std::string &path) const;

private:
    std::vector<uint32_t> entries_;
};

} // namespace camvoy::families::pyral
