#include "terminal/console/register_questions.h"

#include "terminal/reglang/reg_output.h"
#include "terminal/regmap/regmap_types.h"
#include "terminal/terminal_sink.h"

namespace camvoy::terminal {
namespace {

bool InsideAllowed(uint32_t address)
{
    return address >= 0x280 && address <= 0x286;
}

// Where a walk goes after the span of a register ending before `after`: the register that
// starts exactly there, else the next register above it.
uint32_t NextAddress(const CRegisterMap &map, uint64_t after)
{
    if (after > 0xFFFFFFFFull)
        return kNoNextAddress;
    auto address = uint32_t(after);
    const CRegister *covering = RegisterCovering(map, address);
    if (covering != nullptr && covering->GetAddress() == address)
        return address;
    // Also when a register covers the address without starting there (a walk that began
    // inside a register): the next register start lies beyond it.
    uint32_t suggestion = 0;
    if (map.FindNextValidAddress(address, suggestion) == AddressHint::NextValid)
        return suggestion;
    return kNoNextAddress;
}

} // namespace

const CRegister *RegisterCovering(const CRegisterMap &map, uint32_t address)
{
    const CRegisterZone *zone = map.FindZoneByAddress(address);
    return zone == nullptr ? nullptr : zone->FindRegisterByAddress(address);
}

bool FindRegisterLayout(const CRegisterMap &map, uint32_t address, RegisterLayout &layout)
{
    for (;;) {
        const CRegister *reg = RegisterCovering(map, address);
        if (reg == nullptr)
            return false;
        uint32_t wordBytes = reg->GetDataSize() / 8;
        uint64_t span = uint64_t(reg->GetLength()) * wordBytes;
        if (span == 0)
            return false;
        if (address != reg->GetAddress() && !InsideAllowed(address))
            return false;
        uint32_t next = NextAddress(map, uint64_t(address) + span);
        if ((reg->GetAccessRight() & REG_ACCESS_READ) == 0) {
            if (next == kNoNextAddress)
                return false;
            address = next; // always above: a walk cannot turn back
            continue;
        }
        layout = {address, wordBytes, reg->GetLength(), next, reg};
        return true;
    }
}

bool ExtractRegisterField(const CRegister &reg, uint32_t fieldIndex, uint32_t &firstBit,
    const uint8_t *source, uint8_t *destination, uint32_t wordBytes)
{
    const CBitField *field = reg.GetFieldAt(fieldIndex);
    if (field == nullptr || source == nullptr || destination == nullptr)
        return false;
    if (wordBytes != 1 && wordBytes != 2 && wordBytes != 4)
        return false;
    firstBit = field->FirstBit();
    uint32_t word = 0;
    for (uint32_t b = 0; b < wordBytes; ++b)
        word |= uint32_t(source[b]) << (8 * b);
    uint32_t value = ExtractFieldValue(word, *field);
    for (uint32_t b = 0; b < wordBytes; ++b)
        destination[b] = uint8_t(value >> (8 * b));
    return true;
}

} // namespace camvoy::terminal
