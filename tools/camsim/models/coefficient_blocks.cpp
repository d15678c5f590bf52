/*
 * Parses and formats the blank-separated decimal blocks that carry correction coefficients, and
 * computes their exclusive-or check.
 */
#include "models/coefficient_blocks.h"

#include "models/profile_text.h"

namespace camsim {
namespace {

// The blank-separated decimal numbers of the text; nullopt when one is no number.
std::optional<std::vector<int64_t>> Numbers(std::string_view text)
{
    // Empty text yields an empty list, which both parsers then reject by size.
    std::vector<int64_t> numbers;
    for (std::string_view word : Words(text)) {
        const auto number = ParseDecimal(word);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

// No sensor is longer than 65535 pixels; the bound also keeps the block's end in range.
bool ValidHead(int64_t position, int64_t count)
{
    return position >= 1 && position <= 0xFFFF && count >= 1 && count <= kLongestBlock;
}

} // namespace

std::optional<BlockWrite> ParseBlockWrite(std::string_view text)
{
    const auto numbers = Numbers(text);
    if (!numbers || numbers->size() < 2 || !ValidHead((*numbers)[0], (*numbers)[1])) {
        return std::nullopt;
    }
    // Example: "5 2 100 200 172" has count 2, so it needs exactly 2 + 3 = 5 numbers: the position,
    // the count, two values and the check.
    const auto count = static_cast<size_t>((*numbers)[1]);
    if (numbers->size() != count + 3) {
        return std::nullopt;
    }
    BlockWrite block;
    block.position = (*numbers)[0];
    for (size_t i = 2; i < numbers->size(); ++i) {
        const int64_t value = (*numbers)[i];
        if (value < 0 || value > 0xFFFF) {
            return std::nullopt;
        }
        // The check is only range-checked and stored, never compared with BlockCheck. For this
        // example, 100 xor 200 is 172.
        if (i < count + 2) {
            block.values.push_back(static_cast<uint16_t>(value));
        } else {
            block.check = static_cast<uint16_t>(value);
        }
    }
    return block;
}

std::optional<BlockRead> ParseBlockRead(std::string_view text)
{
    const auto numbers = Numbers(text);
    // The third number must be 0 or 1; 1 asks for the check.
    if (!numbers || numbers->size() != 3 || !ValidHead((*numbers)[0], (*numbers)[1])
        || ((*numbers)[2] != 0 && (*numbers)[2] != 1)) {
        return std::nullopt;
    }
    return BlockRead {(*numbers)[0], (*numbers)[1], (*numbers)[2] == 1};
}

uint16_t BlockCheck(const std::vector<uint16_t> &values)
{
    uint16_t check = 0;
    for (uint16_t value : values) {
        check ^= value;
    }
    return check;
}

// Values [100, 200] give "100 200 172" with the check and "100 200" without. Empty values give "0"
// with the check and "" without.
std::string FormatBlock(const std::vector<uint16_t> &values, bool withCheck)
{
    std::string text;
    for (uint16_t value : values) {
        text += std::to_string(value) + " ";
    }
    if (withCheck) {
        text += std::to_string(BlockCheck(values));
    } else if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

} // namespace camsim
