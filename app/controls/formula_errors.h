// The fixed error texts of the formula evaluator. Every failure text begins with "#", so a
// caller can tell an error from a shown value by its first character.
#pragma once

namespace camvoy::controls {

inline constexpr const char kErrBracketsNotMatch[] = "#Brackets not match!";
inline constexpr const char kErrSyntax[] = "#Syntax error!";
inline constexpr const char kErrInternal[] = "#Internal error!";
inline constexpr const char kErrExtraOperation[] = "#Extra operation!";
inline constexpr const char kErrInfinity[] = "#Infinity somewhere!";
inline constexpr const char kErrLogicalExpression[] = "#Logical expression error!";
inline constexpr const char kErrUnexpectedEndOfScript[] = "#Unexpected end of script!";
inline constexpr const char kErrNameOrReturnExpected[] = "#Variable name or return expected!";
inline constexpr const char kErrAssignmentExpected[] = "#Assignment expected!";
inline constexpr const char kErrValueTooBig[] = "#Value too big for operation!";
inline constexpr const char kErrParameterCount[] = "#Invalid parameters count for function call!";

} // namespace camvoy::controls
