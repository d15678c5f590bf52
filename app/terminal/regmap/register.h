// A named register, or a block of consecutive registers of one width, with its bit fields.
#pragma once

#include "terminal/regmap/bit_field.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::terminal {

class CRegister {
public:
    // dataSize is the width of one word in bits (8, 16 or 32), length the number of words.
    CRegister(std::string name, uint32_t address, uint32_t dataSize, uint32_t length,
        uint16_t accessRight, uint16_t displayType, std::string comment);
    virtual ~CRegister() = default;
    CRegister(const CRegister &) = delete;
    CRegister &operator=(const CRegister &) = delete;

    virtual const std::string &GetName() const;
    virtual uint32_t GetAddress() const;
    virtual uint32_t GetDataSize() const;
    virtual uint32_t GetLength() const;
    virtual uint16_t GetAccessRight() const;
    virtual uint16_t GetDisplayType() const;
    virtual void SetDisplayType(uint16_t type);
    virtual const std::string &GetComment() const;
    virtual size_t GetFieldCount() const;
    // Fields ordered by descending first bit; nullptr when the index is out of range.
    virtual const CBitField *GetFieldAt(size_t index) const;
    virtual const CBitField *FindFieldByName(std::string_view name) const;
    virtual const CBitField *FindFieldByFirstBit(uint32_t bit) const;
    // 0, or a RegmapError; a refused field is destroyed and the register left unchanged.
    virtual uint32_t AddField(std::unique_ptr<CBitField> field);

    // One past the last byte; 64-bit so that a span reaching the top of the address space
    // cannot wrap around and hide an overlap.
    uint64_t EndAddress() const;

private:
    std::string m_name;
    uint32_t m_address;
    uint32_t m_dataSize;
    uint32_t m_length;
    uint16_t m_accessRight;
    uint16_t m_displayType;
    std::string m_comment;
    std::vector<std::unique_ptr<CBitField>> m_fields;
    std::map<std::string, CBitField *, std::less<>> m_fieldTable;
};

} // namespace camvoy::terminal
