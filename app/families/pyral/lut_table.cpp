/*
 * Reads and writes the text form of CLutTable. Parse splits the text into lines, takes each line's
 * leading index and value with TakeNumber, and stops at the first line whose index is not its
 * position. Values above N - 1 are clamped and reported through kLutValuesClamped. Text writes
 * "index\tvalue" lines that Parse reads back unchanged. Load and Save wrap the two with the
 * terminal file helpers.
 */
#include "families/pyral/lut_table.h"

#include "core/error_numbers.h"
#include "terminal/console/text_files.h"

#include <charconv>
#include <cstdio>

namespace camvoy::families::pyral {

namespace {

// Lines of a table file are short; a longer one is no table line.
constexpr size_t kMaxLine = 199;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next unsigned decimal number after blanks; false when there is none.
bool TakeNumber(std::string_view &text, uint64_t &number)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    const char *end = text.data() + text.size();
    // from_chars accepts neither leading blanks nor a sign, which is why blanks are stripped first
    // and "+5" counts as no number. A number too large for 64 bits saturates: as a value it is
    // then clamped to N - 1, and as an index it can never equal the line's position.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (stop == text.data())
        return false;
    if (error == std::errc::result_out_of_range)
        number = UINT64_MAX;
    else if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<size_t>(stop - text.data()));
    return true;
}

} // namespace

void CLutTable::Reset(size_t entries)
{
    entries_.resize(entries);
    for (size_t i = 0; i < entries; ++i)
        entries_[i] = static_cast<uint32_t>(i);
}

uint32_t CLutTable::Parse(std::string_view text)
{
    // An empty table takes nothing and reports success.
    if (entries_.empty())
        return 0;
    const uint64_t top = entries_.size() - 1;
    uint32_t result = 0;
    size_t index = 0;
    while (!text.empty() && index < entries_.size()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last piece of text has no '\n', so npos ends the loop after this line.
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only an empty piece at the very end is accepted. For example, text ending in "\n\n"
        // stops here, while an empty line in the middle falls through and is rejected as corrupt.
        if (line.empty() && text.empty())
            break; // the file's last line end
        uint64_t first = 0;
        uint64_t value = 0;
        // Anything after the value on a line is ignored. Worked case with N = 256: the line
        // "3\t300" passes the index check, its value is clamped to 255 below, and the result
        // becomes kLutValuesClamped, while later lines are still read.
        if (line.size() > kMaxLine || !TakeNumber(line, first) || first != index
            || !TakeNumber(line, value))
            return core::kErrorFileCorrupt;
        if (value > top) {
            value = top;
            result = kLutValuesClamped;
        }
        // Entries past the last line read keep their earlier values, and lines beyond N are never
        // looked at.
        entries_[index++] = static_cast<uint32_t>(value);
    }
    return result;
}

uint32_t CLutTable::Load(const std::string &path)
{
    std::string text;
    if (const uint32_t error = terminal::ReadEightBitFile(path, text))
        return error;
    return Parse(text);
}

std::string CLutTable::Text() const
{
    std::string text;
    char line[32];
    for (size_t i = 0; i < entries_.size(); ++i) {
        // 32 bytes hold two 10-digit numbers, a tab and a newline.
        std::snprintf(line, sizeof line, "%u\t%u\n", static_cast<unsigned>(i), entries_[i]);
        text += line;
    }
    return text;
}

uint32_t CLutTable::Save(const std::string &path) const
{
    return terminal::WriteTextFile(path, Text());
}

} // namespace camvoy::families::pyral
