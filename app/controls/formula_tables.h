// The process-wide tables of the formula language: character classes, operators and built-in
// names. They are built once, on first use, and only read afterwards, so any number of
// evaluators on any threads may share them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace camvoy::controls {

enum class CharClass : uint8_t { Invalid, Name, Digit, Blank, Operator, End };

// Operator codes in table order; the two-character operators come first so that the longest
// match wins.
enum OperatorCode : uint8_t {
    kOpShiftLeft = 0,
    kOpShiftRight,
    kOpPower,
    kOpNotEqual,
    kOpGreaterEqual,
    kOpLessEqual,
    kOpAnd,
    kOpOr,
    kOpComment,
    kOpAssign,
    kOpOpen,
    kOpPlus,
    kOpMinus,
    kOpMultiply,
    kOpDivide,
    kOpRemainder,
    kOpCeilDivide,
    kOpBitXor,
    kOpBitNot,
    kOpBitAnd,
    kOpBitOr,
    kOpEqual,
    kOpGreater,
    kOpLess,
    kOpQuestion,
    kOpColon,
    kOpClose,
    kOpComma,
    kOpSemicolon,
    kOpFunction, // one-argument function or sign
    kOpMultiFunction, // function of several arguments (ROUND)
    kOperatorCount
};

struct OperatorInfo {
    std::string_view text; // empty for the two function codes
    uint8_t level;
};

enum class BuiltinKind : uint8_t { Function, MultiFunction, Constant };

using UnaryFunction = double (*)(double);

struct Builtin {
    std::string_view name;
    BuiltinKind kind;
    UnaryFunction function; // one-argument functions
    double constant; // constants
};

class FormulaTables {
public:
    CharClass ClassOf(char c) const { return classes_[static_cast<unsigned char>(c)]; }
    const OperatorInfo &Operator(uint8_t code) const { return operators_[code]; }
    // The longest operator at the start of `text`; false when none matches.
    bool MatchOperator(std::string_view text, uint8_t &code, size_t &length) const;
    // A built-in name (already in upper case), or nullptr.
    const Builtin *FindBuiltin(std::string_view upperName) const;

    // Builds the tables on the first call; later calls return the same object.
    static const FormulaTables &Instance();
    // How many times the tables were built in this process (always 1 once used).
    static int BuildCount();

private:
    FormulaTables();

    std::array<CharClass, 256> classes_ {};
    std::array<OperatorInfo, kOperatorCount> operators_ {};
};

} // namespace camvoy::controls
