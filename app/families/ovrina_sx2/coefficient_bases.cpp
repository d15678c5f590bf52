/*
 * Computes the per-parity base offsets and the distances sent above them, and builds and parses
 * the commands that carry the base pair. The parsing helpers consume a string_view cursor from the
 * front, one number at a time.
 */
#include "families/ovrina_sx2/coefficient_bases.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace camvoy::families::ovrina_sx2 {

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipBlanks(std::string_view &text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
}

// Reads one unsigned number and requires a blank or the end after it. Example: "12 34" gives 12
// and leaves " 34"; "12x", "-1" and "70000" give nullopt.
std::optional<uint16_t> NextNumber(std::string_view &text)
{
    SkipBlanks(text);
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || number > 0xFFFF)
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    if (!text.empty() && !Blank(text.front()))
        return std::nullopt;
    return static_cast<uint16_t>(number);
}

} // namespace

// Even and odd positions keep separate minima: {5, 3, 9, 2} gives {5, 2}. {300} gives {255, 255},
// because both are capped and odd had no value.
BasePair FindBases(const uint32_t *offsets, size_t count)
{
    uint32_t lowest[2]
        = {std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max()};
    for (size_t i = 0; i < count; ++i)
        lowest[i % 2] = std::min(lowest[i % 2], offsets[i]);
    return {std::min(lowest[0], kBaseCap), std::min(lowest[1], kBaseCap)};
}

uint32_t OffsetAboveBase(uint32_t offset, size_t position, const BasePair &bases)
{
    const uint32_t base = position % 2 == 0 ? bases.even : bases.odd;
    // With base 5, offset 300 gives 255 (capped) and offset 3 gives 0.
    return offset > base ? std::min(offset - base, kBaseCap) : 0;
}

std::string BasePairCommand(size_t count, const BasePair &bases)
{
    // Bases 10 and 20 after 2048 pixels give "WFP=2049 2 10 20 30", where 30 is 10 ^ 20.
    return "WFP=" + std::to_string(count + 1) + " 2 " + std::to_string(bases.even) + " "
        + std::to_string(bases.odd) + " " + std::to_string(bases.even ^ bases.odd);
}

std::string BasePairQuery(size_t count)
{
    return "RFP=" + std::to_string(static_cast<uint16_t>(count + 1)) + " 2 ";
}

std::optional<BasePair> ParseBasePair(std::string_view answer)
{
    const std::optional<uint16_t> even = NextNumber(answer);
    const std::optional<uint16_t> odd = even ? NextNumber(answer) : std::nullopt;
    if (!odd)
        return std::nullopt;
    SkipBlanks(answer);
    if (!answer.empty()) {
        const std::optional<uint16_t> check = NextNumber(answer);
        SkipBlanks(answer);
        // When present, the check must be one valid number, match even ^ odd and end the answer;
        // "10 20 31" gives nullopt.
        if (!check || !answer.empty() || *check != (*even ^ *odd))
            return std::nullopt;
    }
    return BasePair {*even, *odd};
}

} // namespace camvoy::families::ovrina_sx2
