/*
 * Stores a register's description and owns its bit fields. AddField keeps m_fields sorted by
 * descending first bit and m_fieldTable indexing the same objects by name, inserting into both
 * together so the two views agree. Look-ups return borrowed pointers that stay valid while the
 * register lives.
 */
#include "terminal/regmap/register.h"

#include "terminal/regmap/regmap_types.h"

#include <utility>

namespace camvoy::terminal {

CRegister::CRegister(std::string name, uint32_t address, uint32_t dataSize, uint32_t length,
    uint16_t accessRight, uint16_t displayType, std::string comment)
    : m_name(std::move(name))
    , m_address(address)
    , m_dataSize(dataSize)
    , m_length(length)
    , m_accessRight(accessRight)
    , m_displayType(displayType)
    , m_comment(std::move(comment))
{
}

const std::string &CRegister::GetName() const
{
    return m_name;
}

uint32_t CRegister::GetAddress() const
{
    return m_address;
}

uint32_t CRegister::GetDataSize() const
{
    return m_dataSize;
}

uint32_t CRegister::GetLength() const
{
    return m_length;
}

uint16_t CRegister::GetAccessRight() const
{
    return m_accessRight;
}

uint16_t CRegister::GetDisplayType() const
{
    return m_displayType;
}

void CRegister::SetDisplayType(uint16_t type)
{
    m_displayType = type;
}

const std::string &CRegister::GetComment() const
{
    return m_comment;
}

size_t CRegister::GetFieldCount() const
{
    return m_fields.size();
}

const CBitField *CRegister::GetFieldAt(size_t index) const
{
    return index < m_fields.size() ? m_fields[index].get() : nullptr;
}

const CBitField *CRegister::FindFieldByName(std::string_view name) const
{
    // std::less<> lets the string_view be compared without building a std::string.
    auto found = m_fieldTable.find(name);
    return found == m_fieldTable.end() ? nullptr : found->second;
}

const CBitField *CRegister::FindFieldByFirstBit(uint32_t bit) const
{
    for (const auto &field : m_fields) {
        if (field->FirstBit() == bit) {
            return field.get();
        }
    }
    return nullptr;
}

uint32_t CRegister::AddField(std::unique_ptr<CBitField> field)
{
    if (!field) {
        return kRegmapNoObject;
    }
    if (m_fieldTable.find(field->GetName()) != m_fieldTable.end()) {
        return kRegmapFieldExists;
    }
    // A field must end within the word: in a 16-bit register, first bit 12 and size 8 end at 20
    // and are refused.
    if (field->EndBit() > m_dataSize) {
        return kRegmapInvalidField;
    }
    // A register has at most 32 fields, so the ordered walk costs nothing.
    auto position = m_fields.begin();
    // Walking down the fields, the new one goes before the first field it starts above, provided
    // it starts at or past that field's end; until then its end must not pass each higher field's
    // first bit. With 4..7 and 0..3 present, first bit 2 size 3 ends at 5, above 4, and overlaps.
    for (; position != m_fields.end(); ++position) {
        const CBitField &other = **position;
        if (field->FirstBit() > other.FirstBit()) {
            if (field->FirstBit() < other.EndBit()) {
                return kRegmapFieldOverlap;
            }
            break;
        }
        if (field->EndBit() > other.FirstBit()) {
            return kRegmapFieldOverlap;
        }
    }
    // The raw pointer is taken before the move empties `field`.
    CBitField *added = field.get();
    m_fields.insert(position, std::move(field));
    m_fieldTable.emplace(added->GetName(), added);
    return kRegmapOk;
}

uint64_t CRegister::EndAddress() const
{
    // The product is formed in 64 bits: address 0x100 with 4 words of 16 bits gives 0x108.
    return uint64_t {m_address} + uint64_t {m_length} * m_dataSize / 8;
}

} // namespace camvoy::terminal
