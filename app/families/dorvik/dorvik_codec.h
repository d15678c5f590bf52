// The DORVIK cameras' numbers and texts, apart from any I/O so that each can be tested and
// fuzzed on its own: the command bytes, how a setting is split over or packed into command
// bytes, the camera's state as (command, value) pairs, the part number and version texts,
// the terminal's small command language and the 3-byte coefficient packing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::families::dorvik {

// Command bytes that are no setting.
namespace command {
inline constexpr uint8_t kInformation = 0xBC; // parameter: one of the items below
inline constexpr uint8_t kReadState = 0xBD; // parameter 0xBD: the 64 (command, value) pairs
inline constexpr uint8_t kRestoreBank = 0xBE; // parameter: bank; answers the restored state
inline constexpr uint8_t kSaveBank = 0xBF; // parameter: bank
inline constexpr uint8_t kCoefficients = 0xB5; // parameter: one of the block actions below
inline constexpr uint8_t kSendBlock = 0xB6;
inline constexpr uint8_t kStoreBlock = 0xB7;
inline constexpr uint8_t kReadBlock = 0xB8;
} // namespace command

// Parameters of kInformation.
namespace item {
inline constexpr uint8_t kModel = 0xBA; // reply byte 1: the two-digit model number
inline constexpr uint8_t kSerial = 0xBB; // 10 bytes of serial text
inline constexpr uint8_t kSensor = 0xBC; // reply byte 0: sensor size and interface
inline constexpr uint8_t kLogic1 = 0xC0;
inline constexpr uint8_t kLogic2 = 0xC1;
inline constexpr uint8_t kMcu = 0xC2;
} // namespace item

// Setting command bytes (each is also the ControlId of the control that shows it).
namespace setting {
inline constexpr uint8_t kRedGainHigh = 0xC0;
inline constexpr uint8_t kGreenGainHigh = 0xC4;
inline constexpr uint8_t kBlueGainHigh = 0xC8;
inline constexpr uint8_t kIntegration = 0xCC;
inline constexpr uint8_t kRedDigitalGain = 0xCD;
inline constexpr uint8_t kGreenDigitalGain = 0xCE;
inline constexpr uint8_t kBlueDigitalGain = 0xCF;
inline constexpr uint8_t kOutput = 0xD0;
inline constexpr uint8_t kShifter = 0xD1;
inline constexpr uint8_t kImageSource = 0xD2;
inline constexpr uint8_t kRedPreamp = 0xD3;
inline constexpr uint8_t kRedDark = 0xD9;
inline constexpr uint8_t kRedOffsetHigh = 0xDF;
} // namespace setting

// The state is 64 pairs of command byte and value.
inline constexpr size_t kStateSize = 128;
inline constexpr uint8_t kLastBank = 59;

struct StatePair {
    uint8_t command = 0;
    uint8_t value = 0;
    friend bool operator==(const StatePair &, const StatePair &) = default;
};

// The pairs of a state reply, in reply order; a last odd byte belongs to no pair.
std::vector<StatePair> StatePairs(std::span<const uint8_t> reply);

// --- 10-bit settings: a high command carries bits 2 to 9, a low command bits 0 and 1 -------
constexpr uint8_t HighByte(int value)
{
    return static_cast<uint8_t>((value >> 2) & 0xFF);
}
constexpr uint8_t LowBits(int value)
{
    return static_cast<uint8_t>(value & 3);
}
constexpr int WithHighByte(int value, uint8_t high)
{
    return (high << 2) | (value & 3);
}
constexpr int WithLowBits(int value, uint8_t low)
{
    return (value & ~3) | (low & 3);
}

// The odd-pixel value v of a pair brought into [minimum - d, maximum - d] (and into the
// setting's own range), so that the even-pixel value v + d stays in range.
int LimitOddValue(int v, int d, int minimum, int maximum);

// --- the analog gains' "Common Gain" ------------------------------------------------------
inline constexpr int kGainMaximum = 1023;
// The mean of the six analog gain values, truncated toward zero.
int MeanGain(std::span<const int, 6> values);
// The shift the "Common Gain" slider asks for when moved to `position`, limited so that every
// value stays in 0..1023.
int CommonGainShift(std::span<const int, 6> values, int position);

// --- packed settings ------------------------------------------------------------------------
// 0xCC: input mode (0 common, 1 individual) and the red, green and blue integration controls
// (0 controlled, 1 full period).
struct IntegrationFields {
    int inputMode = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const IntegrationFields &, const IntegrationFields &) = default;
};
uint8_t PackIntegration(const IntegrationFields &fields);
IntegrationFields UnpackIntegration(uint8_t value);

// 0xD2: the red, green and blue image sources (0 normal, 1 pattern, 2 black, 3 white) and the
// clocking mode (0 normal, 1 auto clocking).
struct ImageSourceFields {
    int red = 0;
    int green = 0;
    int blue = 0;
    int clocking = 0;
    friend bool operator==(const ImageSourceFields &, const ImageSourceFields &) = default;
};
uint8_t PackImageSource(const ImageSourceFields &fields);
ImageSourceFields UnpackImageSource(uint8_t value);

// 0xD0: PRNU correction (0 disabled, 1 enabled) and the data output choice; bits 0 and 1 stay
// as the camera last reported them.
struct OutputFields {
    int prnu = 0;
    int dataOutput = 0;
    uint8_t lowBits = 0;
    friend bool operator==(const OutputFields &, const OutputFields &) = default;
};
uint8_t PackOutput(const OutputFields &fields);
OutputFields UnpackOutput(uint8_t value);

// --- identity texts -------------------------------------------------------------------------
// Pixels of the sensor named by bits 0 and 1 of the sensor byte.
uint32_t SensorWidth(uint8_t sensorByte);
// "QV42-HD" model, "CL" or "LV", the sensor's code, "-", then the serial text up to its first
// NUL.
std::string PartNumber(uint8_t model, uint8_t sensorByte, std::string_view serial);

struct VersionField {
    char letter = '?';
    int number = 0;
};
VersionField Logic1Version(uint8_t value);
VersionField Logic2Version(uint8_t value);
VersionField McuVersion(uint8_t value);
// "  Logic#1 : K05     Logic#2 : S30     MCU : L01"; a field whose read failed shows "?00".
std::string VersionsText(
    std::optional<uint8_t> logic1, std::optional<uint8_t> logic2, std::optional<uint8_t> mcu);

// --- terminal language ----------------------------------------------------------------------
struct TerminalLine {
    enum class Kind { Empty, Write, Hexadecimal, Decimal, SyntaxError, Unknown };
    Kind kind = Kind::Empty;
    uint8_t command = 0; // Write
    uint8_t value = 0;
};
// One typed line: "w"/"WRITE" with a command and a value (decimal, or hexadecimal in
// hexadecimal mode; an "h" before a number makes that one hexadecimal), "HEX", "DEC".
// A number that is no byte is a syntax error.
TerminalLine ParseTerminalLine(std::string_view line, bool hexadecimal);

// --- flat-field coefficients ----------------------------------------------------------------
inline constexpr size_t kCoefficientBytes = 3;
// Components of a coefficient format word (bits 24 to 27).
constexpr uint32_t Components(uint32_t formatWord)
{
    return (formatWord >> 24) & 0xF;
}
// Each coefficient as gain >> 6; (gain << 2) & 0xFC | (offset >> 8) & 3; offset & 0xFF.
std::vector<uint8_t> PackCoefficients(
    std::span<const uint32_t> gains, std::span<const uint32_t> offsets);
// The inverse: gain = byte 0 << 6 | byte 1 >> 2, offset = (byte 1 & 3) << 8 | byte 2, for
// as many coefficients as the arrays and the block all hold.
void UnpackCoefficients(
    std::span<const uint8_t> block, std::span<uint32_t> gains, std::span<uint32_t> offsets);

} // namespace camvoy::families::dorvik
