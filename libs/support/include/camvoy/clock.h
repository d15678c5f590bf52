// The monotonic millisecond clock of exchange deadlines and pauses.
#pragma once

#include <chrono>
#include <cstdint>

namespace camvoy::support {

using Clock = std::chrono::steady_clock;

// Milliseconds since an arbitrary fixed point; never goes backwards.
uint64_t MonotonicMs();

// A point in time after which an exchange has used up its time budget.
class Deadline {
public:
    explicit Deadline(uint32_t timeoutMs)
        : end_(Clock::now() + std::chrono::milliseconds(timeoutMs))
    {
    }
    bool Passed() const { return Clock::now() >= end_; }
    // Remaining whole milliseconds, 0 once passed.
    uint32_t RemainingMs() const;

private:
    Clock::time_point end_;
};

} // namespace camvoy::support
