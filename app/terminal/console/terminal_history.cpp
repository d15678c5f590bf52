/*
 * Keeps executed lines in a deque, oldest first, and maps each line's lower-case text to a serial
 * number, so a repeated line is found without a scan. An entry's index is its serial minus
 * firstSerial_. Dropping the oldest line only advances firstSerial_, so no stored serial needs
 * renumbering. Add and Select set the selection that Previous and Next walk from.
 */
#include "terminal/console/terminal_history.h"

#include "terminal/console/text_files.h"

#include <algorithm>
#include <cctype>

namespace camvoy::terminal {

// A zero capacity becomes 1, so Add's eviction loop never calls front on an empty deque.
CTerminalHistory::CTerminalHistory(size_t capacity)
    : capacity_(std::max<size_t>(capacity, 1))
{
}

std::string CTerminalHistory::KeyOf(std::string_view line)
{
    std::string key(line);
    for (char &c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

void CTerminalHistory::Add(std::string_view line)
{
    std::string key = KeyOf(line);
    // A repeat in any case keeps its first spelling and place and is only selected: serial 7 with
    // firstSerial_ 3 selects index 4.
    if (auto found = serials_.find(key); found != serials_.end()) {
        selection_ = int(found->second - firstSerial_);
        return;
    }
    while (entries_.size() >= capacity_) {
        serials_.erase(KeyOf(entries_.front()));
        entries_.pop_front();
        ++firstSerial_;
    }
    serials_.emplace(std::move(key), firstSerial_ + entries_.size());
    entries_.emplace_back(line);
    selection_ = int(entries_.size()) - 1;
}

void CTerminalHistory::Clear()
{
    entries_.clear();
    serials_.clear();
    firstSerial_ = 0;
    selection_ = -1;
}

void CTerminalHistory::Select(int index)
{
    selection_ = index >= 0 && size_t(index) < entries_.size() ? index : -1;
}

std::optional<std::string> CTerminalHistory::Previous(bool &fresh, bool &beep)
{
    return Walk(-1, fresh, beep);
}

std::optional<std::string> CTerminalHistory::Next(bool &fresh)
{
    bool beep = false;
    return Walk(+1, fresh, beep);
}

std::optional<std::string> CTerminalHistory::Walk(int step, bool &fresh, bool &beep)
{
    beep = false;
    if (entries_.empty())
        return std::nullopt;
    const int last = int(entries_.size()) - 1;
    // Without a selection the walk starts past the end: with 3 entries, Previous returns index 2,
    // and Next also stays at 2.
    int index = selection_ >= 0 ? selection_ : last + 1;
    if (!fresh || index > last) {
        index += step;
        if (index < 0) {
            index = 0;
            beep = true;
        }
        index = std::min(index, last);
    }
    selection_ = index;
    fresh = false;
    return entries_[size_t(index)];
}

void CTerminalHistory::AddLines(std::string_view text)
{
    std::string rest;
    ForEachLine(
        text, [this](std::string_view line) { Add(line); }, rest);
    if (!rest.empty())
        Add(rest);
}

std::string CTerminalHistory::FileText() const
{
    std::string text;
    for (const std::string &entry : entries_)
        text.append(entry).append("\r\n");
    return text;
}

} // namespace camvoy::terminal
