/*
 * Turns a camera description document into a CRegisterMap and a list of located faults.
 * LoadRegisterMap reads the file into memory and hands it to LoadRegisterMapText. That function
 * parses the text with pugixml, checks for a single CameraType root and passes the first Registers
 * element to MapReader. MapReader walks Zone, Register and Field elements depth first. For each
 * element it reads the attributes into a plain struct, builds the object, fills in its children,
 * and only then offers it to its parent. Every fault goes into the one vector held by the load
 * result, with a line number taken from a LineTable built over the same text.
 */
#include "terminal/regmap/register_map_file.h"

#include "terminal/regmap/regmap_messages.h"
#include "terminal/regmap/regmap_types.h"

#include "camvoy/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace camvoy::terminal {
namespace {

// Element names compare without regard to case (ASCII letters only, as the names are).
bool NameIs(const pugi::xml_node &node, std::string_view name)
{
    // Lowercases only A to Z on both sides. std::equal over both full ranges also fails when the
    // lengths differ, so "Zones" never matches "Zone".
    std::string_view tag = node.name();
    return std::equal(tag.begin(), tag.end(), name.begin(), name.end(), [](char a, char b) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(a) == lower(b);
    });
}

bool EqualsNoCase(std::string_view text, std::string_view word)
{
    // This is the same ASCII-only fold as NameIs, but to upper case. It is used on attribute
    // values such as access rights and data types, so "rw" and "Rw" both match.
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        return upper(a) == upper(b);
    });
}

std::optional<std::string> Attribute(const pugi::xml_node &node, const char *name)
{
    // The pugixml attribute handle is false only when the attribute is absent. A missing attribute
    // is therefore kept apart from an empty one, and an empty Name still passes.
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return std::string(attribute.value());
}

std::string Comment(const pugi::xml_node &node)
{
    // A missing Comment attribute gives an empty comment rather than a fault.
    return Attribute(node, "Comment").value_or(std::string());
}

// Text and comments between the elements do not count.
template<typename Visit>
void ForEachElement(const pugi::xml_node &parent, std::string_view name, Visit visit)
{
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && NameIs(child, name))
            visit(child);
    }
}

// Any other text gives no access, without a fault.
uint16_t ParseAccessRight(std::string_view text)
{
    if (EqualsNoCase(text, "RO"))
        return REG_ACCESS_READ;
    if (EqualsNoCase(text, "WO"))
        return REG_ACCESS_WRITE;
    if (EqualsNoCase(text, "RW"))
        return REG_ACCESS_READ | REG_ACCESS_WRITE;
    return 0;
}

std::optional<uint16_t> ParseDataType(std::string_view text)
{
    // Entries are tried in order against the text, ignoring case. No match, including an empty
    // text, gives nullopt, which both readers turn into kRegmapBadDataType.
    static constexpr std::pair<std::string_view, uint16_t> kTypes[] = {
        {"bin", REGTYPE_BIN},
        {"hex", REGTYPE_HEX},
        {"dec", REGTYPE_DEC},
        {"signed", REGTYPE_SIGNED},
        {"str", REGTYPE_STR},
    };
    for (const auto &[word, type] : kTypes) {
        if (EqualsNoCase(text, word))
            return type;
    }
    return std::nullopt;
}

class LineTable {
public:
    // Records the byte offset of every newline once, so each later lookup is a binary search
    // instead of a rescan of the text.
    explicit LineTable(std::string_view text)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n')
                m_breaks.push_back(i);
        }
    }
    size_t LineOf(ptrdiff_t offset) const
    {
        // pugixml reports a negative offset when it has none, and such an element is placed on the
        // first line.
        if (offset < 0)
            return 1;
        auto before = std::lower_bound(m_breaks.begin(), m_breaks.end(), size_t(offset));
        return size_t(before - m_breaks.begin()) + 1;
    }

private:
    std::vector<size_t> m_breaks;
};

struct ZoneAttributes {
    // "?" is what a fault suffix shows when the Name attribute was never read.
    std::string name = "?";
    uint32_t begin = 0;
    uint32_t end = 0;
};

struct RegisterAttributes {
    std::string name = "?";
    uint16_t access = 0;
    uint32_t address = 0;
    uint32_t dataSize = 0;
    uint32_t length = 0;
    uint16_t type = 0;
};

struct FieldAttributes {
    std::string name = "?";
    uint32_t firstBit = 0;
    uint32_t bitSize = 0;
    uint16_t type = 0;
};

// Each reader stops at the first fault and returns its code; the name read so far stays
// for the suffix.
uint32_t ReadZoneAttributes(const pugi::xml_node &node, ZoneAttributes &zone)
{
    std::optional<std::string> name = Attribute(node, "Name");
    if (!name)
        return kRegmapBadName;
    zone.name = std::move(*name);
    std::optional<std::string> begin = Attribute(node, "AddressBegin");
    if (!begin)
        return kRegmapBadBeginAddress;
    zone.begin = ParseRegmapAddress(*begin);
    std::optional<std::string> end = Attribute(node, "AddressEnd");
    if (!end)
        return kRegmapBadEndAddress;
    zone.end = ParseRegmapAddress(*end);
    // Equal ends are allowed, so a zone may cover a single address. The end is inclusive, as
    // CRegisterZone takes it.
    if (zone.end < zone.begin)
        return kRegmapBadEndAddress;
    return 0;
}

uint32_t ReadRegisterAttributes(
    const pugi::xml_node &node, const CRegisterZone &zone, RegisterAttributes &reg)
{
    std::optional<std::string> name = Attribute(node, "Name");
    if (!name)
        return kRegmapBadName;
    reg.name = std::move(*name);
    std::optional<std::string> access = Attribute(node, "AccessRight");
    if (!access)
        return kRegmapBadAccessRight;
    reg.access = ParseAccessRight(*access);
    std::optional<std::string> address = Attribute(node, "Address");
    if (!address)
        return kRegmapBadBeginAddress;
    reg.address = ParseRegmapAddress(*address);
    // Compares the start address against the inclusive zone bounds.
    if (reg.address < zone.GetBeginAddress() || reg.address > zone.GetEndAddress())
        return kRegmapAddressOutOfRange;
    std::optional<std::string> dataSize = Attribute(node, "DataSize");
    int32_t size = 0;
    // Example: DataSize="16" passes, while "12", "0x10" or a missing attribute each give
    // kRegmapBadDataSize.
    if (!dataSize || !ParseRegmapDecimal(*dataSize, size)
        || (size != 8 && size != 16 && size != 32))
        return kRegmapBadDataSize;
    reg.dataSize = uint32_t(size);
    // A length below one would make an empty register, or with a negative number a span
    // reaching far beyond the zone that the terminal would try to read in full.
    std::optional<std::string> length = Attribute(node, "Length");
    int32_t words = 0;
    if (!length || !ParseRegmapDecimal(*length, words) || words < 1)
        return kRegmapBadLength;
    reg.length = uint32_t(words);
    std::optional<std::string> type = Attribute(node, "DataType");
    std::optional<uint16_t> parsedType = type ? ParseDataType(*type) : std::nullopt;
    // A string register must use byte words. DataType="str" with DataSize 16 is therefore refused
    // as a bad data type, even though the word itself is valid.
    if (!parsedType || (*parsedType == REGTYPE_STR && reg.dataSize != 8))
        return kRegmapBadDataType;
    reg.type = *parsedType;
    return 0;
}

// A negative bit number stays a fault: as an unsigned number it reaches past every word,
// so AddField refuses it with 30048.
uint32_t ReadFieldAttributes(const pugi::xml_node &node, FieldAttributes &field)
{
    std::optional<std::string> name = Attribute(node, "Name");
    if (!name)
        return kRegmapBadName;
    field.name = std::move(*name);
    std::optional<std::string> firstBit = Attribute(node, "FirstBit");
    int32_t first = 0;
    if (!firstBit || !ParseRegmapDecimal(*firstBit, first))
        return kRegmapBadFirstBit;
    field.firstBit = uint32_t(first);
    std::optional<std::string> bitSize = Attribute(node, "BitSize");
    int32_t size = 0;
    if (!bitSize || !ParseRegmapDecimal(*bitSize, size))
        return kRegmapBadBitSize;
    field.bitSize = uint32_t(size);
    std::optional<std::string> type = Attribute(node, "DataType");
    std::optional<uint16_t> parsedType = type ? ParseDataType(*type) : std::nullopt;
    if (!parsedType)
        return kRegmapBadDataType;
    field.type = *parsedType;
    return 0;
}

// Walks the first Registers element, keeps what is sound and records a fault for the rest.
class MapReader {
public:
    // The reader holds references only, so the map, the line table and the fault vector must
    // outlive it. LoadRegisterMapText meets this by using the reader as a temporary.
    MapReader(CRegisterMap &map, const LineTable &lines, std::vector<RegisterMapFault> &faults)
        : m_map(map)
        , m_lines(lines)
        , m_faults(faults)
    {
    }

    void ReadRegisters(const pugi::xml_node &registers)
    {
        ForEachElement(registers, "Zone", [this](const pugi::xml_node &node) { ReadZone(node); });
    }

private:
    void Report(const pugi::xml_node &node, uint32_t code, uint32_t suffixId,
        std::initializer_list<std::string_view> names)
    {
        // Each fault keeps its raw code and suffix id beside the filled-in suffix text, so callers
        // can show or print it without formatting it again.
        m_faults.push_back({code, suffixId, FormatRegmapSuffix(suffixId, names),
            m_lines.LineOf(node.offset_debug())});
    }

    void ReadZone(const pugi::xml_node &node)
    {
        ZoneAttributes attributes;
        if (uint32_t fault = ReadZoneAttributes(node, attributes)) {
            // Nothing of the zone is built, so its Register children are not visited and raise no
            // faults of their own.
            Report(node, fault, kZoneSuffix, {attributes.name});
            return;
        }
        auto zone = std::make_unique<CRegisterZone>(
            attributes.name, attributes.begin, attributes.end, Comment(node));
        // Registers join the zone before the zone is offered to the map, so their overlap checks
        // run within this zone alone. If AddZone then refuses, the zone and every register already
        // in it are destroyed, leaving the zone fault after any register faults.
        ForEachElement(node, "Register",
            [this, &zone](const pugi::xml_node &child) { ReadRegister(child, *zone); });
        if (uint32_t refused = m_map.AddZone(std::move(zone)))
            Report(node, refused, kZoneSuffix, {attributes.name});
    }

    void ReadRegister(const pugi::xml_node &node, CRegisterZone &zone)
    {
        RegisterAttributes attributes;
        if (uint32_t fault = ReadRegisterAttributes(node, zone, attributes)) {
            // The register suffix names the zone first, then the register.
            Report(node, fault, kRegisterSuffix, {zone.GetName(), attributes.name});
            return;
        }
        auto reg
            = std::make_unique<CRegister>(attributes.name, attributes.address, attributes.dataSize,
                attributes.length, attributes.access, attributes.type, Comment(node));
        ForEachElement(
            node, "Field", [this, &reg](const pugi::xml_node &child) { ReadField(child, *reg); });
        if (uint32_t refused = zone.AddRegister(std::move(reg)))
            Report(node, refused, kRegisterSuffix, {zone.GetName(), attributes.name});
    }

    void ReadField(const pugi::xml_node &node, CRegister &reg)
    {
        // A block takes no fields: each one is the block's length fault.
        if (reg.GetLength() != 1) {
            // The field's attributes are not checked on this path, so the suffix uses whatever
            // Name the element has, or "?".
            std::string name = Attribute(node, "Name").value_or("?");
            Report(node, kRegmapBadLength, kFieldSuffix, {reg.GetName(), name});
            return;
        }
        FieldAttributes attributes;
        if (uint32_t fault = ReadFieldAttributes(node, attributes)) {
            Report(node, fault, kFieldSuffix, {reg.GetName(), attributes.name});
            return;
        }
        auto field = std::make_unique<CBitField>(attributes.name, attributes.firstBit,
            attributes.bitSize, attributes.type, Comment(node));
        // Whether the field fits the register's word is decided by AddField, whose refusals are
        // RegmapError codes.
        if (uint32_t refused = reg.AddField(std::move(field)))
            Report(node, refused, kFieldSuffix, {reg.GetName(), attributes.name});
    }

    CRegisterMap &m_map;
    const LineTable &m_lines;
    std::vector<RegisterMapFault> &m_faults;
};

// pugixml accepts a few things a strict reader refuses; the description files must stay
// readable by any XML reader, so those count as malformed too.
const char *SingleRootProblem(const pugi::xml_document &document, pugi::xml_node &root)
{
    // Comments, declarations and processing instructions beside the root pass. Only elements and
    // character data are counted.
    for (pugi::xml_node child : document.children()) {
        if (child.type() == pugi::node_element) {
            if (root)
                return "More than one root element";
            root = child;
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            return "Text outside the root element";
        }
    }
    // An empty document, or one holding only comments, has no root and is reported as such.
    return root ? nullptr : "No document element found";
}

} // namespace

uint32_t ParseRegmapAddress(std::string_view text)
{
    // Each hex digit shifts the value four bits left, so earlier digits fall off the top:
    // "123456789" gives 0x23456789. Text without any hex digit gives 0.
    uint32_t value = 0;
    for (char c : text) {
        int digit = support::HexDigit(c);
        if (digit >= 0)
            value = (value << 4) | uint32_t(digit);
    }
    return value;
}

bool ParseRegmapDecimal(std::string_view text, int32_t &value)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // Only one sign is taken: "+-5" leaves "-5", whose '-' then fails the digit check.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // The magnitude may reach 2147483648 so that "-2147483648" parses. The positive case of
        // that magnitude is refused after the sign is applied.
        if (magnitude > int64_t {std::numeric_limits<int32_t>::max()} + 1)
            return false;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(signedValue);
    return true;
}

RegisterMapLoad LoadRegisterMapText(std::string_view text, CRegisterMap &map)
{
    RegisterMapLoad load;
    // The table is built over the same bytes pugixml parses, so pugixml's offsets map directly to
    // lines.
    LineTable lines(text);
    pugi::xml_document document;
    // As a fragment pugixml keeps text and extra elements beside the root, which a strict
    // reader refuses and SingleRootProblem then finds.
    pugi::xml_parse_result parsed = document.load_buffer(
        text.data(), text.size(), pugi::parse_default | pugi::parse_fragment);
    pugi::xml_node root;
    const char *problem = parsed ? SingleRootProblem(document, root) : parsed.description();
    if (problem) {
        load.outcome = RegisterMapOutcome::NotXml;
        load.xmlError = problem;
        load.xmlErrorLine = lines.LineOf(parsed ? 0 : parsed.offset);
        return load;
    }
    // The root name is compared without regard to case, like every element name here.
    if (!NameIs(root, "CameraType")) {
        load.outcome = RegisterMapOutcome::NotCameraType;
        return load;
    }
    // From here the outcome stays Accepted unless MapReader records a fault.
    load.outcome = RegisterMapOutcome::Accepted;
    // A root without a name carries no register map for the program.
    if (!root.attribute("Name"))
        return load;
    // Only the first Registers element is read, and any later one is passed over without a fault.
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element && NameIs(child, "Registers")) {
            load.registersRead = true;
            MapReader(map, lines, load.faults).ReadRegisters(child);
            break;
        }
    }
    // Any fault makes the result Rejected, but the map keeps every zone, register and field that
    // was accepted.
    if (!load.faults.empty())
        load.outcome = RegisterMapOutcome::Rejected;
    return load;
}

RegisterMapLoad LoadRegisterMap(const std::string &path, CRegisterMap &map)
{
    // The unique_ptr closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        RegisterMapLoad load;
        // The outcome stays at its default Unreadable, with the errno left by fopen.
        load.fileError = errno;
        return load;
    }
    std::string text;
    char buffer[65536];
    size_t got = 0;
    // Reads in 64 KiB chunks until fread returns 0. That happens both at end of file and on an
    // error, and ferror below tells the two apart.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, got);
    if (std::ferror(file.get())) {
        RegisterMapLoad load;
        // EIO is used when errno is still 0, so a read failure never reports a fileError of 0.
        load.fileError = errno != 0 ? errno : EIO;
        return load;
    }
    return LoadRegisterMapText(text, map);
}

} // namespace camvoy::terminal
