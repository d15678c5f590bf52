/*
 * Reads named values out of an element's raw attribute text. FindName finds a name
 * case-insensitively where it is not the tail of a longer name; the two readers then look at what
 * follows it. ReadIntAttribute needs `="` right after the name and parses the digits that come
 * next. ReadTextAttribute takes the first quoted value at once, but keeps reading past unquoted
 * values so that the last one wins.
 */
#include "description/attribute_reader.h"

#include "description/description_errors.h"
#include "description/element_scanner.h"

#include <limits>

namespace camvoy::description {
namespace {

bool IsNameChar(char c)
{
    // ASCII letters, digits and underscore only.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsPunct(char c)
{
    // These ranges take in every printable ASCII character that is neither a letter nor a digit,
    // including '.', '-' and '_', so an unquoted value like 1.5 reads as "1".
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`')
        || (c >= '{' && c <= '~');
}

// The next case-insensitive occurrence of `name` at or after `from` that starts an attribute
// name. An occurrence inside a longer name ("Min" in "ValMin") would read the wrong value.
size_t FindName(std::string_view text, std::string_view name, size_t from)
{
    // An empty name would match at every position.
    if (name.empty())
        return std::string_view::npos;
    // Only the character before is checked, so "Min" is found at the start of "MinX" too; callers
    // reject that through the '=' they require right after. In ` ValMin="0" Min="5"` the first
    // "Min" is skipped because 'l' precedes it.
    for (size_t pos = from; pos + name.size() <= text.size(); ++pos) {
        if (TagIs(text.substr(pos, name.size()), name) && (pos == 0 || !IsNameChar(text[pos - 1])))
            return pos;
    }
    return std::string_view::npos;
}

int32_t ParseInt(std::string_view text)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    int64_t value = 0;
    // One above the int32 maximum, so that "-2147483648" keeps its full magnitude and negates to
    // the int32 minimum.
    constexpr int64_t kLimit = int64_t {std::numeric_limits<int32_t>::max()} + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min(value * 10 + (text[pos] - '0'), kLimit);
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

} // namespace

uint32_t ReadIntAttribute(
    std::optional<std::string_view> attributes, std::string_view name, int32_t &value)
{
    if (!attributes)
        return kDescAttributeNotFound;
    std::string_view text = *attributes;
    for (size_t pos = FindName(text, name, 0); pos != std::string_view::npos;
         pos = FindName(text, name, pos + name.size())) {
        size_t after = pos + name.size();
        // The quote must follow '=' directly, so `Min = "0"` is not found. The closing quote is
        // not needed, as ParseInt stops at the first non-digit.
        if (after + 1 < text.size() && text[after] == '=' && text[after + 1] == '"') {
            value = ParseInt(text.substr(after + 2));
            return 0;
        }
    }
    return kDescAttributeNotFound;
}

uint32_t ReadTextAttribute(
    std::optional<std::string_view> attributes, std::string_view name, std::string &value)
{
    if (!attributes)
        return kDescAttributeNotFound;
    std::string_view text = *attributes;
    for (size_t pos = FindName(text, name, 0); pos != std::string_view::npos;) {
        size_t after = pos + name.size();
        // A name that ends the text is an error, even when an earlier unquoted occurrence has
        // already set `value`.
        if (after >= text.size())
            return kDescAttributeNotFound;
        if (text[after] != '=') {
            pos = FindName(text, name, after);
            continue;
        }
        size_t valueStart = after + 1;
        if (valueStart < text.size() && text[valueStart] == '"') {
            // A quoted value returns at once, so the first quoted occurrence wins; an inner quote
            // cannot be escaped.
            size_t close = text.find('"', valueStart + 1);
            if (close == std::string_view::npos)
                return kDescSyntaxError;
            value.assign(text.substr(valueStart + 1, close - valueStart - 1));
            return 0;
        }
        // An unquoted value ends at a blank or punctuation; a later occurrence may replace it.
        size_t valueEnd = valueStart;
        while (valueEnd < text.size() && !IsBlank(text[valueEnd]) && !IsPunct(text[valueEnd]))
            ++valueEnd;
        value.assign(text.substr(valueStart, valueEnd - valueStart));
        // Going on searching lets a later occurrence replace this one: ` A=1 A=2` yields "2".
        pos = FindName(text, name, valueEnd);
    }
    // Reached with no occurrence at all, or after unquoted values; `value` is then untouched or
    // holds the last of them.
    return 0;
}

} // namespace camvoy::description
