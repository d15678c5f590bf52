// The handles and the error model every protocol library shares: open links live in a handle
// table and keep their own last error; calls that reach no link leave the library's last
// error, kept per thread as the system keeps its own, so a call that failed because another
// thread closed its handle reads its own error and not the closer's.
#pragma once

#include "camvoy/handle_table.h"

#include <cstdint>
#include <memory>
#include <new>

namespace camvoy {

template<typename Link> class LinkTable {
public:
    // The link's handle; -1 when the table is full or memory runs out (never throws, as
    // nothing may throw through the C interface).
    int32_t Insert(std::shared_ptr<Link> link) noexcept
    {
        try {
            return table_.Insert(std::move(link));
        } catch (const std::bad_alloc &) {
            return -1;
        }
    }
    // A lease on the link: it stays alive while the caller holds it, even if it is closed.
    std::shared_ptr<Link> Find(int32_t handle) const { return table_.Find(handle); }
    std::shared_ptr<Link> Remove(int32_t handle) { return table_.Remove(handle); }

    // Records a call's outcome on its link (when there is one) and as the library's error.
    void Record(Link *link, uint32_t error)
    {
        if (link != nullptr)
            link->lastError = error;
        libraryError_ = error;
    }
    void SetLibraryError(uint32_t error) { libraryError_ = error; }
    uint32_t LibraryError() const { return libraryError_; }

private:
    support::HandleTable<Link> table_;
    static thread_local uint32_t libraryError_;
};

template<typename Link> thread_local uint32_t LinkTable<Link>::libraryError_ = 0;

} // namespace camvoy
