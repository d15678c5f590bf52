// The texts the register command language prints: values in a display type, and the
// Register, Block, Field and write forms of the words a request read.
#pragma once

#include "terminal/regmap/register.h"

#include <cstdint>
#include <string>
#include <vector>

namespace camvoy::terminal {

// One text for the message sink and its class.
struct tRegOutput {
    uint32_t messageClass = 0;
    std::string text;
};

// v as a value of `width` bits in a display type; empty for an unknown type.
std::string FormatRegValue(uint32_t value, uint32_t width, uint16_t type, bool suffix);

// Words of the register's width from little-endian bytes.
std::vector<uint32_t> DecodeRegWords(const uint8_t *data, size_t count, uint32_t width);

// The words one request read at `address`: the Register form for one word (with the
// field lines when asked), the Block form for more.
std::vector<tRegOutput> FormatRegGroup(
    const CRegister &reg, uint32_t address, const std::vector<uint32_t> &words, bool fieldLines);

// The Field form: one field of the word read at `address`.
tRegOutput FormatRegField(
    const CRegister &reg, uint32_t address, const CBitField &field, uint32_t word);

// The same words as WRITE commands that put them back.
tRegOutput FormatRegWriteGroup(
    const CRegister &reg, uint32_t address, const std::vector<uint32_t> &words);

// (word >> first bit) masked to the field's size; a 32-bit field keeps every bit.
uint32_t ExtractFieldValue(uint32_t word, const CBitField &field);

} // namespace camvoy::terminal
