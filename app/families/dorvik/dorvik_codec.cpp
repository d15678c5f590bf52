/*
 * Pure conversions between DORVIK settings and the bytes of its commands and replies, with no I/O
 * and no shared state. The pack and unpack pairs put settings into their bits and take them out
 * again; each field is clamped on the way in, so one field cannot overwrite another. The identity
 * functions turn reply bytes into the part number and version texts, and ParseTerminalLine reads
 * the terminal's command lines with the help of the small readers here.
 */
#include "families/dorvik/dorvik_codec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <numeric>

namespace camvoy::families::dorvik {

namespace {

// Each field of a packed value, clamped into its bits so that a stray number never spills
// into its neighbour.
constexpr int Field(int value, int bits)
{
    // For example, Field(5, 2) gives 3 and Field(-1, 1) gives 0.
    return std::clamp(value, 0, (1 << bits) - 1);
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithWord(std::string_view text, std::string_view word)
{
    // The word must be lower case, since only the text side is lowered. Only a prefix is checked,
    // so "hexagon" counts as "hex".
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Lower(text[i]) != word[i])
            return false;
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipBlanks(std::string_view &text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

int DigitValue(char c, int base)
{
    int digit = -1;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (Lower(c) >= 'a' && Lower(c) <= 'f')
        digit = Lower(c) - 'a' + 10;
    // A digit beyond the base is refused; for example, 'a' in decimal gives -1.
    return digit < base ? digit : -1;
}

// A number of the terminal language that must be a byte; consumed from the text.
std::optional<uint8_t> ReadNumber(std::string_view &text, bool hexadecimal)
{
    SkipBlanks(text);
    int base = hexadecimal ? 16 : 10;
    // The "h" applies to this one number: "h1F" reads 31 even in decimal mode.
    if (!text.empty() && Lower(text.front()) == 'h') {
        base = 16;
        text.remove_prefix(1);
    }
    unsigned value = 0;
    size_t digits = 0;
    while (digits < text.size()) {
        const int digit = DigitValue(text[digits], base);
        if (digit < 0)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Stops as soon as the value passes a byte; for example, "300" fails at its third digit.
        if (value > 0xFF)
            return std::nullopt;
        ++digits;
    }
    // A number must end at a blank or at the end of the line: "12x" and a bare "h" both fail.
    if (digits == 0 || (digits < text.size() && !IsBlank(text[digits])))
        return std::nullopt;
    text.remove_prefix(digits);
    return static_cast<uint8_t>(value);
}

} // namespace

std::vector<StatePair> StatePairs(std::span<const uint8_t> reply)
{
    std::vector<StatePair> pairs;
    pairs.reserve(reply.size() / 2);
    // A last odd byte is dropped because i + 1 must still lie inside the reply.
    for (size_t i = 0; i + 1 < reply.size(); i += 2)
        pairs.push_back({reply[i], reply[i + 1]});
    return pairs;
}

int LimitOddValue(int v, int d, int minimum, int maximum)
{
    const int low = std::max(minimum, minimum - d);
    const int high = std::min(maximum, maximum - d);
    // For example, with 0..1023 and d = 10 the odd value must lie in 0..1013. When |d| exceeds the
    // setting's span, no value fits and the low end is returned.
    return low > high ? low : std::clamp(v, low, high);
}

int MeanGain(std::span<const int, 6> values)
{
    return std::accumulate(values.begin(), values.end(), 0) / 6;
}

int CommonGainShift(std::span<const int, 6> values, int position)
{
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    const int shift = position - MeanGain(values);
    // The shift is limited so that the smallest value cannot go below 0 and the largest cannot go
    // above kGainMaximum; for example, gains spanning 100..600 with a mean of 350 and a position
    // of 900 ask for 550 but get 423.
    return std::clamp(shift, -*smallest, kGainMaximum - *largest);
}

uint8_t PackIntegration(const IntegrationFields &fields)
{
    // The bits are: input mode in bit 7, then red, green and blue in pairs down to bit 1, with bit
    // 0 zero; for example, {1, 1, 0, 1} packs to 0xA2.
    int value = Field(fields.inputMode, 1);
    value = value * 4 | Field(fields.red, 2);
    value = value * 4 | Field(fields.green, 2);
    value = value * 4 | Field(fields.blue, 2);
    return static_cast<uint8_t>(value * 2);
}

IntegrationFields UnpackIntegration(uint8_t value)
{
    return {(value >> 7) & 1, (value >> 5) & 3, (value >> 3) & 3, (value >> 1) & 3};
}

uint8_t PackImageSource(const ImageSourceFields &fields)
{
    // Red takes bits 7-6, green 5-4, blue 3-2 and clocking bit 1; bit 0 is zero.
    int value = Field(fields.red, 2);
    value = value * 4 | Field(fields.green, 2);
    value = value * 4 | Field(fields.blue, 2);
    value = value * 2 | Field(fields.clocking, 1);
    return static_cast<uint8_t>(value * 2);
}

ImageSourceFields UnpackImageSource(uint8_t value)
{
    return {(value >> 6) & 3, (value >> 4) & 3, (value >> 2) & 3, (value >> 1) & 1};
}

uint8_t PackOutput(const OutputFields &fields)
{
    // PRNU goes in bit 2 and the data output in bits 3-7, while the low bits pass through; for
    // example, PRNU 1, output 3 and low bits 2 give 30.
    const int value = (Field(fields.prnu, 1) | Field(fields.dataOutput, 5) * 2) * 4;
    return static_cast<uint8_t>(value | (fields.lowBits & 3));
}

OutputFields UnpackOutput(uint8_t value)
{
    return {(value >> 2) & 1, value >> 3, static_cast<uint8_t>(value & 3)};
}

uint32_t SensorWidth(uint8_t sensorByte)
{
    static constexpr uint32_t kWidths[] = {1024, 2048, 4096, 512};
    return kWidths[sensorByte & 3];
}

std::string PartNumber(uint8_t model, uint8_t sensorByte, std::string_view serial)
{
    static constexpr int kSensorCodes[] = {1040, 2010, 4010, 514};
    char text[32];
    // Bit 4 picks "CL" or "LV", and bits 0-1 pick the sensor code. A serial with no NUL is used
    // whole.
    std::snprintf(text, sizeof text, "QV42-HD%02d%s%04d-", model,
        (sensorByte & 0x10) != 0 ? "CL" : "LV", kSensorCodes[sensorByte & 3]);
    return text + std::string(serial.substr(0, serial.find('\0')));
}

VersionField Logic1Version(uint8_t value)
{
    // The three bands start at 0, 20 and 40, so 25 reads K05. Any value from 64 up shows "?00".
    if (value < 20)
        return {'R', value};
    if (value < 40)
        return {'K', value - 20};
    if (value < 64)
        return {'W', value - 40};
    return {'?', 0};
}

namespace {
VersionField ByFifties(uint8_t value, const char (&letters)[6])
{
    // The band is capped at the last letter, so values 200 to 255 keep it and number 0 to 55; for
    // example, 130 gives the third letter and 30.
    const int band = std::min(value / 50, 4);
    return {letters[band], value - band * 50};
}
} // namespace

VersionField Logic2Version(uint8_t value)
{
    return ByFifties(value, "DASXM");
}

VersionField McuVersion(uint8_t value)
{
    return ByFifties(value, "CJYPL");
}

std::string VersionsText(
    std::optional<uint8_t> logic1, std::optional<uint8_t> logic2, std::optional<uint8_t> mcu)
{
    // A field whose read failed keeps the default '?' and 0.
    const VersionField unknown;
    const VersionField one = logic1 ? Logic1Version(*logic1) : unknown;
    const VersionField two = logic2 ? Logic2Version(*logic2) : unknown;
    const VersionField three = mcu ? McuVersion(*mcu) : unknown;
    char text[80];
    std::snprintf(text, sizeof text, "  Logic#1 : %c%02d     Logic#2 : %c%02d     MCU : %c%02d",
        one.letter, one.number, two.letter, two.number, three.letter, three.number);
    return text;
}

TerminalLine ParseTerminalLine(std::string_view line, bool hexadecimal)
{
    using Kind = TerminalLine::Kind;
    SkipBlanks(line);
    if (line.empty())
        return {Kind::Empty};
    // Any line that begins with 'w' is taken as a write, so an unknown word starting with 'w' is a
    // syntax error rather than Unknown.
    if (StartsWithWord(line, "write") || Lower(line.front()) == 'w') {
        line.remove_prefix(StartsWithWord(line, "write") ? 5 : 1);
        const std::optional<uint8_t> command = ReadNumber(line, hexadecimal);
        const std::optional<uint8_t> value = command ? ReadNumber(line, hexadecimal) : std::nullopt;
        SkipBlanks(line);
        // Text after the value, such as a third number, makes the line a syntax error.
        if (!command || !value || !line.empty())
            return {Kind::SyntaxError};
        return {Kind::Write, *command, *value};
    }
    if (StartsWithWord(line, "hex"))
        return {Kind::Hexadecimal};
    if (StartsWithWord(line, "dec"))
        return {Kind::Decimal};
    return {Kind::Unknown};
}

std::vector<uint8_t> PackCoefficients(
    std::span<const uint32_t> gains, std::span<const uint32_t> offsets)
{
    // Only as many coefficients as the shorter array holds are packed.
    const size_t count = std::min(gains.size(), offsets.size());
    std::vector<uint8_t> block;
    block.reserve(count * kCoefficientBytes);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t gain = gains[i];
        const uint32_t offset = offsets[i];
        // The gain keeps 14 bits and the offset 10; for example, gain 0x1234 with offset 0x2AB
        // packs to 48 D2 AB.
        block.push_back(static_cast<uint8_t>(gain >> 6));
        block.push_back(static_cast<uint8_t>(((gain << 2) & 0xFC) | ((offset >> 8) & 3)));
        block.push_back(static_cast<uint8_t>(offset & 0xFF));
    }
    return block;
}

void UnpackCoefficients(
    std::span<const uint8_t> block, std::span<uint32_t> gains, std::span<uint32_t> offsets)
{
    // A partial coefficient at the end of the block is ignored, and array entries beyond the count
    // are left unchanged.
    const size_t count = std::min({gains.size(), offsets.size(), block.size() / kCoefficientBytes});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *bytes = block.data() + i * kCoefficientBytes;
        gains[i] = (uint32_t {bytes[0]} << 6) | (bytes[1] >> 2);
        offsets[i] = (uint32_t {bytes[1] & 3u} << 8) | bytes[2];
    }
}

} // namespace camvoy::families::dorvik
