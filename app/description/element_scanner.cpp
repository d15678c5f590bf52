/*
 * Scans one element at a time from a view of the description text. ScanElement skips blanks and
 * reads a tag name made of letters, digits and underscores. Everything up to the first "/" or ">"
 * becomes the attribute text. A "/>" then ends an empty element; otherwise the first matching
 * closing tag is found and the text between becomes the content. The caller's view is advanced
 * past the element, so calling it repeatedly walks a sequence. Content is handed back unscanned,
 * for the caller to scan in turn.
 */
#include "description/element_scanner.h"

#include "description/description_errors.h"

#include <string>

namespace camvoy::description {
namespace {

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::optional<std::string_view> Present(std::string_view text)
{
    return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
}

// The closing tag "</" + tag + ">" with the opening tag's exact case.
size_t FindClosingTag(std::string_view text, std::string_view tag)
{
    // Tries each "</" in turn and accepts it only when the exact tag and a ">" follow. So
    // "</cameratype>" does not close "CameraType", and "</GAINS>" does not close "GAIN".
    for (size_t pos = text.find("</"); pos != std::string_view::npos;
         pos = text.find("</", pos + 1)) {
        std::string_view rest = text.substr(pos + 2);
        if (rest.starts_with(tag) && rest.size() > tag.size() && rest[tag.size()] == '>')
            return pos;
    }
    return std::string_view::npos;
}

} // namespace

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Compares lengths first, then letters with ASCII case folding only.
bool TagIs(std::string_view tag, std::string_view name)
{
    if (tag.size() != name.size())
        return false;
    for (size_t i = 0; i < tag.size(); ++i) {
        if (Upper(tag[i]) != Upper(name[i]))
            return false;
    }
    return true;
}

ScanResult ScanElement(std::string_view &text, Element &element)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const char *start = text.data() + pos;
    // The end of the text, a character other than "<", or a "</" closing the parent all give
    // 13503, which marks the end of a sequence. A lone "<" passes this test and fails below as a
    // syntax error.
    if (pos >= text.size() || text[pos] != '<' || (pos + 1 < text.size() && text[pos + 1] == '/'))
        return {kDescStartTagNotFound, start};

    size_t nameStart = pos + 1;
    size_t nameEnd = nameStart;
    // A name must start with a letter or underscore. "<1a/>", "<?xml" and "<!--" therefore give
    // 13501 at the character after "<".
    if (nameEnd < text.size() && (IsLetter(text[nameEnd]) || text[nameEnd] == '_')) {
        while (nameEnd < text.size()
            && (IsLetter(text[nameEnd]) || IsDigit(text[nameEnd]) || text[nameEnd] == '_'))
            ++nameEnd;
    }
    if (nameEnd == nameStart)
        return {kDescSyntaxError, text.data() + nameStart};

    // The attribute text runs to the first "/" or ">", even inside quotes. So Name="a/b" stops at
    // the slash and gives 13501.
    size_t end = text.find_first_of("/>", nameEnd);
    if (end == std::string_view::npos)
        return {kDescEndTagNotFound, start};

    element.start = start;
    element.tag = text.substr(nameStart, nameEnd - nameStart);
    element.attributes = Present(text.substr(nameEnd, end - nameEnd));
    if (text[end] == '/') {
        // A "/" that does not close an empty element cannot stand in a tag (attribute values
        // must not hold one).
        if (end + 1 >= text.size() || text[end + 1] != '>')
            return {kDescSyntaxError, text.data() + end};
        element.content.reset();
        text.remove_prefix(end + 2);
        return {};
    }
    std::string_view after = text.substr(end + 1);
    size_t close = FindClosingTag(after, element.tag);
    if (close == std::string_view::npos)
        return {kDescEndTagNotFound, start};
    element.content = Present(after.substr(0, close));
    // Skips "</", the tag and ">". For "GAIN" closing at 5, the rest starts at 5 + 2 + 4 + 1 = 12.
    text = after.substr(close + 2 + element.tag.size() + 1);
    return {};
}

} // namespace camvoy::description
