#include "sums.h"

#include <cstring>

namespace flatfix {
namespace {

// Zero-filled array of `count` elements, or null when it cannot be had (including a byte
// count that does not fit size_t).
template<typename T> T *ZeroedArray(uint64_t count)
{
    if (count > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T *>(std::calloc(static_cast<size_t>(count), sizeof(T)));
}

} // namespace

bool SumArray::Allocate(uint64_t count)
{
    Release();
    narrow_.reset(ZeroedArray<uint32_t>(count));
    if (narrow_ == nullptr)
        return false;
    count_ = count;
    return true;
}

void SumArray::Release()
{
    narrow_.reset();
    wide_.reset();
    count_ = 0;
}

void SumArray::Zero()
{
    if (wide_ != nullptr) {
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
    const uint64_t fits = UINT32_MAX / largest; // images whose sum stays in 32 bits
    if (summed <= fits && more <= fits - summed)
        return true;
    uint64_t *wide = count_ <= SIZE_MAX / sizeof(uint64_t)
        ? static_cast<uint64_t *>(std::malloc(static_cast<size_t>(count_) * sizeof(uint64_t)))
        : nullptr;
    if (wide == nullptr)
        return false;
    for (uint64_t i = 0; i < count_; ++i)
        wide[i] = narrow_[i];
    wide_.reset(wide);
    narrow_.reset();
    return true;
}

} // namespace flatfix
