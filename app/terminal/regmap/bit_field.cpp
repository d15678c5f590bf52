/*
 * Holds a bit field's name, position, size, display type and comment, fixed at construction; the
 * getters only return them, and GetPosition hands back first bit and size together through its two
 * out-parameters.
 */
#include "terminal/regmap/bit_field.h"

#include <utility>

namespace camvoy::terminal {

CBitField::CBitField(std::string name, uint32_t firstBit, uint32_t bitSize, uint16_t displayType,
    std::string comment)
    : m_name(std::move(name))
    , m_firstBit(firstBit)
    , m_bitSize(bitSize)
    , m_displayType(displayType)
    , m_comment(std::move(comment))
{
}

const std::string &CBitField::GetName() const
{
    return m_name;
}

void CBitField::GetPosition(uint32_t &firstBit, uint32_t &bitSize) const
{
    firstBit = m_firstBit;
    bitSize = m_bitSize;
}

uint32_t CBitField::GetBitSize() const
{
    return m_bitSize;
}

uint16_t CBitField::GetDisplayType() const
{
    return m_displayType;
}

const std::string &CBitField::GetComment() const
{
    return m_comment;
}

} // namespace camvoy::terminal
