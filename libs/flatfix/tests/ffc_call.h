// A CP_FFC call under construction for the tests: owns the images and coefficient buffers
// and reads the coefficients back.
#pragma once

#include "flatfix.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace flatfix_test {

using Bytes = std::vector<uint8_t>;

// Appends the low count bytes of value, least significant first, so every multi-byte sample is
// little-endian.
inline void Put(Bytes &bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Monochrome line: one byte per pixel at 8 bits, otherwise one 16-bit word.
inline Bytes Mono(uint16_t bits, std::initializer_list<uint32_t> pixels)
{
    Bytes bytes;
    for (uint32_t p : pixels)
        Put(bytes, p, bits == 8 ? 1 : 2);
    return bytes;
}

// In Colour, a fills the highest component field and c the lowest.
struct Rgb {
    uint32_t a, b, c;
};

// Colour line in the 32-bit (8 or 10 bits) or 48-bit (12 bits) layout.
inline Bytes Colour(uint16_t bits, std::initializer_list<Rgb> pixels, uint32_t spare = 0)
{
    Bytes bytes;
    for (const Rgb &p : pixels) {
        if (bits == 8)
            Put(bytes, uint64_t {spare} << 24 | p.a << 16 | p.b << 8 | p.c, 4);
        else if (bits == 10)
            Put(bytes, uint64_t {spare} << 30 | p.a << 20 | p.b << 10 | p.c, 4);
        else
            Put(bytes, uint64_t {spare} << 36 | uint64_t {p.a} << 24 | uint64_t {p.b} << 12 | p.c,
                6);
    }
    return bytes;
}

class FfcCall {
public:
    // Sets up one line at 12 processing bits, with coefficient buffers sized exactly width times
    // components times the bytes of each format. Images are attached afterwards with Dark and
    // Light.
    FfcCall(uint32_t width, uint16_t components, uint16_t gainFormat, uint16_t offsetFormat)
    {
        in.width = width;
        in.lines = 1;
        in.processingBits = 12;
        in.components = components;
        in.gainFormat = gainFormat;
        in.offsetFormat = offsetFormat;
        const size_t count = size_t {width} * components;
        // Filled with 0xEE so that any coefficient the call leaves unwritten stands out against
        // the expected values.
        gain_.assign(count * StorageBytes(gainFormat), 0xEE);
        offset_.assign(count * StorageBytes(offsetFormat), 0xEE);
        out.gainSize = static_cast<uint32_t>(gain_.size());
        // A format of width 0 leaves an empty buffer, which is passed as a null pointer with size
        // 0.
        out.gain = gain_.empty() ? nullptr : gain_.data();
        out.offsetSize = static_cast<uint32_t>(offset_.size());
        out.offset = offset_.empty() ? nullptr : offset_.data();
    }
    FfcCall(const FfcCall &) = delete; // the records point into the object's own buffers
    FfcCall &operator=(const FfcCall &) = delete;

    // Takes ownership of the image and points the input record at it, so the object must outlive
    // the CP_FFC call. A later Dark replaces both the image and the pointer.
    FfcCall &Dark(uint16_t bits, Bytes image)
    {
        dark_ = std::move(image);
        in.darkBits = bits;
        in.darkData = dark_.data();
        in.darkSize = static_cast<uint32_t>(dark_.size());
        return *this;
    }

    FfcCall &Light(uint16_t bits, Bytes image)
    {
        light_ = std::move(image);
        in.lightBits = bits;
        in.lightData = light_.data();
        in.lightSize = static_cast<uint32_t>(light_.size());
        return *this;
    }

    // Run overwrites in.reset, so a caller that needs another reset value calls CP_FFC on in and
    // out directly.
    int32_t Run(uint8_t reset = 1)
    {
        in.reset = reset;
        return CP_FFC(&in, &out);
    }

    uint32_t Gain(size_t i) const { return Read(gain_, i, StorageBytes(in.gainFormat)); }
    uint32_t Offset(size_t i) const { return Read(offset_, i, StorageBytes(in.offsetFormat)); }
    std::vector<uint32_t> Gains() const { return All(gain_, StorageBytes(in.gainFormat)); }
    std::vector<uint32_t> Offsets() const { return All(offset_, StorageBytes(in.offsetFormat)); }

    tFFCIn in {};
    tFFCOut out {};

private:
    // The high byte of a format is its bit width. A width of 0 means none, up to 8 takes one byte
    // and anything wider takes two; for example, 9 in the high byte gives two bytes.
    static size_t StorageBytes(uint16_t format)
    {
        const unsigned width = format >> 8;
        return width == 0 ? 0 : width <= 8 ? 1 : 2;
    }

    // Assembles element i, little-endian, from a buffer whose elements are bytes wide, reading
    // byte by byte so no alignment is needed.
    static uint32_t Read(const std::vector<uint8_t> &buffer, size_t i, size_t bytes)
    {
        uint32_t value = 0;
        for (size_t b = 0; b < bytes; ++b)
            value |= uint32_t {buffer[i * bytes + b]} << (8 * b);
        return value;
    }

    static std::vector<uint32_t> All(const std::vector<uint8_t> &buffer, size_t bytes)
    {
        std::vector<uint32_t> values;
        // The bytes check keeps a none format from dividing by zero, and in that case the list
        // comes back empty.
        for (size_t i = 0; bytes != 0 && i < buffer.size() / bytes; ++i)
            values.push_back(Read(buffer, i, bytes));
        return values;
    }

    std::vector<uint8_t> gain_, offset_, dark_, light_;
};

} // namespace flatfix_test
