/*
 * Tests for the register map's containers, which keep their contents sorted and non-overlapping. A
 * map holds zones, a zone holds registers, and a register holds bit fields; each level has its own
 * add, search-by-position and search-by-name calls. Each add call returns 0 when the item is
 * accepted and a nonzero code when it is refused. A refused add must leave the container
 * unchanged. Table-driven cases feed sequences of adds, count the expected acceptances, and check
 * the final count and ordering against them.
 */
#include "terminal/regmap/register_map.h"
#include "terminal/regmap/regmap_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace camvoy::terminal;

namespace {

// Builds a read-only register shown in hex. dataSize is in bits and length counts elements, so the
// register spans dataSize / 8 * length bytes from address. For example, 16 bits with length 8
// covers 0x100 to 0x10F.
std::unique_ptr<CRegister> Reg(
    const std::string &name, uint32_t address, uint32_t dataSize = 8, uint32_t length = 1)
{
    return std::make_unique<CRegister>(
        name, address, dataSize, length, REG_ACCESS_READ, REGTYPE_HEX, "");
}

// Builds a zone whose begin and end addresses are both inclusive. The lookup tests expect 0x01FF
// to fall inside a zone that ends at 0x01FF.
std::unique_ptr<CRegisterZone> Zone(const std::string &name, uint32_t begin, uint32_t end)
{
    return std::make_unique<CRegisterZone>(name, begin, end, "");
}

// Builds a decimal-display field covering bits firstBit through firstBit + bitSize - 1.
std::unique_ptr<CBitField> Field(const std::string &name, uint32_t firstBit, uint32_t bitSize)
{
    return std::make_unique<CBitField>(name, firstBit, bitSize, REGTYPE_DEC, "");
}

// Collects register start addresses in the zone's own index order, so callers can check that the
// order is sorted.
std::vector<uint32_t> Addresses(const CRegisterZone &zone)
{
    std::vector<uint32_t> result;
    for (size_t i = 0; i < zone.GetRegisterCount(); ++i) {
        result.push_back(zone.GetRegisterAt(i)->GetAddress());
    }
    return result;
}

// Collects zone begin addresses in the map's index order, for the same sortedness check.
std::vector<uint32_t> Begins(const CRegisterMap &map)
{
    std::vector<uint32_t> result;
    for (size_t i = 0; i < map.GetZoneCount(); ++i) {
        result.push_back(map.GetZoneAt(i)->GetBeginAddress());
    }
    return result;
}

// One AddRegister call and the result it should return.
struct RegSpec {
    const char *name;
    uint32_t address;
    uint32_t dataSize;
    uint32_t length;
    // The code AddRegister should return; 0 means accepted and counts toward the expected register
    // total.
    uint32_t expected;
};

// A labelled sequence of adds applied to one fresh zone.
struct RegisterCase {
    const char *label;
    std::vector<RegSpec> steps;
};

} // namespace

TEST(RegisterZone, AddRegisterKeepsSpansDisjoint)
{
    // Worked spans: a 32-bit register at 0x10 covers 0x10 to 0x13, so 0x14 only touches it, but
    // 0x12 lies inside it. In the block case, B at 0x18 with five 16-bit elements ends at 0x21 and
    // hits A at 0x20, while C with four elements ends at 0x1F and is accepted. Names must be
    // unique with exact case. A 32-bit register at 0xFFFFFFFC ends at the top of the address space
    // without colliding with 0. The case where B runs past the top expects B accepted and a later
    // C at 0xFFFFFFFF refused.
    const std::vector<RegisterCase> cases = {
        {"touching, lower first", {{"A", 0x10, 32, 1, 0}, {"B", 0x14, 8, 1, 0}}},
        {"touching, higher first", {{"B", 0x14, 8, 1, 0}, {"A", 0x10, 32, 1, 0}}},
        {"inside a 32-bit register", {{"A", 0x10, 32, 1, 0}, {"B", 0x12, 8, 1, 30031}}},
        {"right after a 32-bit register", {{"A", 0x10, 32, 1, 0}, {"B", 0x14, 8, 1, 0}}},
        {"block reaching the next register",
            {{"A", 0x20, 8, 1, 0}, {"B", 0x18, 16, 5, 30031}, {"C", 0x18, 16, 4, 0}}},
        {"inside a block", {{"A", 0x100, 16, 8, 0}, {"B", 0x10E, 16, 1, 30031}}},
        {"same address", {{"A", 0x10, 8, 1, 0}, {"B", 0x10, 8, 1, 30030}}},
        {"same name elsewhere", {{"A", 0x10, 8, 1, 0}, {"A", 0x40, 8, 1, 30029}}},
        {"name differing in case", {{"Gain", 0x10, 8, 1, 0}, {"GAIN", 0x11, 8, 1, 0}}},
        {"span at the top of the address space",
            {{"A", 0xFFFFFFFC, 32, 1, 0}, {"B", 0xFFFFFFFE, 8, 1, 30031}, {"C", 0, 8, 1, 0}}},
        {"block wrapping past the top",
            {{"A", 0, 8, 1, 0}, {"B", 0xFFFFFFF0, 32, 8, 0}, {"C", 0xFFFFFFFF, 8, 1, 30031}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The zone spans the whole 32-bit range, so only register-to-register conflicts can cause
        // a refusal, never the zone bounds.
        CRegisterZone zone("Z", 0, 0xFFFFFFFF, "");
        size_t accepted = 0;
        for (const auto &step : c.steps) {
            EXPECT_EQ(zone.AddRegister(Reg(step.name, step.address, step.dataSize, step.length)),
                step.expected)
                << step.name;
            // Only steps expected to succeed add to the tally, so the count check below shows a
            // refused add stored nothing.
            accepted += step.expected == 0 ? 1 : 0;
        }
        // A refusal leaves the zone as it was; what was accepted stays sorted.
        EXPECT_EQ(zone.GetRegisterCount(), accepted);
        auto addresses = Addresses(zone);
        EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));
    }
    CRegisterZone zone("Z", 0, 0xFF, "");
    // A null register is refused with a code of its own rather than dereferenced.
    EXPECT_EQ(zone.AddRegister(nullptr), 87u);
}

TEST(RegisterZone, FindRegisterByAddressFindsBlocksAndNotGaps)
{
    CRegisterZone zone("Z", 0, 0xFFFF, "");
    ASSERT_EQ(zone.AddRegister(Reg("Single", 0x120, 32)), 0u);
    // Block is added after Single at a lower address, so the lookup below also depends on the zone
    // re-sorting on insert.
    ASSERT_EQ(zone.AddRegister(Reg("Block", 0x100, 16, 8)), 0u);
    struct {
        uint32_t address;
        const char *expected;
    } const cases[] = {
        {0xFF, nullptr},
        {0x100, "Block"},
        {0x107, "Block"},
        {0x10F, "Block"},
        {0x110, nullptr},
        {0x11F, nullptr},
        {0x120, "Single"},
        {0x123, "Single"},
        {0x124, nullptr},
        {0xFFFF, nullptr},
    };
    // Boundary addresses on either side of each span check the end limits. 0x10F is Block's last
    // byte and 0x110 begins the gap before Single at 0x120.
    for (const auto &c : cases) {
        const CRegister *found = zone.FindRegisterByAddress(c.address);
        EXPECT_EQ(found ? found->GetName() : "-", c.expected ? c.expected : "-")
            << std::hex << c.address;
    }
    // An index equal to the register count returns null rather than failing.
    EXPECT_EQ(zone.GetRegisterAt(2), nullptr);
}

TEST(RegisterZone, NameLookupIsExact)
{
    // Gain and gain are both accepted as distinct names, so name lookups must match case exactly
    // and must not match a prefix.
    CRegisterZone zone("Z", 0, 0xFF, "");
    ASSERT_EQ(zone.AddRegister(Reg("Gain", 0x10)), 0u);
    ASSERT_EQ(zone.AddRegister(Reg("gain", 0x11)), 0u);
    EXPECT_EQ(zone.FindRegisterByName("Gain")->GetAddress(), 0x10u);
    EXPECT_EQ(zone.FindRegisterByName("gain")->GetAddress(), 0x11u);
    EXPECT_EQ(zone.FindRegisterByName("GAIN"), nullptr);
    EXPECT_EQ(zone.FindRegisterByName("Gai"), nullptr);
}

TEST(RegisterMap, AddZoneKeepsRangesDisjoint)
{
    struct ZoneSpec {
        const char *name;
        uint32_t begin;
        uint32_t end;
        uint32_t expected;
    };
    struct {
        const char *label;
        std::vector<ZoneSpec> steps;
    } const cases[] = {
        {"adjacent zones, lower first", {{"Low", 0x0000, 0x00FF, 0}, {"High", 0x0100, 0x01FF, 0}}},
        {"adjacent zones, higher first", {{"High", 0x0100, 0x01FF, 0}, {"Low", 0x0000, 0x00FF, 0}}},
        {"straddling both",
            {{"Low", 0x0000, 0x00FF, 0}, {"High", 0x0100, 0x01FF, 0},
                {"Mid", 0x00F0, 0x010F, 30046}}},
        {"same begin again",
            {{"Low", 0x0000, 0x00FF, 0}, {"High", 0x0100, 0x01FF, 0},
                {"Other", 0x0100, 0x0100, 30028}}},
        {"same name elsewhere", {{"Low", 0x0000, 0x00FF, 0}, {"Low", 0x1000, 0x10FF, 30028}}},
        {"inside a zone", {{"Low", 0x0000, 0x00FF, 0}, {"In", 0x0010, 0x0020, 30046}}},
        {"covering a zone", {{"High", 0x0100, 0x01FF, 0}, {"All", 0x0000, 0x0FFF, 30046}}},
        {"end below begin", {{"Bad", 0x0100, 0x00FF, 87}}},
        {"name differing in case", {{"Low", 0x0000, 0x00FF, 0}, {"LOW", 0x0100, 0x01FF, 0}}},
        {"single-address zones", {{"A", 5, 5, 0}, {"B", 4, 4, 0}, {"C", 6, 6, 0}}},
    };
    // Begin and end are inclusive, so a zone ending at 0x00FF and one starting at 0x0100 only
    // touch. A zone whose end is below its begin is refused, and the three single-address zones
    // arrive out of order but must still end up sorted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        CRegisterMap map;
        size_t accepted = 0;
        for (const auto &step : c.steps) {
            EXPECT_EQ(map.AddZone(Zone(step.name, step.begin, step.end)), step.expected)
                << step.name;
            accepted += step.expected == 0 ? 1 : 0;
        }
        EXPECT_EQ(map.GetZoneCount(), accepted);
        auto begins = Begins(map);
        EXPECT_TRUE(std::is_sorted(begins.begin(), begins.end()));
    }
    CRegisterMap map;
    // A null zone is refused with the same code the register and field adds use for null.
    EXPECT_EQ(map.AddZone(nullptr), 87u);
}

TEST(RegisterMap, FindsZonesByAddressAndByName)
{
    CRegisterMap map;
    ASSERT_EQ(map.AddZone(Zone("High", 0x1000, 0x1FFF)), 0u);
    // Low is added second but sorts first. The address cases probe just outside each inclusive
    // end, the gap between the zones, and the very top of the address space.
    ASSERT_EQ(map.AddZone(Zone("Low", 0x0100, 0x01FF)), 0u);
    struct {
        uint32_t address;
        const char *expected;
    } const cases[] = {
        {0x00FF, nullptr},
        {0x0100, "Low"},
        {0x01FF, "Low"},
        {0x0200, nullptr},
        {0x0FFF, nullptr},
        {0x1000, "High"},
        {0x1FFF, "High"},
        {0xFFFFFFFF, nullptr},
    };
    for (const auto &c : cases) {
        const CRegisterZone *zone = map.FindZoneByAddress(c.address);
        EXPECT_EQ(zone ? zone->GetName() : "-", c.expected ? c.expected : "-")
            << std::hex << c.address;
    }
    EXPECT_EQ(map.FindZoneByName("Low")->GetBeginAddress(), 0x0100u);
    // Zone names, like register names, must match case exactly.
    EXPECT_EQ(map.FindZoneByName("low"), nullptr);
    // Two zones exist, so index 2 is out of range and returns null.
    EXPECT_EQ(map.GetZoneAt(2), nullptr);
}

TEST(RegisterMap, FindZoneOfRegisterPrefersTheLowerZone)
{
    // Both zones hold a register named Status, which is allowed because name uniqueness is only
    // enforced inside one zone.
    CRegisterMap map;
    auto high = Zone("High", 0x1000, 0x1FFF);
    ASSERT_EQ(high->AddRegister(Reg("Status", 0x1000)), 0u);
    ASSERT_EQ(high->AddRegister(Reg("Only", 0x1004)), 0u);
    auto low = Zone("Low", 0x0000, 0x0FFF);
    ASSERT_EQ(low->AddRegister(Reg("Status", 0x0010)), 0u);
    ASSERT_EQ(map.AddZone(std::move(high)), 0u);
    ASSERT_EQ(map.AddZone(std::move(low)), 0u);

    // High was added first, yet the test expects the zone with the lower begin address, which is
    // the first one in sorted order.
    EXPECT_EQ(map.FindZoneOfRegister("Status")->GetName(), "Low");
    EXPECT_EQ(map.FindZoneOfRegister("Only")->GetName(), "High");
    EXPECT_EQ(map.FindZoneOfRegister("status"), nullptr);
    EXPECT_EQ(map.FindZoneOfRegister("Missing"), nullptr);
}

TEST(RegisterMap, FindNextValidAddressHints)
{
    CRegisterMap map;
    // A sentinel value shows whether the call wrote a suggestion; the None cases check only the
    // hint.
    uint32_t suggestion = 0xDEAD;
    EXPECT_EQ(map.FindNextValidAddress(0, suggestion), AddressHint::None);

    ASSERT_EQ(map.AddZone(Zone("Empty", 0x3000, 0x3FFF)), 0u);
    // A map whose only zone has no registers gives no hint, even for an address inside that zone.
    EXPECT_EQ(map.FindNextValidAddress(0x3100, suggestion), AddressHint::None);

    auto low = Zone("Low", 0x0100, 0x01FF);
    ASSERT_EQ(low->AddRegister(Reg("A", 0x0100, 32)), 0u);
    // B holds four 16-bit elements, so it covers 0x110 to 0x117, and A covers 0x100 to 0x103.
    ASSERT_EQ(low->AddRegister(Reg("B", 0x0110, 16, 4)), 0u);
    auto high = Zone("High", 0x1000, 0x1FFF);
    ASSERT_EQ(high->AddRegister(Reg("C", 0x1000)), 0u);
    ASSERT_EQ(high->AddRegister(Reg("D", 0x1800)), 0u);
    ASSERT_EQ(map.AddZone(std::move(high)), 0u);
    ASSERT_EQ(map.AddZone(std::move(low)), 0u);

    struct {
        uint32_t address;
        AddressHint hint;
        uint32_t suggestion;
    } const cases[] = {
        {0x0000, AddressHint::FirstValid, 0x0100}, // before every zone
        {0x00FF, AddressHint::FirstValid, 0x0100},
        {0x0100, AddressHint::NextValid, 0x0110}, // on a register: the one after it
        {0x0104, AddressHint::NextValid, 0x0110}, // in a gap
        {0x0112, AddressHint::NextValid, 0x1000}, // inside the last block of a zone
        {0x0500, AddressHint::NextValid, 0x1000}, // between zones
        {0x1800, AddressHint::LastValid, 0x1800}, // on the last register
        {0x2000, AddressHint::LastValid, 0x1800}, // past it, the empty zone after it
        {0xFFFFFFFF, AddressHint::LastValid, 0x1800},
    };
    for (const auto &c : cases) {
        // The sentinel is reset before each call so a suggestion left by the previous case cannot
        // satisfy this one.
        suggestion = 0xDEAD;
        EXPECT_EQ(map.FindNextValidAddress(c.address, suggestion), c.hint) << std::hex << c.address;
        EXPECT_EQ(suggestion, c.suggestion) << std::hex << c.address;
    }
}

TEST(Register, FieldsAreOrderedFromTheHighestBit)
{
    // A 16-bit register has bits 0 to 15. The fields are added in mixed order and must be listed
    // from the highest first bit down.
    CRegister reg("Ctrl", 0x10, 16, 1, REG_ACCESS_READ | REG_ACCESS_WRITE, REGTYPE_HEX, "");
    ASSERT_EQ(reg.AddField(Field("Low", 0, 4)), 0u);
    ASSERT_EQ(reg.AddField(Field("Top", 12, 4)), 0u);
    ASSERT_EQ(reg.AddField(Field("Mid", 4, 4)), 0u);
    ASSERT_EQ(reg.AddField(Field("Bit8", 8, 1)), 0u);
    std::vector<std::string> names;
    for (size_t i = 0; i < reg.GetFieldCount(); ++i) {
        names.push_back(reg.GetFieldAt(i)->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string> {"Top", "Bit8", "Mid", "Low"}));
    EXPECT_EQ(reg.GetFieldAt(4), nullptr);

    uint32_t first = 0;
    uint32_t size = 0;
    reg.FindFieldByFirstBit(4)->GetPosition(first, size);
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(size, 4u);
    // Only a field's exact first bit finds it; bit 5 lies inside Mid but is not its first bit.
    EXPECT_EQ(reg.FindFieldByFirstBit(5), nullptr);
    EXPECT_EQ(reg.FindFieldByName("Mid")->GetBitSize(), 4u);
    EXPECT_EQ(reg.FindFieldByName("mid"), nullptr);
}

TEST(Register, AddFieldRefusals)
{
    struct FieldSpec {
        const char *name;
        uint32_t firstBit;
        uint32_t bitSize;
        uint32_t expected;
    };
    // A field must fit within dataSize bits, so 5 + 4 = 9 is too wide for a byte. Adding 2 to
    // first bit 0xFFFFFFFF wraps to 1 in 32-bit arithmetic, and the test still expects a refusal.
    // Fields that only share an edge, such as 0-3, 4-7 and 8-9, are accepted, while sharing any
    // bit is refused.
    struct {
        const char *label;
        uint32_t dataSize;
        std::vector<FieldSpec> steps;
    } const cases[] = {
        {"fills the top of a byte", 8, {{"F", 4, 4, 0}}},
        {"reaches past a byte", 8, {{"F", 5, 4, 30048}}},
        {"whole 32-bit word", 32, {{"F", 0, 32, 0}}},
        {"first bit near the top of the range", 32, {{"F", 0xFFFFFFFF, 2, 30048}}},
        {"same name", 16, {{"F", 0, 4, 0}, {"F", 8, 4, 30032}}},
        {"name differing in case", 16, {{"F", 0, 4, 0}, {"f", 8, 4, 0}}},
        {"overlaps from above", 16, {{"A", 4, 4, 0}, {"B", 6, 4, 30033}}},
        {"overlaps from below", 16, {{"A", 4, 4, 0}, {"B", 2, 4, 30033}}},
        {"same first bit", 16, {{"A", 4, 4, 0}, {"B", 4, 1, 30033}}},
        {"touching on both sides", 16, {{"A", 4, 4, 0}, {"B", 8, 2, 0}, {"C", 0, 4, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        CRegister reg("R", 0, c.dataSize, 1, REG_ACCESS_READ, REGTYPE_HEX, "");
        size_t accepted = 0;
        for (const auto &step : c.steps) {
            EXPECT_EQ(reg.AddField(Field(step.name, step.firstBit, step.bitSize)), step.expected)
                << step.name;
            accepted += step.expected == 0 ? 1 : 0;
        }
        // A refused field must not be stored, so the count equals the number of accepted steps.
        EXPECT_EQ(reg.GetFieldCount(), accepted);
    }
    CRegister reg("R", 0, 8, 1, REG_ACCESS_READ, REGTYPE_HEX, "");
    EXPECT_EQ(reg.AddField(nullptr), 87u);
}

TEST(Register, DisplayTypeChangesAtRunTime)
{
    CRegister reg("R", 0x40, 32, 1, REG_ACCESS_READ, REGTYPE_HEX, "note");
    reg.SetDisplayType(REGTYPE_SIGNED);
    EXPECT_EQ(reg.GetDisplayType(), REGTYPE_SIGNED);
    EXPECT_EQ(reg.GetComment(), "note");
    // The end address is exclusive: 0x40 plus 32 / 8 bytes gives 0x44.
    EXPECT_EQ(reg.EndAddress(), 0x44u);
}

// The ordered searches must agree with a plain walk over every register, whatever the order
// in which the loader added them.
TEST(RegisterZone, LargeShuffledZoneAgreesWithALinearWalk)
{
    // A fixed seed makes the shuffled insertion order the same on every run.
    constexpr uint32_t kCount = 3000;
    std::vector<uint32_t> order(kCount);
    std::iota(order.begin(), order.end(), 0u);
    std::mt19937 random(12345);
    std::shuffle(order.begin(), order.end(), random);

    // Register i sits at 8 * i with a width cycling through 8, 16 and 32 bits, leaving gaps.
    CRegisterZone zone("Z", 0, 0xFFFFFFFF, "");
    for (uint32_t i : order) {
        // i % 3 picks 8, 16 or 32 bits, so the register widths are 1, 2 or 4 bytes. Since each
        // register starts 8 bytes apart, gaps of 7, 6 or 4 bytes remain.
        uint32_t width = 8u << (i % 3);
        ASSERT_EQ(zone.AddRegister(Reg("R" + std::to_string(i), 8 * i, width)), 0u);
    }
    ASSERT_EQ(zone.GetRegisterCount(), kCount);
    auto addresses = Addresses(zone);
    EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));

    // A step of 3 lands on starts, middles and gaps alike. The upper limit of 24016 goes past the
    // last register, R2999 at 23992, which is 32 bits wide and ends at 23996.
    for (uint32_t address = 0; address < 8 * kCount + 16; address += 3) {
        const CRegister *expected = nullptr;
        for (size_t i = 0; i < zone.GetRegisterCount(); ++i) {
            const CRegister *reg = zone.GetRegisterAt(i);
            // The registers are sorted by address, so once one starts beyond the probe, no later
            // register can contain it.
            if (reg->GetAddress() > address) {
                break;
            }
            if (address < reg->EndAddress()) {
                expected = reg;
                break;
            }
        }
        ASSERT_EQ(zone.FindRegisterByAddress(address), expected) << address;
    }
    // The name lookup must find a register that was inserted at a random point in the shuffled
    // order.
    EXPECT_EQ(zone.FindRegisterByName("R1234")->GetAddress(), 8u * 1234);
}
