/*
 * Expands numbered inserts in message texts. FormatInserts scans the format, turning "%%", "%n",
 * "%r" and "%t" into characters and each "%N" or "%N!spec!" into argument N. ParseConversion
 * splits the spec into printf flags and a type. Convert rebuilds a printf format that fits the
 * argument's variant alternative, and Printf runs it with a measuring pass first. FormatString
 * sends a string-table entry through the same path.
 */
#include "core/message_format.h"

#include "core/string_table.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace camvoy::core {
namespace {

struct Conversion {
    std::string flags; // flags, width and precision, as written
    char type = 's';
};

// Reads "[flags][width][.precision][length]type"; length modifiers (h, l, ll, I64, ...) are
// dropped because every number is formatted as a 64-bit value.
bool ParseConversion(std::string_view spec, Conversion &out)
{
    // With "02d" the flag loop takes "0", the digit loop takes "2" and 'd' is the type. With
    // "I64d" the length loop skips "I64".
    size_t i = 0;
    while (i < spec.size() && std::string_view("-+ #0").find(spec[i]) != std::string_view::npos)
        out.flags += spec[i++];
    while (i < spec.size() && (std::isdigit(static_cast<unsigned char>(spec[i])) || spec[i] == '.'))
        out.flags += spec[i++];
    while (
        i < spec.size() && std::string_view("hlLqjztI3264").find(spec[i]) != std::string_view::npos)
        ++i;
    // Exactly one character must remain after flags, width and length. An empty spec or "*d"
    // fails, and the caller then copies the insert as written.
    if (i + 1 != spec.size())
        return false;
    out.type = spec[i];
    return std::string_view("diuxXocsS").find(out.type) != std::string_view::npos;
}

std::string Printf(const std::string &format, auto value)
{
    // The first call with a null buffer only measures. A negative result from a bad format, or
    // zero, yields an empty string.
    int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

std::string Convert(const Conversion &c, const MessageArg &arg)
{
    std::string format = "%" + c.flags;
    // A text argument always uses "s" whatever type was written, but keeps the flags, so "%1!5d!"
    // with "ab" gives "   ab".
    if (const auto *text = std::get_if<std::string>(&arg))
        return Printf(format + "s", text->c_str());
    int64_t number = std::get<int64_t>(arg);
    switch (c.type) {
    case 'd':
    case 'i':
        return Printf(format + "lld", static_cast<long long>(number));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        // Numbers go out as unsigned 64-bit values here, so -1 under "x" prints ffffffffffffffff.
        return Printf(format + "ll" + c.type, static_cast<unsigned long long>(number));
    case 'c':
        return Printf(format + "c", static_cast<int>(number));
    // 's' and 'S', and an insert with no spec (type 's', no flags), print the number's decimal
    // text through "%s". So 42 under "-6s" gives "42    ".
    default:
        return Printf(format + "s", std::to_string(number).c_str());
    }
}

} // namespace

std::string FormatInserts(std::string_view format, std::initializer_list<MessageArg> args)
{
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        // A lone '%' at the very end is copied like any other character.
        if (ch != '%' || i + 1 >= format.size()) {
            out += ch;
            ++i;
            continue;
        }
        char next = format[i + 1];
        if (next == '%' || next == 'n' || next == 'r' || next == 't') {
            out += next == '%' ? '%' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
            i += 2;
            continue;
        }
        // "%0" or "%a" copies only the '%' and resumes at the next character, so the pair stays as
        // written.
        if (next < '1' || next > '9') {
            out += ch;
            ++i;
            continue;
        }
        size_t end = i + 1;
        size_t index = 0;
        // At most two digits are read: "%123" takes argument 12 and leaves "3" as literal text.
        // The first digit is 1 to 9, so the index is at least 1 and index - 1 below cannot
        // underflow.
        while (end < format.size() && end < i + 3
            && std::isdigit(static_cast<unsigned char>(format[end])))
            index = index * 10 + static_cast<size_t>(format[end++] - '0');
        Conversion conversion;
        bool valid = true;
        if (end < format.size() && format[end] == '!') {
            size_t close = format.find('!', end + 1);
            valid = close != std::string_view::npos
                && ParseConversion(format.substr(end + 1, close - end - 1), conversion);
            // An unclosed "!" makes the insert invalid and moves end to the format's end, so the
            // whole remainder is copied literally.
            end = close == std::string_view::npos ? format.size() : close + 1;
        }
        // A missing argument keeps the insert with its spec: "%2!d!" with one argument stays
        // "%2!d!". For example, "Port : %1, %2!d! baud" with "A" and 9600 gives "Port : A, 9600
        // baud".
        if (!valid || index > args.size()) {
            out.append(format.substr(i, end - i));
        } else {
            out += Convert(conversion, *(args.begin() + (index - 1)));
        }
        i = end;
    }
    return out;
}

std::string FormatString(uint32_t id, std::initializer_list<MessageArg> args)
{
    // An unknown id loads as empty text, so the result is empty too.
    return FormatInserts(LoadString(id), args);
}

} // namespace camvoy::core
