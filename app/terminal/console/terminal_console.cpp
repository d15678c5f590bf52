/*
 * Keeps every entry the console printed, the subset the display mask shows, and the prompt and
 * input line after them. All positions are counted in UTF-16 units. shown_ holds the log indexes
 * of shown entries, and shownEnds_ the running position after each one's line break, so appending
 * costs only the new entry and TextBetween finds its first entry by binary search. caret_ and
 * anchor_ are positions over this whole text, while edits touch only input_ and keep inputLength_
 * in step. The view is told of each change to the log or input, and the owner of submitted lines,
 * edits, history keys and completion keys.
 */
#include "terminal/console/terminal_console.h"

#include "terminal/console/text_files.h"
#include "terminal/terminal_sink.h"

#include "camvoy/text.h"

#include <algorithm>

namespace camvoy::terminal {
namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// One line feed for every kind of line end, and valid UTF-8 (bytes that are not are read
// as Latin-1), so the console counts its text exactly as the widget does.
std::string ConsoleText(std::string_view text)
{
    std::string valid;
    // When the text is not valid UTF-8, each byte of 0x80 or above is re-encoded as the two-byte
    // sequence of that Latin-1 character, e.g. 0xE9 becomes C3 A9.
    if (!support::Utf8ToUtf16(text)) {
        for (char c : text) {
            auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                valid += c;
            } else {
                valid += char(0xC0 | (byte >> 6));
                valid += char(0x80 | (byte & 0x3F));
            }
        }
        text = valid;
    }
    std::string result;
    result.reserve(text.size());
    // CR LF becomes one line feed, and a lone CR becomes a line feed too.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The bytes of `text` from UTF-16 offset `from` to `to` (both inside the text).
std::string_view SliceUtf16(std::string_view text, size_t from, size_t to)
{
    size_t unit = 0;
    size_t begin = text.size();
    size_t end = text.size();
    // Only lead bytes are visited, and a lead of 0xF0 or above counts 2 units as a surrogate pair.
    // The loop also visits i == size, so an offset at the end of the text maps to its size. For
    // "aé" (61 C3 A9) with from 1 and to 2, begin becomes 1 and end becomes 3, giving "é".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && IsContinuation(text[i]))
            continue;
        if (unit == from && begin == text.size())
            begin = i;
        if (unit >= to) {
            end = i;
            break;
        }
        if (i < text.size())
            unit += (static_cast<unsigned char>(text[i]) >= 0xF0) ? 2 : 1;
    }
    // A reversed or unmatched range gives an empty slice instead of a negative length.
    begin = std::min(begin, end);
    return text.substr(begin, end - begin);
}

} // namespace

size_t Utf16Length(std::string_view text)
{
    size_t units = 0;
    for (char c : text) {
        if (IsContinuation(c))
            continue;
        // A four-byte character counts as two units and every other character as one, matching
        // SliceUtf16 and ByteOfPosition.
        units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
    }
    return units;
}

CTerminalConsole::CTerminalConsole(ui::Host &host)
    : host_(host)
{
    // The prompt length is recomputed from prompt_, and the caret starts right after the prompt on
    // an empty log.
    promptLength_ = Utf16Length(prompt_);
    caret_ = anchor_ = InputStart();
}

void CTerminalConsole::Append(uint32_t messageClass, std::string_view text)
{
    // Every entry is kept even when hidden, so a later mask change can show it.
    log_.push_back({messageClass, ConsoleText(text)});
    if (!Shows(messageClass))
        return;
    // The +1 is the line break that follows every shown entry.
    const size_t added = Utf16Length(log_.back().text) + 1;
    const size_t logEnd = shownLength_;
    shown_.push_back(log_.size() - 1);
    shownLength_ += added;
    shownEnds_.push_back(shownLength_);
    // The input line moves down; a selection inside the log stays where it is.
    if (caret_ >= logEnd)
        caret_ += added;
    if (anchor_ >= logEnd)
        anchor_ += added;
    if (view_)
        view_->EntryShown(log_.back());
}

void CTerminalConsole::Clear()
{
    log_.clear();
    Rebuild();
}

void CTerminalConsole::SetDisplayMask(uint32_t mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    Rebuild();
}

void CTerminalConsole::Rebuild()
{
    const size_t oldStart = InputStart();
    // Caret and anchor keep their offsets into the input when both lie in it. Otherwise both go to
    // the end of the text, because positions inside the log do not survive a rebuild.
    const bool inInput = caret_ >= oldStart && anchor_ >= oldStart;
    const size_t caretOffset = caret_ - std::min(caret_, oldStart);
    const size_t anchorOffset = anchor_ - std::min(anchor_, oldStart);
    shown_.clear();
    shownEnds_.clear();
    shownLength_ = 0;
    for (size_t i = 0; i < log_.size(); ++i) {
        if (!Shows(log_[i].messageClass))
            continue;
        shown_.push_back(i);
        shownLength_ += Utf16Length(log_[i].text) + 1;
        shownEnds_.push_back(shownLength_);
    }
    if (inInput) {
        caret_ = InputStart() + caretOffset;
        anchor_ = InputStart() + anchorOffset;
    } else {
        caret_ = anchor_ = TextLength();
    }
    if (view_)
        view_->LogRebuilt();
}

std::string CTerminalConsole::Text() const
{
    return TextBetween(0, TextLength());
}

std::string CTerminalConsole::TextBetween(size_t from, size_t to) const
{
    // The end is clamped to the text, and an empty or reversed range gives "".
    to = std::min(to, TextLength());
    std::string text;
    if (from >= to)
        return text;
    // upper_bound finds the first entry whose end is past from, which is the entry containing
    // from.
    auto entry = std::upper_bound(shownEnds_.begin(), shownEnds_.end(), from);
    for (size_t i = size_t(entry - shownEnds_.begin()); i < shown_.size() && from < to; ++i) {
        const size_t begin = i == 0 ? 0 : shownEnds_[i - 1];
        const size_t end = shownEnds_[i];
        const std::string &body = log_[shown_[i]].text;
        // lineBreak is the position of the entry's own line feed. Entries "ab" and "c" give ends 3
        // and 5; the range 1 to 4 yields "b", "\n", then "c", with the second break left out
        // because 4 is not past 4.
        const size_t lineBreak = end - 1;
        if (from < lineBreak)
            text += SliceUtf16(body, from - begin, std::min(to, lineBreak) - begin);
        if (to > lineBreak)
            text += '\n';
        from = end;
    }
    // After the loop, from is at least shownLength_, so subtracting it gives an offset inside the
    // prompt.
    if (from < to && from < InputStart()) {
        text += SliceUtf16(prompt_, from - shownLength_, std::min(to, InputStart()) - shownLength_);
        from = InputStart();
    }
    if (from < to)
        text += SliceUtf16(input_, from - InputStart(), to - InputStart());
    return text;
}

std::string CTerminalConsole::ExportText() const
{
    std::string text;
    // Entries and input hold only line feeds, so each becomes CR LF on export.
    auto put = [&text](std::string_view body) {
        for (char c : body) {
            if (c == '\n')
                text += '\r';
            text += c;
        }
    };
    for (size_t index : shown_) {
        put(log_[index].text);
        text += "\r\n";
    }
    put(input_);
    return text;
}

void CTerminalConsole::SetCaret(size_t caret, size_t anchor)
{
    caret_ = std::min(caret, TextLength());
    anchor_ = std::min(anchor, TextLength());
}

std::optional<size_t> CTerminalConsole::CaretInInput() const
{
    if (caret_ < InputStart())
        return std::nullopt;
    return ByteOfPosition(caret_);
}

std::string CTerminalConsole::SelectedText() const
{
    return TextBetween(std::min(caret_, anchor_), std::max(caret_, anchor_));
}

size_t CTerminalConsole::ByteOfPosition(size_t position) const
{
    // Positions before the input start map to byte 0. Whole characters are stepped, so a position
    // in the middle of a surrogate pair lands after the four-byte character, and the result never
    // passes input_.size().
    const size_t units = position - std::min(position, InputStart());
    size_t unit = 0;
    size_t i = 0;
    while (i < input_.size() && unit < units) {
        unit += static_cast<unsigned char>(input_[i]) >= 0xF0 ? 2 : 1;
        ++i;
        while (i < input_.size() && IsContinuation(input_[i]))
            ++i;
    }
    return i;
}

size_t CTerminalConsole::PositionOfByte(size_t byte) const
{
    return InputStart() + Utf16Length(std::string_view(input_).substr(0, byte));
}

void CTerminalConsole::NoteInputChanged(bool edited)
{
    if (view_)
        view_->InputChanged();
    // edited separates operator edits, which make the owner refresh completion, from replacements
    // by history, accepted completion or execution.
    if (edited && owner_)
        owner_->InputEdited();
}

void CTerminalConsole::MoveCaret(size_t caret, bool extend)
{
    caret_ = std::min(caret, TextLength());
    if (!extend)
        anchor_ = caret_;
    if (view_)
        view_->InputChanged();
}

bool CTerminalConsole::CanCut() const
{
    return SelectionInInput();
}

bool CTerminalConsole::SelectionInInput() const
{
    // A selection is cuttable only when both ends lie in the input; one that reaches into the
    // prompt or log can only be copied.
    return caret_ != anchor_ && std::min(caret_, anchor_) >= InputStart();
}

void CTerminalConsole::DeleteSelection()
{
    // Both ends must lie in the input, as callers ensure by clamping the anchor or checking
    // SelectionInInput first.
    const size_t from = ByteOfPosition(std::min(caret_, anchor_));
    const size_t to = ByteOfPosition(std::max(caret_, anchor_));
    input_.erase(from, to - from);
    inputLength_ = Utf16Length(input_);
    caret_ = anchor_ = PositionOfByte(from);
}

void CTerminalConsole::Type(std::string_view text)
{
    // Text with a line break goes to Feed, so every complete line is executed instead of being
    // inserted.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        Feed(text);
        return;
    }
    if (text.empty())
        return;
    // Typing with the caret in the log drops the selection and appends at the end of the input.
    if (caret_ < InputStart()) {
        caret_ = anchor_ = TextLength();
    } else {
        anchor_ = std::max(anchor_, InputStart()); // the log is never edited
        if (caret_ != anchor_)
            DeleteSelection();
    }
    const size_t at = ByteOfPosition(caret_);
    // Normalised the same way as the log, so the widget counts the inserted units identically.
    std::string typed = ConsoleText(text);
    input_.insert(at, typed);
    inputLength_ = Utf16Length(input_);
    caret_ = anchor_ = PositionOfByte(at + typed.size());
    NoteInputChanged(true);
}

void CTerminalConsole::Key(ConsoleKey key, KeyModifiers modifiers)
{
    switch (key) {
    case ConsoleKey::Enter:
        Execute();
        break;
    case ConsoleKey::Backspace:
        // Backspace closes completion before anything else.
        if (owner_)
            owner_->CompletionEnded();
        if (caret_ >= InputStart())
            anchor_ = std::max(anchor_, InputStart());
        if (SelectionInInput()) {
            DeleteSelection();
        } else if (caret_ <= InputStart()) {
            host_.Beep();
            return;
        } else {
            anchor_ = caret_;
            const size_t end = ByteOfPosition(caret_);
            // Steps back over continuation bytes to the lead byte, so a whole UTF-8 character is
            // removed.
            size_t begin = end - 1;
            while (begin > 0 && IsContinuation(input_[begin]))
                --begin;
            input_.erase(begin, end - begin);
            inputLength_ = Utf16Length(input_);
            caret_ = anchor_ = PositionOfByte(begin);
        }
        // Backspace ends the completion: the list comes back with the next typed character.
        NoteInputChanged(false);
        break;
    case ConsoleKey::Delete:
        if (modifiers.shift) {
            Cut();
            break;
        }
        if (caret_ < InputStart())
            break;
        anchor_ = std::max(anchor_, InputStart());
        if (caret_ == anchor_) {
            if (caret_ >= TextLength())
                break;
            // With no selection, the anchor goes one character on; rounding caret + 1 through
            // ByteOfPosition makes a four-byte character (two units) go at once.
            anchor_ = PositionOfByte(ByteOfPosition(caret_ + 1));
        }
        DeleteSelection();
        NoteInputChanged(true);
        break;
    case ConsoleKey::Left:
        // Left stops at the input start instead of entering the prompt; in the prompt or log it
        // moves one unit.
        if (caret_ == InputStart() || caret_ == 0)
            break;
        if (caret_ > InputStart()) {
            // Back over a whole character of the input.
            size_t byte = ByteOfPosition(caret_);
            do
                --byte;
            while (byte > 0 && IsContinuation(input_[byte]));
            MoveCaret(PositionOfByte(byte), modifiers.shift);
        } else {
            MoveCaret(caret_ - 1, modifiers.shift);
        }
        break;
    case ConsoleKey::Right:
        if (caret_ < TextLength())
            MoveCaret(
                caret_ >= InputStart() ? PositionOfByte(ByteOfPosition(caret_ + 1)) : caret_ + 1,
                modifiers.shift);
        break;
    case ConsoleKey::Home:
        MoveCaret(InputStart(), modifiers.shift);
        break;
    case ConsoleKey::End:
        MoveCaret(TextLength(), modifiers.shift);
        break;
    case ConsoleKey::Up:
    case ConsoleKey::Down:
        if (owner_) {
            // The input changes only when the owner returns an entry.
            if (std::optional<std::string> entry = owner_->HistoryEntry(key == ConsoleKey::Up))
                SetInput(*entry);
        }
        break;
    case ConsoleKey::Tab:
        if (owner_)
            owner_->CompletionKey();
        break;
    case ConsoleKey::Insert:
        // Ctrl+Insert copies and Shift+Insert pastes, as Shift+Delete cuts above.
        if (modifiers.control)
            Copy();
        else if (modifiers.shift)
            Paste();
        break;
    }
}

void CTerminalConsole::Copy()
{
    std::string text = SelectedText();
    if (!text.empty())
        host_.SetClipboardText(text);
}

void CTerminalConsole::Cut()
{
    if (!SelectionInInput())
        return;
    host_.SetClipboardText(SelectedText());
    DeleteSelection();
    NoteInputChanged(true);
}

void CTerminalConsole::Paste()
{
    // Pasted text goes through Feed, so each complete line in it is executed.
    if (std::optional<std::string> text = host_.ClipboardText())
        Feed(*text);
}

void CTerminalConsole::Feed(std::string_view text)
{
    std::string rest;
    // Each complete line is typed at the caret and executed; the last piece without a line end
    // stays in the input.
    ForEachLine(
        text,
        [this](std::string_view line) {
            Type(line);
            Execute();
        },
        rest);
    if (!rest.empty())
        Type(rest);
}

void CTerminalConsole::SetInput(std::string text)
{
    input_ = ConsoleText(text);
    // Line feeds become spaces so the input stays one line.
    std::replace(input_.begin(), input_.end(), '\n', ' ');
    inputLength_ = Utf16Length(input_);
    caret_ = anchor_ = TextLength();
    NoteInputChanged(false);
}

void CTerminalConsole::ReplaceInput(size_t begin, size_t end, std::string_view text)
{
    // The byte range is clamped; a begin past the end becomes an insertion at the end.
    end = std::min(end, input_.size());
    begin = std::min(begin, end);
    std::string replacement = ConsoleText(text);
    input_.replace(begin, end - begin, replacement);
    inputLength_ = Utf16Length(input_);
    caret_ = anchor_ = PositionOfByte(begin + replacement.size());
    NoteInputChanged(false);
}

void CTerminalConsole::Execute()
{
    // An empty input adds no entry and submits nothing.
    if (input_.empty())
        return;
    std::string line = std::move(input_);
    input_.clear();
    inputLength_ = 0;
    // The input is emptied and the caret reset before Append, so Append moves the caret past the
    // echoed line. Append runs before Submit, so the echo precedes any output Submit prints.
    caret_ = anchor_ = InputStart();
    NoteInputChanged(false);
    Append(MSGCLASS_INPUT, line);
    if (owner_)
        owner_->Submit(line);
}

} // namespace camvoy::terminal
