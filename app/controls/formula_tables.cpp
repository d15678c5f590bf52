/*
 * Builds the formula language's lookup tables once per process: a 256-entry character class table,
 * an operator table indexed by operator code that holds each operator's text and level, and a
 * fixed list of built-in functions and constants. Instance() constructs the single object on its
 * first call. Callers then read character classes through ClassOf, operators through MatchOperator
 * and names through FindBuiltin. A relaxed atomic counter records each construction so that
 * BuildCount can report it.
 */
#include "controls/formula_tables.h"

#include <atomic>
#include <cmath>

namespace camvoy::controls {
namespace {

// Incremented by each constructor run. Relaxed ordering is enough because no other data is
// published through this counter.
std::atomic<int> buildCount {0};

// The fractional part keeps the sign of x: Frac(-2.75) is -2.75 - (-2) = -0.75.
double Frac(double x)
{
    return x - std::trunc(x);
}
// NaN fails both comparisons, so it maps to 0.0 like zero does.
double Sgn(double x)
{
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}
double Neg(double x)
{
    return -x;
}
double Atan(double x)
{
    return std::atan(x);
}
double Cos(double x)
{
    return std::cos(x);
}
double Sin(double x)
{
    return std::sin(x);
}
double Tan(double x)
{
    return std::tan(x);
}
double Abs(double x)
{
    return std::fabs(x);
}
double Exp(double x)
{
    return std::exp(x);
}
double Ln(double x)
{
    return std::log(x);
}
double Lg(double x)
{
    return std::log10(x);
}
double Sqrt(double x)
{
    return std::sqrt(x);
}
double Trunc(double x)
{
    return std::trunc(x);
}
double Floor(double x)
{
    return std::floor(x);
}
double Ceil(double x)
{
    return std::ceil(x);
}
double Asin(double x)
{
    return std::asin(x);
}
double Acos(double x)
{
    return std::acos(x);
}

// In lookup order.
constexpr Builtin kBuiltins[] = {
    {"ATAN", BuiltinKind::Function, Atan, 0},
    {"COS", BuiltinKind::Function, Cos, 0},
    {"SIN", BuiltinKind::Function, Sin, 0},
    {"TAN", BuiltinKind::Function, Tan, 0},
    {"ABS", BuiltinKind::Function, Abs, 0},
    {"EXP", BuiltinKind::Function, Exp, 0},
    {"LN", BuiltinKind::Function, Ln, 0},
    {"LG", BuiltinKind::Function, Lg, 0},
    {"SQRT", BuiltinKind::Function, Sqrt, 0},
    {"FRAC", BuiltinKind::Function, Frac, 0},
    {"TRUNC", BuiltinKind::Function, Trunc, 0},
    {"FLOOR", BuiltinKind::Function, Floor, 0},
    {"CEIL", BuiltinKind::Function, Ceil, 0},
    {"ROUND", BuiltinKind::MultiFunction, nullptr, 0},
    {"ASIN", BuiltinKind::Function, Asin, 0},
    {"ACOS", BuiltinKind::Function, Acos, 0},
    {"SGN", BuiltinKind::Function, Sgn, 0},
    {"NEG", BuiltinKind::Function, Neg, 0},
    {"E", BuiltinKind::Constant, nullptr, 2.718281828459045},
    {"PI", BuiltinKind::Constant, nullptr, 3.141592653589793},
};

} // namespace

// Bytes not set below keep CharClass::Invalid, the zero value from the array's
// value-initialisation. Any other character therefore makes the tokenizer return an Invalid token.
FormulaTables::FormulaTables()
{
    for (int c = 'A'; c <= 'Z'; ++c)
        classes_[c] = CharClass::Name;
    for (int c = 'a'; c <= 'z'; ++c)
        classes_[c] = CharClass::Name;
    classes_['_'] = CharClass::Name;
    for (int c = '0'; c <= '9'; ++c)
        classes_[c] = CharClass::Digit;
    // The string_view stops before the literal's terminating NUL, so byte 0 is not marked here.
    // The cast to unsigned char keeps bytes above 127 from indexing with a negative value.
    for (char c : std::string_view(" \t\r\n"))
        classes_[static_cast<unsigned char>(c)] = CharClass::Blank;
    for (char c : std::string_view("+-/*^~()<>%$,?:=&|;"))
        classes_[static_cast<unsigned char>(c)] = CharClass::Operator;
    // Byte 0 marks the end of text. The tokenizer's At() returns it past the end of its copy.
    classes_[0] = CharClass::End;

    // Index i is operator code i, so this order must match the OperatorCode enum. The
    // two-character texts come before their one-character prefixes ("<<" before "<", "**" before
    // "*"), so the first prefix match is the longest. The last two empty entries are the function
    // codes, which MatchOperator never scans.
    constexpr OperatorInfo kOperators[kOperatorCount] = {
        {"<<", 5},
        {">>", 5},
        {"**", 5},
        {"<>", 2},
        {">=", 2},
        {"<=", 2},
        {"&&", 2},
        {"||", 2},
        {"/*", 0},
        {":=", 255},
        {"(", 0},
        {"+", 3},
        {"-", 3},
        {"*", 4},
        {"/", 4},
        {"%", 4},
        {"$", 4},
        {"^", 5},
        {"~", 5},
        {"&", 5},
        {"|", 5},
        {"=", 2},
        {">", 2},
        {"<", 2},
        {"?", 1},
        {":", 2},
        {")", 0},
        {",", 2},
        {";", 255},
        {"", 6},
        {"", 6},
    };
    for (size_t i = 0; i < kOperatorCount; ++i)
        operators_[i] = kOperators[i];
    // Counted only after both tables are filled.
    buildCount.fetch_add(1, std::memory_order_relaxed);
}

const FormulaTables &FormulaTables::Instance()
{
    // A function-local static is initialised exactly once, even when threads race here.
    static const FormulaTables tables;
    return tables;
}

int FormulaTables::BuildCount()
{
    return buildCount.load(std::memory_order_relaxed);
}

// Scans codes from 0 up to, but not including, kOpFunction, and takes the first whose text
// prefixes `text`. For example, "<=5" hits "<=" (code 5, length 2) before "<" at code 23 is
// reached. Empty text matches nothing, because every scanned entry is non-empty.
bool FormulaTables::MatchOperator(std::string_view text, uint8_t &code, size_t &length) const
{
    // Table order puts every two-character operator before the one-character ones.
    for (uint8_t i = 0; i < kOpFunction; ++i) {
        std::string_view op = operators_[i].text;
        if (text.starts_with(op)) {
            code = i;
            length = op.size();
            return true;
        }
    }
    return false;
}

// Linear search in which the first exact match wins. The caller must upper-case the name first,
// since "pi" does not match "PI". The returned pointer points into the static table, so it stays
// valid for the whole process.
const Builtin *FormulaTables::FindBuiltin(std::string_view upperName) const
{
    for (const Builtin &builtin : kBuiltins) {
        if (builtin.name == upperName)
            return &builtin;
    }
    return nullptr;
}

} // namespace camvoy::controls
