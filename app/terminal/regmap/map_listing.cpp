/*
 * Builds the text of the MAP command from a register map: zones in map order, each with its
 * registers and their fields. Every appender begins its output with a line break, so lines are
 * joined without trailing breaks and the empty line before each item comes from one extra break.
 * AccessRightText and DisplayTypeText give the short words used in the Access Right and Data Type
 * lines.
 */
#include "terminal/regmap/map_listing.h"

#include "terminal/regmap/regmap_types.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace camvoy::terminal {
namespace {

// Formats into a 64-byte buffer; longer output is cut to 63 characters, and a formatting error
// adds only the line break. The format attribute lets the compiler check arguments against the
// format.
__attribute__((format(printf, 2, 3))) void AppendNumber(std::string &text, const char *format, ...)
{
    char line[64];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += '\n';
    if (length > 0)
        text.append(line, std::min(size_t(length), sizeof line - 1));
}

void AppendLine(std::string &text, std::string_view prefix, std::string_view value,
    std::string_view suffix = {})
{
    text += '\n';
    text += prefix;
    text += value;
    text += suffix;
}

void AppendField(std::string &text, const CBitField &field)
{
    uint32_t firstBit = 0;
    uint32_t bitSize = 0;
    field.GetPosition(firstBit, bitSize);
    // This break plus AppendLine's own leaves an empty line above each field.
    text += '\n';
    AppendLine(text, "\t\t< ", field.GetName(), " >");
    AppendNumber(text, "\t\t->First Bit : %u", firstBit);
    AppendNumber(text, "\t\t->Field length : %u", bitSize);
    AppendLine(text, "\t\t->Data Type : ", DisplayTypeText(field.GetDisplayType()));
}

void AppendRegister(std::string &text, const CRegister &reg)
{
    text += '\n';
    AppendLine(text, "\t[ ", reg.GetName(), " ]");
    AppendLine(text, "\tDescr : ", reg.GetComment());
    AppendNumber(text, "\tAddr : %04X h", reg.GetAddress());
    AppendLine(text, "\tAccess Right : ", AccessRightText(reg.GetAccessRight()));
    AppendNumber(text, "\tData size : %u bits", reg.GetDataSize());
    // The plural "s" appears only for a length above one: "Length : 1 byte" but "Length : 4
    // bytes".
    AppendNumber(text, "\tLength : %u byte%s", reg.GetLength(), reg.GetLength() > 1 ? "s" : "");
    AppendLine(text, "\tData Type : ", DisplayTypeText(reg.GetDisplayType()));
    for (size_t i = 0; i < reg.GetFieldCount(); ++i)
        AppendField(text, *reg.GetFieldAt(i));
}

} // namespace

const char *AccessRightText(uint16_t access)
{
    // Bits other than read and write are masked off, so extra flags do not change the word.
    switch (access & (REG_ACCESS_READ | REG_ACCESS_WRITE)) {
    case REG_ACCESS_READ | REG_ACCESS_WRITE:
        return "RW";
    case REG_ACCESS_READ:
        return "RO";
    case REG_ACCESS_WRITE:
        return "WO";
    default:
        return "";
    }
}

const char *DisplayTypeText(uint16_t type)
{
    switch (type) {
    case REGTYPE_BIN:
        return "bin";
    case REGTYPE_HEX:
        return "hex";
    case REGTYPE_DEC:
        return "dec";
    case REGTYPE_SIGNED:
        return "signed";
    case REGTYPE_STR:
        return "str";
    default:
        return "";
    }
}

// Each line follows a line break; an empty line comes before every zone, register and field,
// so the body opens with one.
MapListing FormatMapListing(const CRegisterMap &map)
{
    MapListing listing;
    listing.heading = "{Zones} [Registers] <Fields> :\n---------";
    std::string &text = listing.body;
    for (size_t z = 0; z < map.GetZoneCount(); ++z) {
        const CRegisterZone &zone = *map.GetZoneAt(z);
        // Only zones after the first get an extra break here; the first follows the heading's own
        // trailing break.
        if (z > 0)
            text += '\n';
        AppendLine(text, "{ ", zone.GetName(), " }");
        AppendLine(text, "Descr : ", zone.GetComment());
        AppendNumber(text, "First Addr : %04X h", zone.GetBeginAddress());
        AppendNumber(text, "Last Addr : %04X h", zone.GetEndAddress());
        for (size_t r = 0; r < zone.GetRegisterCount(); ++r)
            AppendRegister(text, *zone.GetRegisterAt(r));
    }
    return listing;
}

} // namespace camvoy::terminal
