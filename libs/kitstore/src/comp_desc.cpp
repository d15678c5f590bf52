// The component descriptor record and the component's interface list.
#include "kitstore.h"

#include <cstdlib>
#include <cstring>

// Arrays are value-initialised by the braces, so `name` and `description` start as empty
// NUL-terminated strings.
CCompDesc::CCompDesc()
    : name {}
    , kind(0)
    , flags(0)
    , identifier(0)
    , release(0)
    , target(0)
    , reserved(0)
    , loadAddress(0)
    , description {}
{
}

CCompInterf::CCompInterf()
    : items_(nullptr)
    , count_(0)
    , capacity_(0)
{
}

// Allocates exactly `other.count_` entries, so capacity equals count. If malloc fails the object
// stays empty, and callers detect this by comparing counts with the source.
CCompInterf::CCompInterf(const CCompInterf &other)
    : CCompInterf()
{
    if (other.count_ == 0)
        return;
    const size_t bytes = sizeof(Declaration) * static_cast<size_t>(other.count_);
    items_ = static_cast<Declaration *>(std::malloc(bytes));
    if (items_ == nullptr)
        return;
    std::memcpy(items_, other.items_, bytes);
    count_ = capacity_ = other.count_;
}

CCompInterf::CCompInterf(CCompInterf &&other) noexcept
    : items_(other.items_)
    , count_(other.count_)
    , capacity_(other.capacity_)
{
    other.items_ = nullptr;
    other.count_ = other.capacity_ = 0;
}

CCompInterf &CCompInterf::operator=(const CCompInterf &other)
{
    if (this == &other)
        return *this;
    CCompInterf copy(other);
    // A count that differs from the source means the copy could not allocate; returning here
    // leaves `*this` as it was. A source with no entries still matches and is assigned.
    if (copy.count_ != other.count_)
        return *this;
    // The move assignment frees the old buffer and takes the copy's.
    return *this = static_cast<CCompInterf &&>(copy);
}

CCompInterf &CCompInterf::operator=(CCompInterf &&other) noexcept
{
    if (this != &other) {
        std::free(items_);
        items_ = other.items_;
        count_ = other.count_;
        capacity_ = other.capacity_;
        other.items_ = nullptr;
        other.count_ = other.capacity_ = 0;
    }
    return *this;
}

CCompInterf::~CCompInterf()
{
    std::free(items_);
}

int CCompInterf::Add(uint16_t target, uint16_t identifier, uint16_t release)
{
    if (count_ == capacity_) {
        // Growth stops once capacity exceeds 2^28, so doubling never goes past 2^29 and overflows
        // neither `int` nor the byte count.
        if (capacity_ > (1 << 28))
            return -1;
        const int grown = capacity_ == 0 ? 4 : capacity_ * 2;
        // realloc keeps the old block on failure, so the existing declarations survive a -1
        // return.
        void *items = std::realloc(items_, sizeof(Declaration) * static_cast<size_t>(grown));
        if (items == nullptr)
            return -1;
        items_ = static_cast<Declaration *>(items);
        capacity_ = grown;
    }
    items_[count_] = {target, identifier, release};
    return count_++;
}

bool CCompInterf::Get(int index, uint16_t &target, uint16_t &identifier, uint16_t &release) const
{
    if (index < 0 || index >= count_)
        return false;
    target = items_[index].target;
    identifier = items_[index].identifier;
    release = items_[index].release;
    return true;
}

bool CCompInterf::Remove(int index)
{
    if (index < 0 || index >= count_)
        return false;
    // The ranges overlap, so memmove is needed. Removing the last entry moves zero bytes.
    std::memmove(items_ + index, items_ + index + 1,
        sizeof(Declaration) * static_cast<size_t>(count_ - index - 1));
    --count_;
    return true;
}

void CCompInterf::RemoveAll()
{
    // The buffer and capacity are kept for later Add calls.
    count_ = 0;
}

int CCompInterf::GetCount() const
{
    return count_;
}
