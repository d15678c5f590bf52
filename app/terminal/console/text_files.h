// The terminal's own text files (history, imported command lists, exported console text):
// 8-bit text, read whole and written whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::terminal {

// The file's text in UTF-8: kept as it is when it is valid UTF-8, otherwise read byte by
// byte as Latin-1, so a file written by an older 8-bit program loses nothing. 0 or the
// system error number.
uint32_t ReadEightBitFile(const std::string &path, std::string &text);

// Replaces the file with the text in one step: a reader sees the old file or the new one,
// never a part. 0 or the system error number.
uint32_t WriteTextFile(const std::string &path, std::string_view text);

// Splits a text at carriage returns and line feeds; `rest` gets the last piece that has no
// line end. Empty pieces are dropped.
template<typename Visit> void ForEachLine(std::string_view text, Visit visit, std::string &rest)
{
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        if (i > begin)
            visit(text.substr(begin, i - begin));
        begin = i + 1;
    }
    rest.assign(text.substr(begin));
}

} // namespace camvoy::terminal
