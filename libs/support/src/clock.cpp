/*
 * Millisecond readings of Clock: a count since its epoch, and the time a Deadline has left,
 * floored at 0 once it has passed rather than wrapping to a huge unsigned value.
 */
#include "camvoy/clock.h"

namespace camvoy::support {

uint64_t MonotonicMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}

uint32_t Deadline::RemainingMs() const
{
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(end_ - Clock::now()).count();
    return left <= 0 ? 0u : static_cast<uint32_t>(left);
}

} // namespace camvoy::support
