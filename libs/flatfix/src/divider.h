// Exact unsigned 64-bit division by a divisor fixed for many numerators (the image count of an
// accumulation): one multiply-high and a shift instead of a hardware divide per component.
// Round-up multiplier method; the divisor needs 65-bit precision in the "add" case, which
// is recovered with the (n - q) / 2 + q step.
#pragma once

#include <bit>
#include <cstdint>

namespace flatfix {

__extension__ typedef unsigned __int128 Uint128;

class Divider {
public:
    explicit Divider(uint64_t divisor) // divisor >= 1
    {
        shift_ = static_cast<unsigned>(63 - std::countl_zero(divisor));
        if ((divisor & (divisor - 1)) == 0) {
            kind_ = Kind::Shift;
            return;
        }
        const Uint128 numerator = static_cast<Uint128>(1) << (64 + shift_);
        uint64_t proposed = static_cast<uint64_t>(numerator / divisor);
        const uint64_t remainder = static_cast<uint64_t>(numerator % divisor);
        if (divisor - remainder < (uint64_t {1} << shift_)) {
            kind_ = Kind::Multiply;
        } else {
            proposed += proposed;
            const uint64_t twiceRemainder = remainder + remainder;
            if (twiceRemainder >= divisor || twiceRemainder < remainder)
                proposed += 1;
            kind_ = Kind::MultiplyAdd;
        }
        magic_ = proposed + 1;
    }

    uint64_t Divide(uint64_t n) const
    {
        if (kind_ == Kind::Shift)
            return n >> shift_;
        const uint64_t high = static_cast<uint64_t>((static_cast<Uint128>(magic_) * n) >> 64);
        if (kind_ == Kind::Multiply)
            return high >> shift_;
        return (((n - high) >> 1) + high) >> shift_;
    }

private:
    enum class Kind : uint8_t { Shift, Multiply, MultiplyAdd };
    uint64_t magic_ = 0;
    unsigned shift_ = 0;
    Kind kind_ = Kind::Shift;
};

} // namespace flatfix
