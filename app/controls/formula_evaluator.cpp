/*
 * Evaluates a formula text with operator precedence over two fixed stacks of 64 entries. Numbers
 * and variable values go on the value stack; operators, brackets and function calls go on the
 * operator stack. Reduce applies the top operator to the top values through the functions of
 * formula_operations.h. A text starting with "#!" and a blank is a script: assignment statements
 * ending in ";" fill scriptVariables_ until RETURN gives the result. The tokenizer, both stacks,
 * countdown_ and the unknown-name text are members shared by every method, so the first error text
 * returned ends the evaluation.
 */
#include "controls/formula_evaluator.h"

#include "controls/formula_errors.h"
#include "controls/formula_operations.h"

#include <algorithm>
#include <bit>
#include <span>

namespace camvoy::controls {
namespace {

// Compared by bit pattern rather than with ==, so only this exact pattern marks a variable as
// undefined.
constexpr uint64_t kUndefinedBits = 0xFFEE093D05FA254Cull;

// The unknown-name text was defined for a 256-byte buffer; longer names are cut and marked.
constexpr size_t kMaxShownName = 224;

bool IsUndefined(double value)
{
    return std::bit_cast<uint64_t>(value) == kUndefinedBits;
}

// Only ASCII a to z are changed, so name matching does not depend on the locale.
std::string ToUpper(std::string_view name)
{
    std::string upper(name);
    for (char &c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Used as the function of a sign entry, so a leading minus reduces like any one-argument function.
double Negate(double x)
{
    return -x;
}

} // namespace

// Built from the same bits IsUndefined tests, so passing it to AddVariable makes reading that name
// fail.
const double CFormulaEvaluator::kUndefinedValue = std::bit_cast<double>(kUndefinedBits);

CFormulaEvaluator::CFormulaEvaluator()
    : tables_(FormulaTables::Instance())
{
}

void CFormulaEvaluator::AddVariable(std::string_view name, double value)
{
    variables_.Add(name, value);
}

const char *CFormulaEvaluator::Evaluate(const char *text, double &result)
{
    return Evaluate(text ? std::string_view(text) : std::string_view(), result);
}

const char *CFormulaEvaluator::Evaluate(std::string_view text, double &result)
{
    // Anything after an embedded NUL is ignored.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) {
        result = 0;
        return nullptr;
    }
    // "#!" counts only when followed by a blank; otherwise the text is an ordinary expression, and
    // only scripts have the tokenizer start past those three characters.
    script_ = text.size() >= 3 && text[0] == '#' && text[1] == '!'
        && tables_.ClassOf(text[2]) == CharClass::Blank;
    tokenizer_.Reset(text, script_ ? 3 : 0);
    double value = 0;
    const char *error = script_ ? EvaluateScript(value) : EvaluateExpression(value);
    // The work goes through a local, so values written by a script's assignments never reach the
    // caller when a later statement fails.
    if (!error)
        result = value;
    return error;
}

const char *CFormulaEvaluator::EvaluateScript(double &result)
{
    // Clearing before and after keeps one evaluation's assignments from being read by the next.
    scriptVariables_.Clear();
    bool expectName = true;
    std::string pendingName;
    const char *error = nullptr;
    for (;;) {
        // The loop alternates between expecting a name and expecting an assignment; reaching the
        // end while a statement is expected fails, so a script must end with RETURN.
        TokenKind kind = tokenizer_.Next();
        if (kind == TokenKind::End) {
            error = kErrUnexpectedEndOfScript;
        } else if (kind == TokenKind::Name) {
            if (!expectName) {
                error = kErrNameOrReturnExpected;
            } else {
                pendingName = ToUpper(tokenizer_.TokenText());
                // Tested after upper-casing, so any case works; text after the ";" that ends
                // RETURN's expression is never read.
                if (pendingName == "RETURN") {
                    error = EvaluateExpression(result);
                    break;
                }
                expectName = false;
                continue;
            }
        } else if (kind == TokenKind::Operator) {
            if (expectName || tokenizer_.Operator() != kOpAssign) {
                error = kErrAssignmentExpected;
            } else {
                // The expression stops at the statement's ";", so the next token starts the next
                // statement; setting A to 2 and then RETURN A * 3 gives 6.
                error = EvaluateExpression(result);
                if (!error) {
                    scriptVariables_.Set(pendingName, result);
                    expectName = true;
                    continue;
                }
            }
        } else {
            error = kErrSyntax;
        }
        break;
    }
    scriptVariables_.Clear();
    return error;
}

// Counts raw characters from the tokenizer's position, so a script checks only the current
// statement up to its ";". A ")" before its "(" fails at once, as in "(1))(", and a leftover "("
// fails at the end.
const char *CFormulaEvaluator::CheckBrackets() const
{
    int depth = 0;
    for (char c : tokenizer_.Remaining()) {
        if (script_ && c == ';')
            break;
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return kErrBracketsNotMatch;
    }
    return depth == 0 ? nullptr : kErrBracketsNotMatch;
}

const char *CFormulaEvaluator::EvaluateExpression(double &result)
{
    if (const char *error = CheckBrackets())
        return error;
    operatorTop_ = -1;
    valueTop_ = -1;
    // The bottom "(" stands for the whole expression; the final ReduceUntilOpen stops at it, and a
    // ")" that would close it is refused.
    PushOperator({kOpOpen, nullptr, -1});
    // countdown_ is 2 after the start, "(", ",", "?" and ":", and drops by one per token, so only
    // the first token after them is a sign. In "2-3" the "-" gets 0 and subtracts; in "(-3)" it
    // gets 1 and negates.
    countdown_ = 2;
    for (bool done = false; !done;) {
        TokenKind kind = tokenizer_.Next();
        // Saturates so that long formulas cannot wrap the counter back into sign territory.
        countdown_ = std::max(countdown_ - 1, -1);
        const char *error = nullptr;
        switch (kind) {
        case TokenKind::Number:
            error = PushValue(tokenizer_.Number());
            break;
        case TokenKind::Name:
            error = HandleName(tokenizer_.TokenText());
            break;
        case TokenKind::Operator:
            error = HandleOperator(tokenizer_.Operator(), done);
            break;
        case TokenKind::End:
            done = true;
            break;
        case TokenKind::Invalid:
            error = kErrSyntax;
            break;
        }
        if (error)
            return error;
    }
    // At the end exactly one value and no operator may remain, so "2 3" or an empty expression
    // fail as internal errors.
    if (const char *error = ReduceUntilOpen())
        return error;
    --operatorTop_;
    if (operatorTop_ != -1 || valueTop_ != 0)
        return kErrInternal;
    result = values_[0];
    return nullptr;
}

const char *CFormulaEvaluator::HandleOperator(uint8_t code, bool &done)
{
    switch (code) {
    case kOpOpen:
        countdown_ = 2;
        return PushOperator({kOpOpen, nullptr, -1});
    case kOpClose:
        if (const char *error = ReduceUntilOpen())
            return error;
        // The bottom "(" belongs to the expression, not to this ")". Comments can hide a "("
        // from the tokenizer that the bracket count saw.
        if (operatorTop_ == 0)
            return kErrBracketsNotMatch;
        // Removing the matching "(" leaves any function written before it on the stack, to be
        // reduced later.
        --operatorTop_;
        return nullptr;
    case kOpComma:
        if (const char *error = ReduceUntilOpen())
            return error;
        // Only a multi-argument function directly below the argument's "(" accepts a comma; the
        // finished argument stays on the value stack for Reduce to count.
        if (operatorTop_ < 1 || operators_[operatorTop_ - 1].code != kOpMultiFunction)
            return kErrSyntax;
        countdown_ = 2;
        operators_[operatorTop_] = {kOpOpen, nullptr, -1}; // the next argument's "("
        return nullptr;
    case kOpSemicolon:
        if (!script_)
            return kErrSyntax;
        // The ";" is consumed here, so the caller's next token begins the next statement.
        done = true;
        return nullptr;
    case kOpPlus:
        if (countdown_ >= 1)
            return nullptr; // a sign
        break;
    case kOpMinus:
        // A sign minus becomes a one-argument Negate entry.
        if (countdown_ >= 1)
            return PushOperator({kOpFunction, Negate, -1});
        break;
    case kOpQuestion:
    case kOpColon:
        // After "?" or ":" the next token may be a sign; both then take the precedence path below.
        countdown_ = 2;
        break;
    default:
        break;
    }
    // Entries whose level is not lower than the incoming one are reduced first, so equal levels
    // group left: 8 minus 3 minus 2 reduces 8-3 to 5 first, giving 3.
    uint8_t level = tables_.Operator(code).level;
    while (operatorTop_ >= 0 && level <= tables_.Operator(operators_[operatorTop_].code).level) {
        if (const char *error = Reduce())
            return error;
    }
    return PushOperator({code, nullptr, -1});
}

const char *CFormulaEvaluator::HandleName(std::string_view name)
{
    std::string upper = ToUpper(name);
    // Built-ins are looked up before variables, so a variable cannot hide a built-in of the same
    // name.
    if (const Builtin *builtin = tables_.FindBuiltin(upper)) {
        switch (builtin->kind) {
        case BuiltinKind::Constant:
            return PushValue(builtin->constant);
        case BuiltinKind::MultiFunction:
            // The value top recorded here lets Reduce count the arguments pushed after the name.
            return PushOperator({kOpMultiFunction, nullptr, static_cast<int8_t>(valueTop_)});
        case BuiltinKind::Function:
            return PushOperator({kOpFunction, builtin->function, -1});
        }
    }
    // Variables from AddVariable win over script assignments of the same name; script variables
    // are only consulted while a script runs.
    const double *value = variables_.Find(upper);
    if (!value && script_)
        value = scriptVariables_.Find(upper);
    if (!value)
        return UnknownName(upper);
    if (IsUndefined(*value))
        return kErrInternal;
    return PushValue(*value);
}

const char *CFormulaEvaluator::UnknownName(std::string_view upperName)
{
    unknownText_ = "# ";
    // The text is kept in a member so the returned pointer outlives this call; a longer name keeps
    // 221 characters plus "...", so the longest text is 2 + 224 + 29 = 255 characters plus the
    // terminator.
    if (upperName.size() > kMaxShownName) {
        unknownText_.append(upperName.substr(0, kMaxShownName - 3));
        unknownText_.append("...");
    } else {
        unknownText_.append(upperName);
    }
    unknownText_.append(" - Unknown function/variable!");
    return unknownText_.c_str();
}

const char *CFormulaEvaluator::PushOperator(OperatorEntry entry)
{
    // A formula deeper than the stacks ends in an orderly failure.
    if (operatorTop_ + 1 >= kStackDepth)
        return kErrInternal;
    operators_[++operatorTop_] = entry;
    return nullptr;
}

const char *CFormulaEvaluator::PushValue(double value)
{
    // Indices 0 to 63 hold values; the 65th push fails.
    if (valueTop_ + 1 >= kStackDepth)
        return kErrInternal;
    values_[++valueTop_] = value;
    return nullptr;
}

const char *CFormulaEvaluator::ReduceUntilOpen()
{
    // The "(" found stays for the caller to drop or reuse; running out of operators means a ")" or
    // "," without its "(".
    while (operatorTop_ >= 0 && operators_[operatorTop_].code != kOpOpen) {
        if (const char *error = Reduce())
            return error;
    }
    return operatorTop_ >= 0 ? nullptr : kErrBracketsNotMatch;
}

const char *CFormulaEvaluator::Reduce()
{
    // available is taken before the switch, so each case checks its operand count before touching
    // values_.
    OperatorEntry entry = operators_[operatorTop_--];
    int available = valueTop_ + 1;
    double value = 0;
    const char *error = nullptr;
    switch (entry.code) {
    case kOpQuestion:
        return nullptr; // its ":" does the work
    case kOpMultiFunction: {
        // A call with 1.25 and 1 has two values above the recorded top, so count is 2 and both are
        // passed on.
        int count = valueTop_ - entry.valueTop;
        if (count < 0)
            count = 0; // its values were taken by operators written before it
        std::span<const double> arguments(
            values_.data() + valueTop_ + 1 - count, static_cast<size_t>(count));
        error = ApplyRound(arguments, value);
        valueTop_ -= count;
        break;
    }
    case kOpFunction:
    case kOpBitNot:
        if (available < 1)
            return kErrExtraOperation;
        if (entry.code == kOpFunction)
            value = entry.function(values_[valueTop_]);
        else
            error = ApplyBitNot(values_[valueTop_], value);
        --valueTop_;
        break;
    case kOpColon:
        if (available < 2)
            return kErrExtraOperation;
        // A ":" must find its "?" directly below; the three values are condition, value if true
        // and value if false, so 1, 5, 7 give 5 and 0, 5, 7 give 7.
        if (operatorTop_ < 0 || operators_[operatorTop_].code != kOpQuestion)
            return kErrLogicalExpression;
        --operatorTop_;
        if (available < 3)
            return kErrExtraOperation;
        value = values_[valueTop_ - 2] != 0 ? values_[valueTop_ - 1] : values_[valueTop_];
        valueTop_ -= 3;
        break;
    default:
        if (available < 2)
            return kErrExtraOperation;
        // The left operand is the lower value, which matters for subtraction, division and shifts.
        error = ApplyBinary(entry.code, values_[valueTop_ - 1], values_[valueTop_], value);
        valueTop_ -= 2;
        break;
    }
    if (error)
        return error;
    // Operands were popped first on every path here, so this push cannot exceed the stack.
    return PushValue(value);
}

} // namespace camvoy::controls
