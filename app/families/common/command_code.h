// A camera command mnemonic of one to four ASCII characters packed into 32 bits: the first
// character in the lowest byte, unused bytes zero, so the value reads as a zero-terminated
// text in memory and orders the command tables by its number.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::families {

// A small positive number naming one control of a family page.
using ControlId = int;

class CommandCode {
public:
    constexpr CommandCode() = default;
    // Packs the mnemonic's characters up to its length; characters beyond the fourth are
    // dropped.
    explicit constexpr CommandCode(std::string_view mnemonic)
    {
        for (size_t i = 0; i < mnemonic.size() && i < 4; ++i)
            value_ |= static_cast<uint32_t>(static_cast<unsigned char>(mnemonic[i])) << (8 * i);
    }
    static constexpr CommandCode FromValue(uint32_t value)
    {
        CommandCode code;
        code.value_ = value;
        return code;
    }

    constexpr uint32_t Value() const { return value_; }
    // The mnemonic again, up to the first zero byte.
    std::string Text() const
    {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>((value_ >> (8 * i)) & 0xFF);
            if (c == '\0')
                break;
            text.push_back(c);
        }
        return text;
    }

    friend constexpr auto operator<=>(CommandCode, CommandCode) = default;

private:
    uint32_t value_ = 0;
};

} // namespace camvoy::families
