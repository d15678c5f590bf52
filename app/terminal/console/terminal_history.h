// The lines already executed in the terminal, oldest first, with the selected entry that the
// history keys walk from. Lines are unique without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace camvoy::terminal {

class CTerminalHistory {
public:
    // The classic list box's item limit; beyond it the oldest lines make room.
    static constexpr size_t kDefaultCapacity = 32767;

    explicit CTerminalHistory(size_t capacity = kDefaultCapacity);

    // Selects the entry of the same text, or adds the line at the end and selects it.
    void Add(std::string_view line);
    void Clear();
    // -1 for none.
    void Select(int index);
    int Selection() const { return selection_; }
    size_t Size() const { return entries_.size(); }
    const std::string &At(size_t index) const { return entries_[index]; }

    // The history keys. Unless `fresh`, the selection moves one entry up (previous) or down
    // (next) first; without a selection the walk starts after the last entry. The entry
    // reached is selected and returned, and `fresh` cleared. nullopt for an empty history.
    // `beep` is set when previous stays at the first entry.
    std::optional<std::string> Previous(bool &fresh, bool &beep);
    std::optional<std::string> Next(bool &fresh);

    // The history file: lines cut at carriage returns and line feeds, empty ones skipped.
    void AddLines(std::string_view text);
    // One entry per line, each ended by a carriage return and a line feed.
    std::string FileText() const;

private:
    std::optional<std::string> Walk(int step, bool &fresh, bool &beep);
    static std::string KeyOf(std::string_view line);

    size_t capacity_;
    std::deque<std::string> entries_;
    // Lower-case text to the entry's serial number; index = serial - serial of the first.
    std::unordered_map<std::string, uint64_t> serials_;
    uint64_t firstSerial_ = 0;
    int selection_ = -1;
};

} // namespace camvoy::terminal
