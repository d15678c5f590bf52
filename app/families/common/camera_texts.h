// Reading the texts an ASCII camera answers: the lines of a state answer and the version
// words of "!=8".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace camvoy::families {

// The lines of an answer, split at every CR or LF; empty lines are dropped.
std::vector<std::string_view> SplitAnswerLines(std::string_view answer);

// A camera's 8-bit text as UTF-16: read as UTF-8 when it is valid UTF-8, otherwise byte by
// byte (Latin-1), so no answer is ever lost to its encoding.
std::u16string WidenCameraText(std::string_view text);

// The version words of an "!=8" answer ("04100110-0C200220"), each as " #i M:m.pp" from its
// bit fields (i bits 4-7, M bits 8-19, m bits 20-25, p bits 26-31), or " #i : n.a." when M
// is all ones. The list ends at a word 0 or a field that is no hexadecimal number; empty
// when the answer starts that way.
std::string FormatVersionWords(std::string_view answer);

} // namespace camvoy::families
