/*
 * Formats coefficient block commands and parses the answers to block reads. Write commands carry
 * each value's low 16 bits and their exclusive-or; answers are read back as blank-separated
 * numbers, and their exclusive-or must equal the check number at the end.
 */
#include "families/ovrina_x4/coefficient_blocks.h"

#include <charconv>
#include <optional>

namespace camvoy::families::ovrina_x4 {

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

// The next blank-separated number of 0 to 65535, consuming it; nullopt otherwise.
std::optional<uint16_t> NextNumber(std::string_view &text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The unsigned parse rejects a sign, and numbers above 65535 are rejected rather than cut to
    // 16 bits.
    if (error != std::errc() || number > 0xFFFF)
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    // A number joined to other text, such as "12a", is rejected.
    if (!text.empty() && !Blank(text.front()))
        return std::nullopt;
    return static_cast<uint16_t>(number);
}

// The position as the camera reads it: 16 bits.
std::string Position(size_t position)
{
    // Positions above 65535 wrap: 65537 is sent as "1".
    return std::to_string(static_cast<uint16_t>(position));
}

} // namespace

// Example: 100, 200 and 300 give 100 ^ 200 = 172, then 172 ^ 300 = 384.
uint16_t BlockCheck(const uint32_t *values, size_t count)
{
    uint16_t check = 0;
    for (size_t i = 0; i < count; ++i)
        check ^= static_cast<uint16_t>(values[i]);
    return check;
}

std::string BlockWriteCommand(
    std::string_view code, size_t position, const uint32_t *values, size_t count)
{
    std::string command
        = std::string(code) + "=" + Position(position) + " " + std::to_string(count) + " ";
    for (size_t i = 0; i < count; ++i)
        command += std::to_string(static_cast<uint16_t>(values[i])) + " ";
    return command + std::to_string(BlockCheck(values, count));
}

std::string BlockReadCommand(std::string_view code, size_t position, size_t count)
{
    // Position and count use the same form as in a write command.
    return std::string(code) + "=" + Position(position) + " " + std::to_string(count) + " 1";
}

uint32_t ParseBlockAnswer(std::string_view answer, size_t count, uint32_t *values)
{
    uint16_t check = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<uint16_t> value = NextNumber(answer);
        if (!value)
            return kBlockDataError;
        // Values are stored as they are parsed, so on an error `values` may already be partly
        // overwritten.
        values[i] = *value;
        check ^= *value;
    }
    const std::optional<uint16_t> sent = NextNumber(answer);
    // Blanks after the check number are allowed; anything else makes the answer fail.
    while (!answer.empty() && Blank(answer.front()))
        answer.remove_prefix(1);
    if (!sent || !answer.empty() || *sent != check)
        return kBlockDataError;
    return 0;
}

} // namespace camvoy::families::ovrina_x4
