// The listing of a register map that the terminal's MAP command prints: a heading text and
// a body text, each shown followed by a line break.
#pragma once

#include "terminal/regmap/register_map.h"

#include <cstdint>
#include <string>

namespace camvoy::terminal {

struct MapListing {
    std::string heading;
    std::string body; // empty for a map without zones
};

MapListing FormatMapListing(const CRegisterMap &map);

// "RW", "RO", "WO", or empty for a register without access.
const char *AccessRightText(uint16_t access);
// "bin", "hex", "dec", "signed" or "str"; empty for any other type.
const char *DisplayTypeText(uint16_t type);

} // namespace camvoy::terminal
