/*
 * Models a UART link between sender and receiver. Waveform turns bytes into a stream of start,
 * data, parity and stop bits, least significant data bit first, and SampledLine lays that stream
 * on a time axis common to both rates. Retime passes the bytes through when the frames agree;
 * otherwise it acts as a receiver that finds start edges and samples each bit at its centre at its
 * own rate. BitsPerCharacter and WireTime give the line time of a transfer.
 */
#include "models/line.h"

#include <cstdint>
#include <vector>

namespace camsim {
namespace {

// True when the value has an even count of ones, so adding this bit makes the total odd; e.g. 0x03
// gives true.
bool OddParityBit(uint32_t value)
{
    // The bit that makes the count of ones odd.
    return __builtin_popcount(value) % 2 == 0;
}

bool ParityBit(Parity parity, uint32_t value)
{
    // Even parity is the complement of odd parity for the same value.
    return parity == Parity::Odd ? OddParityBit(value) : !OddParityBit(value);
}

uint32_t DataMask(const LineSettings &line)
{
    // For example, 7 data bits give 0x7F; higher bits are dropped both before sending and when
    // passing bytes through.
    return (1u << line.dataBits) - 1;
}

std::vector<bool> Waveform(std::string_view bytes, const LineSettings &line)
{
    std::vector<bool> bits;
    bits.reserve(bytes.size() * BitsPerCharacter(line));
    for (char c : bytes) {
        const uint32_t value = static_cast<uint8_t>(c) & DataMask(line);
        // Each character is a low start bit, the data bits lowest first, the optional parity bit,
        // then high stop bits.
        bits.push_back(false);
        for (uint32_t i = 0; i < line.dataBits; ++i) {
            bits.push_back(((value >> i) & 1u) != 0);
        }
        if (line.parity != Parity::None) {
            bits.push_back(ParityBit(line.parity, value));
        }
        for (uint32_t i = 0; i < line.stopBits; ++i) {
            bits.push_back(true);
        }
    }
    return bits;
}

// The sender's bit stream on a time axis of units of 1 / (2 x senderBaud x receiverBaud) s,
// so both bit lengths and the receiver's half bit are whole numbers.
class SampledLine {
public:
    SampledLine(std::vector<bool> bits, uint32_t senderBaud, uint32_t receiverBaud)
        : bits_(std::move(bits))
        , senderBit_(2 * int64_t {receiverBaud})
        , receiverBit_(2 * int64_t {senderBaud})
    {
    }
    int64_t ReceiverBit() const { return receiverBit_; }
    int64_t End() const { return static_cast<int64_t>(bits_.size()) * senderBit_; }
    bool Level(int64_t t) const
    {
        const int64_t index = t / senderBit_;
        // Any time past the last bit reads high, like an idle line.
        return index >= static_cast<int64_t>(bits_.size()) || bits_[static_cast<size_t>(index)];
    }
    // The first moment at or after `t` when the line is low; End() when it stays idle.
    int64_t NextLow(int64_t t) const
    {
        if (!Level(t)) {
            return t;
        }
        for (int64_t index = t / senderBit_ + 1; index < static_cast<int64_t>(bits_.size());
             ++index) {
            if (!bits_[static_cast<size_t>(index)]) {
                return index * senderBit_;
            }
        }
        return End();
    }

private:
    std::vector<bool> bits_;
    int64_t senderBit_;
    int64_t receiverBit_;
};

bool FramesMatch(const LineSettings &a, const LineSettings &b)
{
    // A receiver checks one stop bit only, so a second stop bit reads as idle line.
    return a.baud == b.baud && a.dataBits == b.dataBits && a.parity == b.parity;
}

} // namespace

uint32_t BitsPerCharacter(const LineSettings &line)
{
    return 1u + line.dataBits + (line.parity == Parity::None ? 0u : 1u) + line.stopBits;
}

std::chrono::microseconds WireTime(const LineSettings &line, size_t bytes)
{
    if (line.baud == 0) {
        return std::chrono::microseconds(0);
    }
    const uint64_t bits = uint64_t {BitsPerCharacter(line)} * bytes;
    // For example, 8N1 at 9600 baud: 10 bytes are 100 bits, which gives 10416 µs after truncation.
    return std::chrono::microseconds(bits * 1'000'000 / line.baud);
}

std::string Retime(std::string_view bytes, const LineSettings &sender, const LineSettings &receiver)
{
    // When rate, data bits and parity agree, nothing is resampled; the bytes are only masked to
    // the receiver's data bits.
    if (FramesMatch(sender, receiver)) {
        std::string same(bytes);
        for (char &c : same) {
            c = static_cast<char>(static_cast<uint8_t>(c) & DataMask(receiver));
        }
        return same;
    }
    if (sender.baud == 0 || receiver.baud == 0) {
        return {};
    }
    const SampledLine line(Waveform(bytes, sender), sender.baud, receiver.baud);
    const int64_t bit = line.ReceiverBit();
    const int64_t half = bit / 2;
    std::string decoded;
    int64_t t = 0;
    while ((t = line.NextLow(t)) < line.End()) {
        // The start bit is checked half a receiver bit after the edge; if the line is high again
        // there, the edge is skipped.
        if (line.Level(t + half)) {
            t += half; // a glitch, not a start bit
            continue;
        }
        uint32_t value = 0;
        for (uint32_t i = 0; i < receiver.dataBits; ++i) {
            // Each data bit is sampled at the centre of its receiver bit, counted from the start
            // bit.
            value |= (line.Level(t + half + bit * (1 + i)) ? 1u : 0u) << i;
        }
        int64_t position = 1 + receiver.dataBits;
        bool good = true;
        if (receiver.parity != Parity::None) {
            good = line.Level(t + half + bit * position) == ParityBit(receiver.parity, value);
            ++position;
        }
        const int64_t stopSample = t + half + bit * position;
        good = good && line.Level(stopSample);
        if (good) {
            decoded.push_back(static_cast<char>(value));
        }
        // Sampling resumes at the stop sample even after a dropped character, so NextLow finds the
        // next start edge; a framing or parity error loses only that character.
        t = stopSample;
    }
    return decoded;
}

} // namespace camsim
