/*
 * Text helpers shared by the profile readers: trimming, splitting into blank-separated words,
 * walking lines with numbers from 1, strict decimal and hex parsing, and finding the protocol a
 * profile declares. Every view returned points into the caller's text, which must outlive it.
 */
#include "models/profile_text.h"

#include <charconv>

namespace camsim {

namespace {

constexpr const char *kBlanks = " \t\r\n";

} // namespace

std::string_view Trim(std::string_view text)
{
    // The blanks are space, tab, CR and LF, so CRLF line ends are trimmed too; all-blank text
    // gives an empty view.
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string_view NextWord(std::string_view &rest)
{
    rest = Trim(rest);
    const auto end = rest.find_first_of(kBlanks);
    const std::string_view word = rest.substr(0, end);
    // Leaves `rest` trimmed and starting at the next word; when only blanks are left the word is
    // empty, which is what ends Words.
    rest = end == std::string_view::npos ? std::string_view {} : Trim(rest.substr(end));
    return word;
}

std::vector<std::string_view> Words(std::string_view rest)
{
    std::vector<std::string_view> words;
    for (auto word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
        words.push_back(word);
    }
    return words;
}

bool ForEachLine(std::string_view text, const std::function<bool(std::string_view, int)> &line,
    ProfileError *error)
{
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view current = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        // The callback gets each line without its '\n', numbered from 1; the first false stops the
        // walk and records that number.
        if (!line(current, number)) {
            if (error != nullptr) {
                error->line = number;
            }
            return false;
        }
    }
    return true;
}

std::optional<int64_t> ParseDecimal(std::string_view text)
{
    // from_chars rejects a leading '+', so it is removed here; "+-5" is refused, since from_chars
    // would accept the '-'.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, int64 overflow or trailing characters such as in "12a" all give nullopt.
    if (text.empty() || error != std::errc {} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseHex(std::string_view text)
{
    // At most 8 digits keep the value within 0xFFFFFFFF; signs are refused because from_chars
    // would accept a '-'.
    if (text.empty() || text.size() > 8 || text.front() == '-' || text.front() == '+') {
        return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc {} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view ProfileProtocol(std::string_view text)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        const std::string_view directive = NextWord(rest);
        if (directive.empty() || directive.front() == '#') {
            continue;
        }
        // Only the first real line counts: "protocol X" gives X, or an empty view when no word
        // follows; any other first directive, or none at all, gives "ascii".
        return directive == "protocol" ? NextWord(rest) : "ascii";
    }
    return "ascii";
}

} // namespace camsim
