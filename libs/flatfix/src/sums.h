// One kind's accumulators: an unsigned sum per component. They are kept in 32 bits while
// the images summed cannot carry them past 2^32 - 1 (65,537 images of 16-bit words, a
// million of 12-bit ones), which halves the memory every call streams through, and are
// widened to 64 bits once the next images could.
#pragma once

#include "buffer.h"

#include <cstdint>

namespace flatfix {

// Where a run of sums lives: exactly one pointer is set, or neither for a kind that is
// not accumulated.
struct Sums {
    uint32_t *narrow = nullptr;
    uint64_t *wide = nullptr;

    bool Present() const { return narrow != nullptr || wide != nullptr; }
    Sums At(uint64_t offset) const
    {
        return {narrow != nullptr ? narrow + offset : nullptr,
            wide != nullptr ? wide + offset : nullptr};
    }
};

class SumArray {
public:
    // `count` zeroed narrow sums; false (and nothing held) when the memory cannot be had.
    bool Allocate(uint64_t count);
    // Zeroes the sums in place; wide sums go back to narrow ones when those can be had.
    void Zero();
    // Makes sure `summed` images plus `more` images of samples up to `largest` fit,
    // widening the sums when they would not. False when the wide array cannot be had;
    // the sums are then unchanged.
    bool MakeRoom(uint64_t summed, uint64_t more, uint32_t largest);

    bool Present() const { return narrow_ != nullptr || wide_ != nullptr; }
    bool Wide() const { return wide_ != nullptr; }
    Sums View() const { return {narrow_.get(), wide_.get()}; }

private:
    Buffer<uint32_t> narrow_;
    Buffer<uint64_t> wide_;
    uint64_t count_ = 0;
};

} // namespace flatfix
