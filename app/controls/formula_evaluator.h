// Evaluates the conversion formulas of camera description files: a one-line arithmetic
// expression over named variables, or a small script of assignments ending in RETURN.
//
//   CFormulaEvaluator evaluator;
//   evaluator.AddVariable("REG", 512);
//   double shown = 0;
//   if (const char *error = evaluator.Evaluate("REG * 0.5", shown)) ... show error ...
//
// Evaluation never throws; a failure is one of the fixed texts of formula_errors.h (each
// starting with "#") or the unknown-name text. Names in formulas are case-insensitive: they
// are compared in upper case with the variables' names, so variables are given in upper case.
#pragma once

#include "controls/formula_tables.h"
#include "controls/formula_tokenizer.h"
#include "controls/formula_variables.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::controls {

class CFormulaEvaluator {
public:
    // A variable holding exactly this value (bit pattern FFEE093D05FA254C) counts as
    // undefined: reading it fails.
    static const double kUndefinedValue;
    // Depth of the operator stack and of the value stack.
    static constexpr int kStackDepth = 64;

    CFormulaEvaluator();

    // The value is copied; the name is kept as given.
    void AddVariable(std::string_view name, double value);

    // nullptr on success with the value in `result`; otherwise the error text, and `result`
    // is left as it was. An absent or empty text is a success with 0. The returned text
    // stays valid until this evaluator evaluates again or is destroyed.
    const char *Evaluate(const char *text, double &result);
    const char *Evaluate(std::string_view text, double &result);

private:
    struct OperatorEntry {
        uint8_t code;
        UnaryFunction function; // one-argument functions and the sign
        int8_t valueTop; // multi-argument functions: value top when the name was read
    };

    const char *EvaluateScript(double &result);
    const char *EvaluateExpression(double &result);
    const char *CheckBrackets() const;
    const char *HandleOperator(uint8_t code, bool &done);
    const char *HandleName(std::string_view name);
    const char *PushOperator(OperatorEntry entry);
    const char *PushValue(double value);
    const char *ReduceUntilOpen();
    const char *Reduce();
    const char *UnknownName(std::string_view upperName);

    const FormulaTables &tables_;
    FormulaVariables variables_;
    FormulaVariables scriptVariables_;
    std::array<OperatorEntry, kStackDepth> operators_ {};
    std::array<double, kStackDepth> values_ {};
    int operatorTop_ = -1;
    int valueTop_ = -1;
    int countdown_ = 0;
    FormulaTokenizer tokenizer_;
    bool script_ = false;
    std::string unknownText_;
};

} // namespace camvoy::controls
