// The update package file, format 1.0: offsets, sizes and the little-endian field access
// shared by loading and saving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace camvoy::kitstore {

inline constexpr uint32_t kMagic = 0x55445400;
inline constexpr uint32_t kFormatVersion = 0x00010000;
// The exclusive-or of all 32-bit words of a whole package file.
inline constexpr uint32_t kFileCheck = 0xAABBABFF;

// Header.
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kBannerOffset = 4;
inline constexpr size_t kBannerChars = 80;
inline constexpr size_t kVersionOffset = 164;
inline constexpr size_t kCheckOffset = 168;
inline constexpr size_t kHeaderSize = 172;

// Package descriptor.
inline constexpr size_t kOptionsOffset = 172;
inline constexpr size_t kCameraCountOffset = 176;
inline constexpr size_t kCameraTableOffset = 180;
inline constexpr size_t kComponentCountOffset = 184;
inline constexpr size_t kDescriptorTableOffset = 188;
inline constexpr size_t kCommentOffset = 192;
inline constexpr size_t kCommentChars = 512;
inline constexpr size_t kCryptIdOffset = 1216;
inline constexpr size_t kCryptIdChars = 64;
// Where the camera table of a saved package starts.
inline constexpr size_t kBodyOffset = 1344;

// Camera table record: the 8-bit name, NUL-padded.
inline constexpr size_t kCameraRecordSize = 64;
inline constexpr size_t kCameraNameMax = 63;

// Interface declaration: target, identifier, release.
inline constexpr size_t kInterfaceRecordSize = 6;

// Component descriptor record.
inline constexpr size_t kDescRecordSize = 672;
inline constexpr size_t kDescNameOffset = 0;
inline constexpr size_t kDescNameChars = 64;
inline constexpr size_t kDescFieldsOffset
    = 128; // kind, flags, identifier, release, target, reserved
inline constexpr size_t kDescAddressOffset = 140;
inline constexpr size_t kDescTextOffset = 144;
inline constexpr size_t kDescTextChars = 256;
inline constexpr size_t kDescDataOffset = 656;
inline constexpr size_t kDescDataLength = 660;
inline constexpr size_t kDescDataCheck = 664;
inline constexpr size_t kDescInterfaceCount = 668;

// Counts are stored as 32-bit words but read as 16 bits.
inline constexpr uint32_t kMaxCount = 0xFFFF;

inline uint64_t RoundUp4(uint64_t value)
{
    return (value + 3) & ~uint64_t {3};
}

inline uint16_t GetU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetU32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void PutU16(uint8_t *p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32(uint8_t *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Copies a fixed UTF-16 field out of a record, little-endian.
inline void GetText16(const uint8_t *p, char16_t *out, size_t chars)
{
    for (size_t i = 0; i < chars; ++i)
        out[i] = static_cast<char16_t>(GetU16(p + 2 * i));
}

inline void PutText16(uint8_t *p, const char16_t *text, size_t chars)
{
    for (size_t i = 0; i < chars; ++i)
        PutU16(p + 2 * i, static_cast<uint16_t>(text[i]));
}

// The exclusive-or of the 32-bit little-endian words of a byte range starting at a word
// boundary; a final partial word counts with its missing high bytes 0.
uint32_t XorWords(const uint8_t *data, size_t length);

// Folds bytes that sit at file position `position` into a running exclusive-or of the file's
// words, whatever the alignment of `position`.
uint32_t XorAt(uint32_t accumulator, uint64_t position, const uint8_t *data, size_t length);

} // namespace camvoy::kitstore
