// A parsed line of the register command language: what the parser fills and the processor
// runs, with the command codes and error numbers the two share.
#pragma once

#include "terminal/regmap/register_map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace camvoy::terminal {

// Command codes; the help topics use the same numbers. 12 is unused.
enum RegCommandCode : uint32_t {
    kCmdRead = 0,
    kCmdWrite = 1,
    kCmdFieldSet = 2,
    kCmdFieldRead = 3,
    kCmdDump = 4,
    kCmdDumpWrite = 5,
    kCmdHelp = 6,
    kCmdCharacter = 7,
    kCmdBinary = 8,
    kCmdHexa = 9,
    kCmdDecimal = 10,
    kCmdSigned = 11,
    kCmdMap = 13,
};

// Error numbers of the language (string-table entries of the same number).
enum RegCommandError : uint32_t {
    kRegCmdOk = 0,
    kRegCmdInvalidParameter = 30000,
    kRegCmdAccessRight = 30001,
    kRegCmdValueCount = 30002,
    kRegCmdRange = 30003,
    kRegCmdNoRegister = 30004,
    kRegCmdNoZone = 30005,
    kRegCmdUnexpected = 30007,
    kRegCmdUnknownCommand = 30008,
    kRegCmdZoneExpected = 30009,
    kRegCmdAddressInNoZone = 30010,
    kRegCmdValueExpected = 30012,
    kRegCmdTextExpected = 30013,
    kRegCmdFieldValue = 30014,
    kRegCmdNullCount = 30015,
    kRegCmdBinary = 30016,
    kRegCmdHexadecimal = 30017,
    kRegCmdDecimal = 30018,
    kRegCmdHelpTopic = 30019,
    kRegCmdRegisterExpected = 30022,
    kRegCmdNoField = 30023,
    kRegCmdFieldExpected = 30024,
    kRegCmdFieldUnexpected = 30025,
    kRegCmdFieldValueExpected = 30027,
    kRegCmdTransmission = 30047,
    kRegCmdUnauthorized = 30050,
};

// Bits of tParsedCommand::expectedParts and parsedParts.
inline constexpr uint32_t kPartZone = 1;
inline constexpr uint32_t kPartRegister = 2;
inline constexpr uint32_t kPartField = 4;

// Dump count meaning every word of every register.
inline constexpr int32_t kCountAll = -2;

enum class RegValueKind { Number, Text };

struct tTokenPosition {
    size_t start = 0;
    size_t length = 0;
};

struct tParsedCommand {
    uint32_t code = 0;
    uint32_t expectedParts = 0;
    uint32_t parsedParts = 0;
    CRegisterZone *zone = nullptr;
    CRegister *reg = nullptr;
    uint32_t offset = 0; // bytes from the register's address
    const CBitField *field = nullptr;
    int32_t count = 0;
    uint32_t fieldValue = 0;
    // A number is kept as hexadecimal text zero-padded to the register's width, a text as
    // typed between the quotes.
    std::vector<std::string> values;
    std::vector<RegValueKind> valueKinds;
    uint32_t helpTopic = kCmdHelp;
    bool allZones = false;
    uint32_t badAddress = 0; // for the terminal's next-address hint
    tTokenPosition zoneToken;
    tTokenPosition registerToken;
    tTokenPosition fieldToken;
    size_t stopPosition = 0; // start of the last word read, where the terminal puts its mark
};

} // namespace camvoy::terminal
