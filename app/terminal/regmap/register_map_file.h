// Reads the register map from a camera description file (an XML document whose root is
// CameraType). The reader shows nothing: it returns every fault it met, each with its
// message number, the suffix that names the zone, register or field, and the line of the
// element at fault, so the program can show them as boxes and tools can print them.
//
//   CRegisterMap map;
//   RegisterMapLoad load = LoadRegisterMap(path, map);
//   if (!load.Accepted()) ... discard the map ...
#pragma once

#include "terminal/regmap/register_map.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::terminal {

// Suffixes of the three levels (string-table entries).
inline constexpr uint32_t kFieldSuffix = 30503;
inline constexpr uint32_t kRegisterSuffix = 30504;
inline constexpr uint32_t kZoneSuffix = 30505;

// Attribute faults; the insertion refusals are the RegmapError codes.
enum RegmapFileError : uint32_t {
    kRegmapBadName = 30036,
    kRegmapBadBeginAddress = 30037,
    kRegmapBadEndAddress = 30038,
    kRegmapBadAccessRight = 30039,
    kRegmapBadLength = 30040,
    kRegmapBadDataType = 30041,
    kRegmapAddressOutOfRange = 30042,
    kRegmapBadFirstBit = 30043,
    kRegmapBadBitSize = 30044,
    kRegmapBadDataSize = 30049,
};

struct RegisterMapFault {
    uint32_t code = 0; // message number
    uint32_t suffixId = 0; // kZoneSuffix, kRegisterSuffix or kFieldSuffix
    std::string suffix; // the suffix with its names filled in ("?" for an unread name)
    size_t line = 0; // line of the element at fault, from 1
};

enum class RegisterMapOutcome {
    Accepted, // root CameraType and no fault; the map may be empty
    Rejected, // at least one fault; the map holds what was accepted
    Unreadable, // the file could not be opened or read
    NotXml, // not a well-formed XML document
    NotCameraType, // the root element is not CameraType
};

struct RegisterMapLoad {
    RegisterMapOutcome outcome = RegisterMapOutcome::Unreadable;
    std::vector<RegisterMapFault> faults;
    bool registersRead = false; // a Registers element of a named root was read
    int fileError = 0; // errno when Unreadable
    std::string xmlError; // the XML reader's reason when NotXml
    size_t xmlErrorLine = 0;

    bool Accepted() const { return outcome == RegisterMapOutcome::Accepted; }
};

// `map` must be empty; it is filled as far as the file allows.
RegisterMapLoad LoadRegisterMap(const std::string &path, CRegisterMap &map);
// The same from text already in memory.
RegisterMapLoad LoadRegisterMapText(std::string_view text, CRegisterMap &map);

// The value of an address attribute: hexadecimal digits in either case, every other
// character skipped, the last eight digits kept ("0x1000", "1000h" and "1000" agree).
uint32_t ParseRegmapAddress(std::string_view text);
// A decimal 32-bit integer with optional blanks around it and one sign; false when the text
// is no such number.
bool ParseRegmapDecimal(std::string_view text, int32_t &value);

} // namespace camvoy::terminal
