/*
 * Helpers for every host: the answer ids a message box can return and the one its default button
 * gives, a parser for bar-separated file filter text, and the base Host's synchronous send to the
 * registered main window.
 */
#include "camvoy/ui/host.h"

namespace camvoy::ui {

std::vector<int> MessageBoxAnswers(uint32_t flags)
{
    // Only the buttons field of the flags picks the list, and answers stay in button order so the
    // default-button index below can select one.
    switch (flags & mb::kButtonsMask) {
    case mb::kOkCancel:
        return {1, 2};
    case mb::kAbortRetryIgnore:
        return {3, 4, 5};
    case mb::kYesNoCancel:
        return {6, 7, 2};
    case mb::kYesNo:
        return {6, 7};
    case mb::kRetryCancel:
        return {4, 2};
    default:
        return {1};
    }
}

int DefaultMessageBoxAnswer(uint32_t flags)
{
    std::vector<int> answers = MessageBoxAnswers(flags);
    // The shifted default-button field is a zero-based index: kDefaultButton2 on a yes/no box
    // gives kIdNo, and a third-button default on a one-button box falls back to the first answer.
    size_t index = (flags & mb::kDefaultMask) >> 8;
    return index < answers.size() ? answers[index] : answers.front();
}

std::vector<FileFilter> ParseFileFilter(std::string_view filter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos)
            bar = filter.size();
        pieces.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // Pieces pair up as text then patterns, so an unpaired last piece, as in "Dangling|", is
    // dropped.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        if (pieces[i].empty() && pieces[i + 1].empty())
            break; // the "||" that ends the list
        FileFilter entry {pieces[i], {}};
        const std::string &patterns = pieces[i + 1];
        size_t from = 0;
        // Using <= lets the last segment after a final ';' be examined, and the semi > from test
        // drops empty segments, so "*.txt;*.log" yields two patterns and ";;" yields none.
        while (from <= patterns.size()) {
            size_t semi = patterns.find(';', from);
            if (semi == std::string::npos)
                semi = patterns.size();
            if (semi > from)
                entry.patterns.push_back(patterns.substr(from, semi - from));
            from = semi + 1;
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

intptr_t Host::SendToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // With no main window registered, the message is dropped and 0 is returned.
    return mainWindow_ ? mainWindow_->HandleMessage(message, wParam, lParam) : 0;
}

} // namespace camvoy::ui
