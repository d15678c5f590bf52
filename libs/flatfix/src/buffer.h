// Arrays the library owns. They come from calloc and malloc, so running out of memory is a
// null pointer the caller turns into CP_FFC_OUT_OF_MEMORY, never an exception.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace flatfix {

struct Free {
    void operator()(void *p) const { std::free(p); }
};
template<typename T> using Buffer = std::unique_ptr<T[], Free>;

// Zero-filled array of `count` elements, or null when it cannot be had (including a byte
// count that does not fit size_t).
template<typename T> T *ZeroedArray(uint64_t count)
{
    if (count > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T *>(std::calloc(static_cast<size_t>(count), sizeof(T)));
}

// The same without the zeroing.
template<typename T> T *UninitialisedArray(uint64_t count)
{
    if (count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T *>(std::malloc(static_cast<size_t>(count) * sizeof(T)));
}

} // namespace flatfix
