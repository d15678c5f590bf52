/*
 * Keeps one kind's sums in a narrow or a wide array, with at most one held at a time.
 */
#include "sums.h"

#include <cstring>

namespace flatfix {

bool SumArray::Allocate(uint64_t count)
{
    wide_.reset();
    narrow_.reset(ZeroedArray<uint32_t>(count));
    // On failure nothing is held and count_ is 0.
    count_ = narrow_ != nullptr ? count : 0;
    return narrow_ != nullptr;
}

void SumArray::Zero()
{
    if (wide_ != nullptr) {
        // Try to return to narrow sums; when that memory cannot be had, the wide array is zeroed
        // in place.
        if (uint32_t *narrow = ZeroedArray<uint32_t>(count_)) {
            narrow_.reset(narrow);
            wide_.reset();
            return;
        }
        std::memset(wide_.get(), 0, count_ * sizeof(uint64_t));
        return;
    }
    if (narrow_ != nullptr)
        std::memset(narrow_.get(), 0, count_ * sizeof(uint32_t));
}

bool SumArray::MakeRoom(uint64_t summed, uint64_t more, uint32_t largest)
{
    if (narrow_ == nullptr || largest == 0)
        return true;
    // For example, largest 65535 gives fits 65537.
    const uint64_t fits = UINT32_MAX / largest; // images whose sum stays in 32 bits
    // Compared as more <= fits - summed so that summed + more cannot overflow.
    if (summed <= fits && more <= fits - summed)
        return true;
    uint64_t *wide = UninitialisedArray<uint64_t>(count_);
    if (wide == nullptr)
        return false;
    for (uint64_t i = 0; i < count_; ++i)
        wide[i] = narrow_[i];
    wide_.reset(wide);
    narrow_.reset();
    return true;
}

} // namespace flatfix
