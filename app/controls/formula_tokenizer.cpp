#include "controls/formula_tokenizer.h"

#include "camvoy/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace camvoy::controls {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// from_chars reports a decimal number beyond the double range without a value; it is an
// infinity when its decimal exponent is positive and zero otherwise, as strtod would give.
double OutOfRangeValue(std::string_view number)
{
    long exponent = 0;
    size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 100000L);
        if (negative)
            exponent = -exponent;
    }
    // When there is no exponent, e is npos and this takes the whole text.
    std::string_view mantissa = number.substr(0, e);
    size_t point = mantissa.find('.');
    size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
    size_t first = mantissa.find_first_not_of("0.");
    // magnitude is the place of the first non-zero digit relative to the point: positive before
    // it, negative after it, and a large negative value when all digits are zero. For
    // "0.0001e-400": integerDigits 1, first 5, magnitude -4, plus exponent -400 gives 0.0. For
    // "1e400": 1 + 400 > 0 gives infinity.
    long magnitude = first == std::string_view::npos
        ? -100000L
        : (first < integerDigits ? static_cast<long>(integerDigits - first)
                                 : -static_cast<long>(first - integerDigits));
    return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

} // namespace

void FormulaTokenizer::Reset(std::string_view text, size_t start)
{
    // Text after the first NUL is dropped, so a NUL inside the view ends the formula. A start
    // beyond the end is clamped, which makes the first Next() return End.
    text_.assign(text.substr(0, text.find('\0')));
    position_ = std::min(start, text_.size());
    tokenStart_ = position_;
    tokenLength_ = 0;
    number_ = 0;
    operator_ = 0;
}

TokenKind FormulaTokenizer::Next()
{
    for (;;) {
        // At() returns '\0', whose class is End, once past the text, so these scans stop at the
        // end without their own bounds checks.
        while (tables_.ClassOf(At(position_)) == CharClass::Blank)
            ++position_;
        tokenStart_ = position_;
        tokenLength_ = 0;
        switch (tables_.ClassOf(At(position_))) {
        case CharClass::Name: {
            size_t end = position_ + 1;
            // Digits may follow the first character, so "x2" is one name, while "2x" is the number
            // 2 followed by the name "x".
            while (tables_.ClassOf(At(end)) == CharClass::Name
                || tables_.ClassOf(At(end)) == CharClass::Digit)
                ++end;
            tokenLength_ = end - position_;
            position_ = end;
            return TokenKind::Name;
        }
        case CharClass::Digit:
            return ReadNumber();
        case CharClass::Operator: {
            TokenKind kind = ReadOperator();
            if (kind == TokenKind::Operator && operator_ == kOpComment) {
                size_t close = text_.find("*/", position_);
                if (close == std::string::npos)
                    return TokenKind::Invalid;
                position_ = close + 2;
                continue;
            }
            return kind;
        }
        case CharClass::End:
            return TokenKind::End;
        default:
            return TokenKind::Invalid;
        }
    }
}

TokenKind FormulaTokenizer::ReadNumber()
{
    size_t start = position_;
    // Only a lowercase "0x" starts a hex number. "0X1" reads as the number 0 followed by the name
    // "X1".
    if (At(start) == '0' && At(start + 1) == 'x') {
        // A signed 32-bit whole number; longer values saturate instead of wrapping.
        size_t end = start + 2;
        int64_t value = 0;
        for (int digit; (digit = support::HexDigit(At(end))) >= 0; ++end)
            value = std::min<int64_t>(value * 16 + digit, 0x80000000LL);
        // "0x" with no hex digit after it is Invalid.
        if (end == start + 2)
            return TokenKind::Invalid;
        number_ = static_cast<double>(std::min<int64_t>(value, 0x7fffffffLL));
        tokenLength_ = end - start;
        position_ = end;
        return TokenKind::Number;
    }
    size_t end = start;
    while (IsDigit(At(end)))
        ++end;
    if (At(end) == '.') {
        ++end;
        while (IsDigit(At(end)))
            ++end;
    }
    // An 'e' with no digits after it is left out of the number: "2e" reads as 2 followed by the
    // name "e".
    if (At(end) == 'e' || At(end) == 'E') {
        size_t exponent = end + 1;
        if (At(exponent) == '+' || At(exponent) == '-')
            ++exponent;
        if (IsDigit(At(exponent))) {
            end = exponent;
            while (IsDigit(At(end)))
                ++end;
        }
    }
    std::string_view number = std::string_view(text_).substr(start, end - start);
    // from_chars is locale-independent: the decimal separator stays "." whatever the
    // program's locale.
    auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), number_);
    // An out-of-range result leaves number_ without a usable value, so OutOfRangeValue supplies
    // infinity or zero instead. Any other error, or unread characters left in the scanned span,
    // makes the token Invalid.
    if (error == std::errc::result_out_of_range)
        number_ = OutOfRangeValue(number);
    else if (error != std::errc() || ptr != number.data() + number.size())
        return TokenKind::Invalid;
    tokenLength_ = end - start;
    position_ = end;
    return TokenKind::Number;
}

TokenKind FormulaTokenizer::ReadOperator()
{
    size_t length = 0;
    // MatchOperator sees everything from position_ onward, so the longest operator there wins.
    if (!tables_.MatchOperator(std::string_view(text_).substr(position_), operator_, length))
        return TokenKind::Invalid;
    tokenLength_ = length;
    position_ += length;
    return TokenKind::Operator;
}

} // namespace camvoy::controls
