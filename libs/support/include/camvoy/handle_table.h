// A table of 32-bit handles for the objects a library hands to its callers.
//
// Handles are small integers, never cast pointers (pointers are 64 bits here), and 0 and -1
// are never handed out, so callers may use either as "none". A released handle is not reused
// until the counter wraps, which makes a stale handle fail instead of reaching a new object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace camvoy::support {

template<typename T> class HandleTable {
public:
    // Stores the object and returns its handle, or -1 when the table is full.
    int32_t Insert(std::unique_ptr<T> object)
    {
        std::lock_guard lock(mutex_);
        for (int64_t tries = 0; tries < kMaxHandle; ++tries) {
            int32_t candidate = next_;
            next_ = next_ >= kMaxHandle ? 1 : next_ + 1;
            if (!objects_.contains(candidate)) {
                objects_.emplace(candidate, std::move(object));
                return candidate;
            }
        }
        return -1;
    }

    // The object of a handle, or nullptr for an unknown handle (0 and -1 included). The
    // pointer stays valid until the handle is removed; callers serialise use and removal.
    T *Find(int32_t handle) const
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second.get();
    }

    // Takes the object out of the table; nullptr for an unknown handle.
    std::unique_ptr<T> Remove(int32_t handle)
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end())
            return nullptr;
        std::unique_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    size_t Size() const
    {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

    // For tests of the wrap-around: the next handle the counter will try.
    void SetNextForTesting(int32_t next) { next_ = next; }

private:
    static constexpr int32_t kMaxHandle = 0x7fffffff;

    mutable std::mutex mutex_;
    std::map<int32_t, std::unique_ptr<T>> objects_;
    int32_t next_ = 1;
};

} // namespace camvoy::support
