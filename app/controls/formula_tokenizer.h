// Splits a formula into names, numbers and operators. It keeps its own copy of the text, so
// the caller's buffer need not outlive the evaluation.
#pragma once

#include "controls/formula_tables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::controls {

enum class TokenKind : uint8_t { Name, Number, Operator, End, Invalid };

class FormulaTokenizer {
public:
    // Takes a copy of the text up to its first NUL character and starts at `start`.
    void Reset(std::string_view text, size_t start = 0);

    TokenKind Next();

    // The current token: its text (a name as written), number value or operator code.
    std::string_view TokenText() const
    {
        return std::string_view(text_).substr(tokenStart_, tokenLength_);
    }
    double Number() const { return number_; }
    uint8_t Operator() const { return operator_; }

    size_t Position() const { return position_; }
    std::string_view Remaining() const { return std::string_view(text_).substr(position_); }

private:
    TokenKind ReadNumber();
    TokenKind ReadOperator();
    char At(size_t index) const { return index < text_.size() ? text_[index] : '\0'; }

    const FormulaTables &tables_ = FormulaTables::Instance();
    std::string text_;
    size_t position_ = 0;
    size_t tokenStart_ = 0;
    size_t tokenLength_ = 0;
    double number_ = 0;
    uint8_t operator_ = 0;
};

} // namespace camvoy::controls
