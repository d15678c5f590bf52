/*
 * Computes the package checksum, the exclusive-or of little-endian 32-bit words. XorWords covers a
 * word-aligned range; XorAt folds in a slice at any file position.
 */
#include "package_format.h"

namespace camvoy::kitstore {

uint32_t XorWords(const uint8_t *data, size_t length)
{
    uint32_t result = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
        result ^= GetU32(data + i);
    // Leftover bytes take shifts 0, 8 and 16. For example, trailing bytes a, b, c add a | b<<8 |
    // c<<16.
    for (size_t shift = 0; i < length; ++i, shift += 8)
        result ^= static_cast<uint32_t>(data[i]) << shift;
    return result;
}

uint32_t XorAt(uint32_t accumulator, uint64_t position, const uint8_t *data, size_t length)
{
    size_t i = 0;
    // Leading bytes up to the next word boundary.
    for (; i < length && (position + i) % 4 != 0; ++i)
        accumulator ^= static_cast<uint32_t>(data[i]) << (8 * ((position + i) % 4));
    // This rounds down to whole words; the remainder is handled by the loop below.
    const size_t words = (length - i) / 4 * 4;
    accumulator ^= XorWords(data + i, words);
    i += words;
    for (; i < length; ++i)
        accumulator ^= static_cast<uint32_t>(data[i]) << (8 * ((position + i) % 4));
    return accumulator;
}

} // namespace camvoy::kitstore
