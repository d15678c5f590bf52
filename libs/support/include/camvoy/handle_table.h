// A table of 32-bit handles for the objects a library hands to its callers.
//
// Handles are small integers, never cast pointers (pointers are 64 bits here), and 0 and -1
// are never handed out, so callers may use either as "none". A released handle is not reused
// until the counter wraps, which makes a stale handle fail instead of reaching a new object.
//
// The table shares ownership with the calls that use an object: Find hands out a lease (a
// shared_ptr), so an object removed while another thread is inside a call on it lives until
// that call returns. Typical use:
//
//     auto port = Ports().Find(handle);
//     if (!port)
//         return Fail(kErrorInvalidHandle);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace camvoy::support {

template<typename T> class HandleTable {
public:
    // Stores the object and returns its handle, or -1 when the table is full.
    int32_t Insert(std::shared_ptr<T> object)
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

    // A lease on the object of a handle, or nullptr for an unknown handle (0 and -1
    // included). The object lives at least as long as the lease, removed or not.
    std::shared_ptr<T> Find(int32_t handle) const
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    // Takes the object out of the table, so that Find no longer reaches it; nullptr for an
    // unknown handle. Leases already handed out stay valid.
    std::shared_ptr<T> Remove(int32_t handle)
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end())
            return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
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
    std::map<int32_t, std::shared_ptr<T>> objects_;
    int32_t next_ = 1;
};

} // namespace camvoy::support
