/*
 * Computes one reduced operator's result for the formula evaluator. ApplyBinary dispatches on the
 * operator code and passes shifts and bit operators to ApplyWhole, which works on signed 32-bit
 * values. Each function returns nullptr with the value in result, or a fixed error text with
 * result untouched.
 */
#include "controls/formula_operations.h"

#include "controls/formula_errors.h"
#include "controls/formula_tables.h"

#include <cmath>

namespace camvoy::controls {
namespace {

// Whole-number operators work on signed 32-bit values; NaN fails the range check too.
bool ToInt32(double value, int32_t &out)
{
    // Infinities fail too; inside the range the cast truncates toward zero, so -3.7 gives -3.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

const char *ApplyWhole(uint8_t code, double a, double b, double &result)
{
    int32_t left = 0;
    int32_t right = 0;
    if (!ToInt32(a, left) || !ToInt32(b, right))
        return kErrValueTooBig;
    // Only the low five bits count, so a shift by 33 acts as 1 and by -1 as 31.
    uint32_t shift = static_cast<uint32_t>(right) & 31u;
    int32_t value = 0;
    switch (code) {
    // 1 shifted left by 31 gives -2147483648.
    case kOpShiftLeft:
        // Shifting the unsigned form keeps the bits that leave the top defined.
        value = static_cast<int32_t>(static_cast<uint32_t>(left) << shift);
        break;
    case kOpShiftRight:
        value = left >> shift; // arithmetic: the sign is kept
        break;
    case kOpBitXor:
        value = left ^ right;
        break;
    case kOpBitAnd:
        value = left & right;
        break;
    // Only the bitwise-or code reaches this default, as ApplyBinary sends no other code here.
    default:
        value = left | right;
        break;
    }
    result = value;
    return nullptr;
}

double Truth(bool value)
{
    return value ? 1.0 : 0.0;
}

} // namespace

const char *ApplyBinary(uint8_t code, double a, double b, double &result)
{
    switch (code) {
    case kOpPlus:
        result = a + b;
        return nullptr;
    case kOpMinus:
        result = a - b;
        return nullptr;
    case kOpMultiply:
        result = a * b;
        return nullptr;
    case kOpDivide:
        // A zero divisor fails before dividing, so 0 divided by 0 is an error too.
        if (b == 0)
            return kErrInfinity;
        result = a / b;
        return nullptr;
    case kOpRemainder:
        // fmod keeps the left operand's sign: -7 by 3 gives -1.
        result = std::fmod(a, b);
        return nullptr;
    case kOpCeilDivide:
        // A left operand of 0 or below gives 0 before the divisor is checked; 7 by 2 gives
        // ceil(3.5) = 4.
        if (a <= 0) {
            result = 0;
            return nullptr;
        }
        if (b == 0)
            return kErrInfinity;
        result = std::ceil(a / b);
        return nullptr;
    case kOpPower:
        result = std::pow(a, b);
        return nullptr;
    case kOpShiftLeft:
    case kOpShiftRight:
    case kOpBitXor:
    case kOpBitAnd:
    case kOpBitOr:
        return ApplyWhole(code, a, b, result);
    case kOpEqual:
        result = Truth(a == b);
        return nullptr;
    case kOpNotEqual:
        result = Truth(a != b);
        return nullptr;
    case kOpLess:
        result = Truth(a < b);
        return nullptr;
    case kOpGreater:
        result = Truth(a > b);
        return nullptr;
    case kOpLessEqual:
        result = Truth(a <= b);
        return nullptr;
    case kOpGreaterEqual:
        result = Truth(a >= b);
        return nullptr;
    case kOpAnd:
        // Both operands are already values, so nothing is short-circuited; 2 and 0.5 give 1.
        result = Truth(a != 0 && b != 0);
        return nullptr;
    case kOpOr:
        result = Truth(a != 0 || b != 0);
        return nullptr;
    default:
        return kErrInternal; // ":=" inside an expression, or a code without arithmetic
    }
}

const char *ApplyBitNot(double operand, double &result)
{
    int32_t value = 0;
    if (!ToInt32(operand, value))
        return kErrValueTooBig;
    // 5 gives -6, and -1 gives 0.
    result = ~value;
    return nullptr;
}

const char *ApplyRound(std::span<const double> arguments, double &result)
{
    // Arguments are the value and an optional place count.
    if (arguments.empty() || arguments.size() > 2)
        return kErrParameterCount;
    double x = arguments[0];
    // The place count is truncated toward zero and used as a loop count. Beyond 2000 steps
    // every double has long reached zero or infinity, so larger counts change nothing.
    double places = arguments.size() == 2 ? std::trunc(arguments[1]) : 0.0;
    if (std::isnan(places))
        places = 0;
    double factor = 10;
    // A negative count scales by tenths, so -2 rounds to hundreds.
    if (places < 0) {
        factor = 0.1;
        places = -places;
    }
    int count = static_cast<int>(std::min(places, 2000.0));
    for (int i = 0; i < count; ++i)
        x *= factor;
    // Halves round away from zero: 1.25 with one place scales to 12.5, becomes 13 and returns 1.3;
    // -2.5 with none becomes -3.
    x += x >= 0 ? 0.5 : -0.5;
    x = x >= 0 ? std::floor(x) : std::ceil(x);
    for (int i = 0; i < count; ++i)
        x /= factor;
    result = x;
    return nullptr;
}

} // namespace camvoy::controls
