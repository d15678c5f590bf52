// A named run of bits inside a register word.
#pragma once

#include <cstdint>
#include <string>

namespace camvoy::terminal {

class CBitField {
public:
    CBitField(std::string name, uint32_t firstBit, uint32_t bitSize, uint16_t displayType,
        std::string comment);
    virtual ~CBitField() = default;
    CBitField(const CBitField &) = delete;
    CBitField &operator=(const CBitField &) = delete;

    virtual const std::string &GetName() const;
    virtual void GetPosition(uint32_t &firstBit, uint32_t &bitSize) const;
    virtual uint32_t GetBitSize() const;
    virtual uint16_t GetDisplayType() const;
    virtual const std::string &GetComment() const;

    // Bit 0 is the least significant bit of the register word.
    uint32_t FirstBit() const { return m_firstBit; }
    // One past the highest bit; 64-bit so that a hostile first bit cannot wrap.
    uint64_t EndBit() const { return uint64_t {m_firstBit} + m_bitSize; }

private:
    std::string m_name;
    uint32_t m_firstBit;
    uint32_t m_bitSize;
    uint16_t m_displayType;
    std::string m_comment;
};

} // namespace camvoy::terminal
