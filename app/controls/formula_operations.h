// The arithmetic of the formula language: operators and the ROUND function. Each returns
// nullptr and stores its value, or returns one of the fixed error texts.
#pragma once

#include <cstdint>
#include <span>

namespace camvoy::controls {

// An operator of two operands (left `a`, right `b`), by its code in the operator table.
const char *ApplyBinary(uint8_t code, double a, double b, double &result);

// The bitwise complement "~" of one operand.
const char *ApplyBitNot(double operand, double &result);

// ROUND with one argument (to a whole number) or two (to that many decimal places).
const char *ApplyRound(std::span<const double> arguments, double &result);

} // namespace camvoy::controls
