/*
 * Converts between the settings file's text and a SettingsStore. ParseSettings walks the text line
 * by line and tracks the current section. Each value goes through ParseSettingValue, which reads
 * either a DWORD written as hex after "dword:" or a quoted text with backslash escapes.
 * FormatSettings writes the sections and entries in store order and skips any name the parser
 * would reject. It writes a DWORD as eight lowercase hex digits and escapes texts through
 * EscapeInto, whose escapes ParseText undoes.
 */
#include "session/settings/settings_format.h"

#include <cstdint>

namespace camvoy::session {
namespace {

constexpr std::string_view kDwordPrefix = "dword:";

// Only spaces and tabs are trimmed; ParseSettings strips a trailing '\r' itself, before it trims.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Only the text is folded to lower case, so the prefix must be given in lower case; "DWORD:" and
// "Dword:" both match "dword:".
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// At most eight digits, so the shifts below cannot overflow 32 bits. For example, "2580" builds
// 0x2, 0x25, 0x258 and then 0x2580 (9600). "dword:" with no digits is rejected.
std::optional<SettingValue> ParseDword(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (char c : digits) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// Takes the text after the opening quote; the closing quote must end the value.
std::optional<SettingValue> ParseText(std::string_view body)
{
    std::string text;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '"') {
            // The closing quote must be the last character of the trimmed value, so text after it,
            // as in "a" x, rejects the whole value.
            return i + 1 == body.size() ? std::optional<SettingValue>(std::move(text))
                                        : std::nullopt;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash at the very end has nothing to escape.
        if (++i == body.size()) {
            return std::nullopt;
        }
        switch (body[i]) {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'x': {
            // Two characters must follow the 'x'. For example, "\x1b" gives high 1 and low 11,
            // which is the byte 0x1B.
            if (i + 2 >= body.size()) {
                return std::nullopt;
            }
            int high = HexDigit(body[i + 1]);
            int low = HexDigit(body[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            text += static_cast<char>(high << 4 | low);
            // This skips the two hex digits; the loop's ++i then moves past the second one.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt; // no closing quote
}

// A header is read up to the line's final ']'. The writer therefore refuses a name containing ']',
// and the parser applies the same test to the names it reads.
bool IsValidSectionName(std::string_view name)
{
    return IsValidSettingName(name) && name.find(']') == std::string_view::npos;
}

void EscapeInto(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Other control bytes and DEL are written as \xHH with lowercase digits. Bytes of 0x80
            // and above are copied unchanged, so UTF-8 text passes through as is.
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
}

} // namespace

std::optional<SettingValue> ParseSettingValue(std::string_view text)
{
    text = Trim(text);
    // A value that is neither "dword:…" nor quoted, such as a bare word, yields nullopt, and
    // ParseSettings drops that line.
    if (StartsWithNoCase(text, kDwordPrefix)) {
        return ParseDword(text.substr(kDwordPrefix.size()));
    }
    if (!text.empty() && text.front() == '"') {
        return ParseText(text.substr(1));
    }
    return std::nullopt;
}

std::string FormatSettingValue(const SettingValue &value)
{
    std::string out;
    if (const auto *dword = std::get_if<uint32_t>(&value)) {
        static constexpr char kHex[] = "0123456789abcdef";
        out = kDwordPrefix;
        // The shifts 28, 24, …, 0 give exactly eight digits with leading zeros kept, so 9600
        // becomes "dword:00002580".
        for (int shift = 28; shift >= 0; shift -= 4) {
            out += kHex[*dword >> shift & 0xF];
        }
        return out;
    }
    out += '"';
    EscapeInto(out, std::get<std::string>(value));
    out += '"';
    return out;
}

SettingsStore ParseSettings(std::string_view text)
{
    SettingsStore store;
    std::optional<std::string> section;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then find returns npos and the rest of the text is
        // consumed.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The section is cleared before the header is checked. The values under a bad header
            // are then skipped instead of landing in the previous section.
            section.reset();
            // "[ Port ]" yields "Port". "[]" and a header with no closing ']' yield an empty name,
            // which is invalid.
            std::string_view name = line.back() == ']' && line.size() >= 2
                ? Trim(line.substr(1, line.size() - 2))
                : std::string_view {};
            if (IsValidSectionName(name)) {
                section = std::string(name);
                // The section is created even with no values, so an empty section survives a load
                // and save.
                store.CreateSection(name);
            }
            continue;
        }
        size_t equals = line.find('=');
        // Lines before the first valid header, and lines without '=', are ignored. The split is at
        // the first '=', so a value may contain '='.
        if (!section || equals == std::string_view::npos) {
            continue;
        }
        std::string_view name = Trim(line.substr(0, equals));
        auto value = ParseSettingValue(line.substr(equals + 1));
        if (IsValidSettingName(name) && value) {
            // Set replaces an existing entry, so among duplicate names (in any casing) the last
            // one in the file wins.
            store.Set(*section, name, std::move(*value));
        }
    }
    return store;
}

std::string FormatSettings(const SettingsStore &store)
{
    std::string out;
    for (const auto &section : store.Sections()) {
        // Sections and entries the parser would reject are left out, together with all of such a
        // section's entries, so the output always reads back.
        if (!IsValidSectionName(section.name)) {
            continue;
        }
        // A blank line separates sections; none is written before the first.
        if (!out.empty()) {
            out += '\n';
        }
        out += '[' + section.name + "]\n";
        for (const auto &entry : section.entries) {
            if (IsValidSettingName(entry.name)) {
                out += entry.name + '=' + FormatSettingValue(entry.value) + '\n';
            }
        }
    }
    return out;
}

} // namespace camvoy::session
