/*
 * Table-driven tests of CFormulaEvaluator. Each Case pairs a formula with either the value it must
 * yield or its exact error text, and one parameterised test runs every table against a fresh
 * evaluator that knows CTRL as 5 and X as 3. The tables pin down precedence, signs, the "$"
 * division, hexadecimal and 32-bit whole-number operators, names, ROUND, brackets and comments,
 * conditionals and "#!" scripts. Plain tests then cover null text, the undefined marker, variable
 * lookup, reuse after failure, per-evaluator error text, long names, nesting depth and building
 * the tables once across threads.
 */
#include "controls/formula_evaluator.h"
#include "controls/formula_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace camvoy::controls {
namespace {

// One row of a table; a null `error` means the formula must succeed.
struct Case {
    const char *formula;
    double value; // expected value when `error` is null
    const char *error; // expected error text
};

// Lets gtest print a failing row as its quoted formula.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.formula << '"';
}

class FormulaCase : public testing::TestWithParam<Case> { };

TEST_P(FormulaCase, EvaluatesAsDefined)
{
    const Case &c = GetParam();
    CFormulaEvaluator evaluator;
    evaluator.AddVariable("CTRL", 5);
    evaluator.AddVariable("X", 3);
    // An unlikely sentinel, so the error branch can prove that a failing Evaluate never writes the
    // result.
    double result = -12345;
    const char *error = evaluator.Evaluate(c.formula, result);
    if (c.error) {
        ASSERT_NE(error, nullptr) << "value " << result;
        EXPECT_STREQ(error, c.error);
        EXPECT_EQ(result, -12345) << "a failure leaves the result alone";
    } else {
        ASSERT_EQ(error, nullptr) << error;
        // Infinity is compared exactly because EXPECT_NEAR with an infinite tolerance would
        // compute inf minus inf, a NaN, and fail.
        if (std::isinf(c.value)) {
            EXPECT_EQ(result, c.value);
        } else {
            // The tolerance is relative, 1e-12 of the expected value, but never below 1e-12
            // absolute, so both 0 and 1500 are checked tightly.
            EXPECT_NEAR(result, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        }
    }
}

// Marks a row that must succeed.
constexpr const char *kOk = nullptr;

// Empty text reads as 0, yet text of only blanks fails. A number needs a digit before its point,
// and an exponent too large for a double gives infinity rather than an error.
const Case kBasics[] = {
    Case {"", 0, kOk},
    Case {"   ", 0, "#Internal error!"},
    Case {"\t\r\n", 0, "#Internal error!"},
    Case {"1 2", 0, "#Internal error!"},
    Case {"42", 42, kOk},
    Case {"1.5e3", 1500, kOk},
    Case {"2.", 2, kOk},
    Case {"1e", 0, "#Internal error!"}, // "1" then the constant E
    Case {".5", 0, "#Syntax error!"},
    Case {"1e999", INFINITY, kOk},
    Case {"1 # 2", 0, "#Syntax error!"},
    Case {"1 + \xc3\xa9", 0, "#Syntax error!"},
};
INSTANTIATE_TEST_SUITE_P(Basics, FormulaCase, testing::ValuesIn(kBasics));

// Left-to-right grouping shows in the numbers: "2 ** 3 ** 2" is 8 squared, 64, and "1 + 2 & 3" is
// 3 & 3. A prefix function takes only the next operand, so "SQRT 16 * 2" is 4 * 2. "%" keeps the
// sign of the dividend, so -7 % 3 gives -1.
const Case kPrecedence[] = {
    Case {"1 + 2 * 3", 7, kOk},
    Case {"2 ** 3 ** 2", 64, kOk},
    Case {"1 + 2 & 3", 3, kOk},
    Case {"2 * 3 << 1", 12, kOk}, // shifts bind above "*"
    Case {"10 - 4 - 3", 3, kOk},
    Case {"12 / 3 / 2", 2, kOk},
    Case {"X > 1 && X < 5", 1, kOk}, // ((X > 1) && X) < 5
    Case {"X > 1 && X < 2", 1, kOk}, // not (X > 1) && (X < 2)
    Case {"1 = 1 = 1", 1, kOk},
    Case {"3 <> 3", 0, kOk},
    Case {"3 >= 3", 1, kOk},
    Case {"2 <= 1", 0, kOk},
    Case {"0 || 2", 1, kOk},
    Case {"7 % 3", 1, kOk},
    Case {"-7 % 3", -1, kOk},
    Case {"SIN X + 1", std::sin(3.0) + 1, kOk},
    Case {"SQRT 16 * 2", 8, kOk},
    Case {"2 * SQRT 16", 8, kOk},
    Case {"ABS(2 - 5) * 2", 6, kOk},
};
INSTANTIATE_TEST_SUITE_P(Precedence, FormulaCase, testing::ValuesIn(kPrecedence));

// A sign is accepted only at the start of an operand, so "2*-3" and "--3" fail while "2*(-3)"
// works. The sign belongs to the literal, which makes "-2 ** 2" equal 4.
const Case kSigns[] = {
    Case {"-3", -3, kOk},
    Case {"+3", 3, kOk},
    Case {"2*-3", 0, "#Extra operation!"},
    Case {"2*(-3)", -6, kOk},
    Case {"-2 ** 2", 4, kOk},
    Case {"--3", 0, "#Extra operation!"},
    Case {"-(2 + 3)", -5, kOk},
    Case {"1 ? -2 : +3", -2, kOk},
    Case {"0 ? -2 : -3", -3, kOk},
    Case {"ROUND(1.26, -0)", 1, kOk},
    Case {"-SIN 0", 0, kOk},
    Case {"1 -", 0, "#Extra operation!"},
    Case {"*2", 0, "#Extra operation!"},
};
INSTANTIATE_TEST_SUITE_P(Signs, FormulaCase, testing::ValuesIn(kSigns));

// "$" divides rounding up, so 10 $ 3 gives 4. A zero divisor is accepted only when the dividend is
// 0 or negative, and 1 over 0 fails with both division operators.
const Case kCeilDivide[] = {
    Case {"10 $ 3", 4, kOk},
    Case {"9 $ 3", 3, kOk},
    Case {"0 $ 0", 0, kOk},
    Case {"-5 $ 0", 0, kOk},
    Case {"1 $ 0", 0, "#Infinity somewhere!"},
    Case {"1 / 0", 0, "#Infinity somewhere!"},
    Case {"1 / 4", 0.25, kOk},
};
INSTANTIATE_TEST_SUITE_P(CeilDivide, FormulaCase, testing::ValuesIn(kCeilDivide));

// Hexadecimal needs a lower-case "0x" and at least one digit. Values past 2147483647 stop at that
// value instead of wrapping.
const Case kHexadecimal[] = {
    Case {"0x10 + 1", 17, kOk},
    Case {"0xff", 255, kOk},
    Case {"0xFFFFFFFF", 2147483647, kOk},
    Case {"0x123456789abcdef0123", 2147483647, kOk},
    Case {"0X10", 0, "# X10 - Unknown function/variable!"},
    Case {"0x", 0, "#Syntax error!"},
    Case {"0xg", 0, "#Syntax error!"},
};
INSTANTIATE_TEST_SUITE_P(Hexadecimal, FormulaCase, testing::ValuesIn(kHexadecimal));

// Bitwise operators work on 32-bit signed integers after truncation toward zero: "1 << 33" gives 2
// and "1 << 31" gives -2147483648. An operand outside the int range, or the NaN from SQRT(-1),
// fails with the too-big error.
const Case kWholeNumbers[] = {
    Case {"~0", -1, kOk},
    Case {"~-1", 0, "#Extra operation!"}, // no sign after "~"
    Case {"~(-1)", 0, kOk},
    Case {"2 * ~1", -4, kOk},
    Case {"1 << 33", 2, kOk},
    Case {"1 << 31", -2147483648.0, kOk},
    Case {"-8 >> 1", -4, kOk},
    Case {"6 ^ 3", 5, kOk},
    Case {"6 | 3", 7, kOk},
    Case {"6.9 & 3.9", 2, kOk}, // operands truncated toward zero
    Case {"3000000000 & 1", 0, "#Value too big for operation!"},
    Case {"2147483647 & 1", 1, kOk},
    Case {"-2147483648 | 0", -2147483648.0, kOk},
    Case {"~2147483648", 0, "#Value too big for operation!"},
    Case {"SQRT(-1) & 1", 0, "#Value too big for operation!"},
    Case {"~", 0, "#Extra operation!"},
};
INSTANTIATE_TEST_SUITE_P(WholeNumbers, FormulaCase, testing::ValuesIn(kWholeNumbers));

// Names match regardless of case and are reported upper-cased. In the sgn row, -1 + 0 * 10 + -2
// gives -3, and "lg 1000 + ln e" is 3 + 1.
const Case kNames[] = {
    Case {"sin(0)", 0, kOk},
    Case {"Pi", 3.141592653589793, kOk},
    Case {"e", 2.718281828459045, kOk},
    Case {"ctrl * 2", 10, kOk},
    Case {"CTRL * 2", 10, kOk},
    Case {"foo + 1", 0, "# FOO - Unknown function/variable!"},
    Case {"frac(-2.75)", -0.75, kOk},
    Case {"trunc(-2.75)", -2, kOk},
    Case {"floor(-2.5) + ceil(2.1)", 0, kOk},
    Case {"sgn(-4) + sgn(0) * 10 + neg 2", -3, kOk},
    Case {"lg 1000 + ln e", 4, kOk},
    Case {"SQRT -1", 0, "#Extra operation!"},
};
INSTANTIATE_TEST_SUITE_P(Names, FormulaCase, testing::ValuesIn(kNames));

// ROUND takes one or two arguments and rounds halves away from zero. The second argument counts
// decimal places, and negative ones round to tens or hundreds. An enormous count overflows to
// infinity or collapses to 0. Commas are valid only inside ROUND's argument list.
const Case kRound[] = {
    Case {"ROUND(2.5)", 3, kOk},
    Case {"ROUND(-2.5)", -3, kOk},
    Case {"ROUND(1.2345, 2)", 1.23, kOk},
    Case {"ROUND(1234, -2)", 1200, kOk},
    Case {"round 2.4", 2, kOk},
    Case {"ROUND(2.5) * 2", 6, kOk},
    Case {"ROUND(1, 2, 3)", 0, "#Invalid parameters count for function call!"},
    Case {"ROUND()", 0, "#Invalid parameters count for function call!"},
    Case {"ROUND(1.5, 1e300)", INFINITY, kOk}, // 1.5 * 10^n overflows
    Case {"ROUND(1.5, -1e300)", 0, kOk},
    Case {"SIN(1, 2)", 0, "#Syntax error!"},
    Case {"1, 2", 0, "#Syntax error!"},
    Case {"(1, 2)", 0, "#Syntax error!"},
};
INSTANTIATE_TEST_SUITE_P(Round, FormulaCase, testing::ValuesIn(kRound));

// Brackets inside a comment are still counted when balance is checked, and an unclosed comment is
// a syntax error.
const Case kBracketsAndComments[] = {
    Case {"(1 + 2", 0, "#Brackets not match!"},
    Case {"1 + 2)", 0, "#Brackets not match!"},
    Case {")(", 0, "#Brackets not match!"},
    Case {"/* ( */ 1", 0, "#Brackets not match!"},
    Case {"/* ( */ 1)", 0, "#Brackets not match!"},
    Case {"((1 + 2) * 3)", 9, kOk},
    Case {"1 /* one */ + /* two */ 2", 3, kOk},
    Case {"1 + /* open", 0, "#Syntax error!"},
    Case {"()", 0, "#Internal error!"},
    Case {"1 := 2", 0, "#Internal error!"},
    Case {"1; 2", 0, "#Syntax error!"},
};
INSTANTIATE_TEST_SUITE_P(BracketsAndComments, FormulaCase, testing::ValuesIn(kBracketsAndComments));

// "?" and ":" group left to right, so the third row first picks 0, which then selects 9. A ":"
// without "?" has its own error text.
const Case kConditionals[] = {
    Case {"1 ? 2 : 3", 2, kOk},
    Case {"0 ? 2 : 3", 3, kOk},
    Case {"1 ? 0 : 5 ? 7 : 9", 9, kOk}, // (1 ? 0 : 5) ? 7 : 9
    Case {"X > 2 ? X * 2 : X", 6, kOk},
    Case {"2 : 3", 0, "#Logical expression error!"},
    Case {"1 ? 2", 0, "#Internal error!"},
    Case {"? 1 : 2", 0, "#Extra operation!"},
};
INSTANTIATE_TEST_SUITE_P(Conditionals, FormulaCase, testing::ValuesIn(kConditionals));

// Text starting with "#!" and a blank is a script of NAME := expression statements ended by
// RETURN, whose expression gives the result; any text after it is ignored. Names are upper-cased,
// so "RETURN a" reads A. Assigning to PI or CTRL leaves the value they read unchanged, and a name
// that is never assigned stays unknown.
const Case kScripts[] = {
    Case {"#! A := 2; B := A * 3; RETURN A + B", 8, kOk},
    Case {"#!\nA := 2;\nRETURN a", 2, kOk},
    Case {"#! RETURN 1; garbage here", 1, kOk},
    Case {"#! A := 1; A := A + 1; return A", 2, kOk},
    Case {"#! A := (1; 2); RETURN A", 0, "#Brackets not match!"},
    Case {"#! A := 2;", 0, "#Unexpected end of script!"},
    Case {"#! ", 0, "#Unexpected end of script!"},
    Case {"#! A + 2", 0, "#Assignment expected!"},
    Case {"#! := 2", 0, "#Assignment expected!"},
    Case {"#! A 2", 0, "#Syntax error!"},
    Case {"#! 2", 0, "#Syntax error!"},
    Case {"#! A B", 0, "#Variable name or return expected!"},
    Case {"#! PI := 3; RETURN PI", 3.141592653589793, kOk},
    Case {"#! CTRL := 3; RETURN CTRL", 5, kOk},
    Case {"#! A := Q; RETURN A", 0, "# Q - Unknown function/variable!"},
    Case {"#!A := 1", 0, "#Syntax error!"}, // no blank after "#!": not a script
    Case {"A := 1; RETURN A", 0, "# A - Unknown function/variable!"},
};
INSTANTIATE_TEST_SUITE_P(Scripts, FormulaCase, testing::ValuesIn(kScripts));

// The cast picks the const char* overload. Absent text succeeds with 0, overwriting the previous
// 7.
TEST(FormulaEvaluator, AbsentTextIsZero)
{
    CFormulaEvaluator evaluator;
    double result = 7;
    EXPECT_EQ(evaluator.Evaluate(static_cast<const char *>(nullptr), result), nullptr);
    EXPECT_EQ(result, 0);
}

// A variable holding kUndefinedValue fails on use, both in a formula and in a script assignment.
TEST(FormulaEvaluator, UndefinedMarkerCannotBeRead)
{
    CFormulaEvaluator evaluator;
    evaluator.AddVariable("REG", CFormulaEvaluator::kUndefinedValue);
    double result = 0;
    EXPECT_STREQ(evaluator.Evaluate("REG + 1", result), "#Internal error!");
    EXPECT_STREQ(evaluator.Evaluate("#! A := REG; RETURN 1", result), "#Internal error!");
}

// Formula names are upper-cased before lookup, so "reg" finds REG, and of the two REG entries the
// earlier one answers.
TEST(FormulaEvaluator, VariableNamesMatchExactly)
{
    CFormulaEvaluator evaluator;
    evaluator.AddVariable("reg", 1); // lower case can never be found
    evaluator.AddVariable("REG", 2);
    evaluator.AddVariable("REG", 3); // the first entry of a name wins
    double result = 0;
    ASSERT_EQ(evaluator.Evaluate("reg", result), nullptr);
    EXPECT_EQ(result, 2);
}

// A failed evaluation must not spoil the next one, and a script variable assigned in one call is
// unknown in the next.
TEST(FormulaEvaluator, EvaluatesAgainWithFreshStacks)
{
    CFormulaEvaluator evaluator;
    double result = 0;
    EXPECT_NE(evaluator.Evaluate("1 +", result), nullptr);
    ASSERT_EQ(evaluator.Evaluate("2 * 3", result), nullptr);
    EXPECT_EQ(result, 6);
    // Script variables do not survive their script.
    ASSERT_EQ(evaluator.Evaluate("#! A := 4; RETURN A", result), nullptr);
    EXPECT_STREQ(evaluator.Evaluate("#! RETURN A", result), "# A - Unknown function/variable!");
}

// Both messages are checked only after both calls, so each evaluator must keep its own
// unknown-name text rather than share one buffer that the second call would overwrite.
TEST(FormulaEvaluator, UnknownNameTextBelongsToItsEvaluator)
{
    CFormulaEvaluator first;
    CFormulaEvaluator second;
    double result = 0;
    const char *firstError = first.Evaluate("alpha", result);
    const char *secondError = second.Evaluate("beta", result);
    EXPECT_STREQ(firstError, "# ALPHA - Unknown function/variable!");
    EXPECT_STREQ(secondError, "# BETA - Unknown function/variable!");
}

// The name is cut to 221 letters plus "...", so the message is 2 + 221 + 3 + 29 = 255 characters,
// just under 256.
TEST(FormulaEvaluator, LongUnknownNameIsCut)
{
    CFormulaEvaluator evaluator;
    double result = 0;
    std::string name(300, 'q');
    std::string error = evaluator.Evaluate(name, result);
    EXPECT_EQ(error, "# " + std::string(221, 'Q') + "... - Unknown function/variable!");
    EXPECT_LT(error.size(), 256u);
}

TEST(FormulaEvaluator, DeepFormulasFailInOrder)
{
    CFormulaEvaluator evaluator;
    double result = 0;
    // 62 nested brackets still fit with the bottom entry; far deeper ones must not.
    std::string fits = std::string(62, '(') + "1" + std::string(62, ')');
    ASSERT_EQ(evaluator.Evaluate(fits, result), nullptr);
    EXPECT_EQ(result, 1);
    // 500 open brackets are far past the depth the evaluator allows and must fail with the
    // internal error.
    std::string deep = std::string(500, '(') + "1" + std::string(500, ')');
    EXPECT_STREQ(evaluator.Evaluate(deep, result), "#Internal error!");
    // A second deep shape: 200 levels, each with an addition still pending, must also fail with
    // the internal error.
    std::string values;
    for (int i = 0; i < 200; ++i)
        values += "1 + (";
    values += "1" + std::string(200, ')');
    EXPECT_STREQ(evaluator.Evaluate(values, result), "#Internal error!");
    // 300 leading signs only need to fail; the test does not fix which error they give.
    std::string signs(300, '-');
    EXPECT_NE(evaluator.Evaluate(signs + "1", result), nullptr);
}

// Eight evaluators run at the same time. ROUND(0.4) is 0, so each result is twice its REG, and a
// BuildCount of 1 shows the shared tables were built only once.
TEST(FormulaEvaluator, TablesAreBuiltOnceAcrossThreads)
{
    std::vector<std::thread> threads;
    std::vector<double> results(8, 0);
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            CFormulaEvaluator evaluator;
            evaluator.AddVariable("REG", static_cast<double>(i));
            evaluator.Evaluate("REG * 2 + ROUND(0.4)", results[i]);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], 2.0 * static_cast<double>(i));
    EXPECT_EQ(FormulaTables::BuildCount(), 1);
}

} // namespace
} // namespace camvoy::controls
