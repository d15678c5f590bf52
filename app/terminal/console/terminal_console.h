// The terminal's console: the log of every text printed, the part of it the display mask
// shows, and below it the prompt and the input line where the operator types.
//
// Positions are offsets in UTF-16 units over the console text (the shown entries, each
// followed by a line break, then the prompt and the input), as a text widget counts them.
// Appending an entry and walking the text by position cost no more than the entry itself,
// so a console holding a hundred thousand entries stays as quick as an empty one; a new
// display mask rebuilds the shown part in one pass over the log. Window thread only.
#pragma once

#include "camvoy/ui/host.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::terminal {

struct ConsoleEntry {
    uint32_t messageClass = 0;
    std::string text; // UTF-8, line ends made line feeds
    friend bool operator==(const ConsoleEntry &, const ConsoleEntry &) = default;
};

// What the console widget follows.
class ConsoleView {
public:
    virtual ~ConsoleView() = default;
    // The entry was added to the end of the shown log, just before the prompt.
    virtual void EntryShown(const ConsoleEntry &entry) = 0;
    // The shown log changed as a whole (display mask, cleared).
    virtual void LogRebuilt() = 0;
    // The input line, the caret or the selection changed.
    virtual void InputChanged() = 0;
};

// What the console asks of its dialog.
class ConsoleOwner {
public:
    virtual ~ConsoleOwner() = default;
    virtual void Submit(const std::string &line) = 0;
    // The history keys; nullopt leaves the input as it is.
    virtual std::optional<std::string> HistoryEntry(bool previous) = 0;
    // The operator changed the input (typing, deleting, cutting, pasting).
    virtual void InputEdited() { }
    virtual void CompletionKey() { }
    virtual void CompletionEnded() { }
};

enum class ConsoleKey { Enter, Backspace, Delete, Left, Right, Home, End, Up, Down, Tab, Insert };

struct KeyModifiers {
    bool shift = false;
    bool control = false;
};

class CTerminalConsole {
public:
    static constexpr uint32_t kDefaultMask = 0xFE;

    explicit CTerminalConsole(ui::Host &host);

    void SetView(ConsoleView *view) { view_ = view; }
    void SetOwner(ConsoleOwner *owner) { owner_ = owner; }

    // --- the log ---------------------------------------------------------------------
    void Append(uint32_t messageClass, std::string_view text);
    void Clear();
    void SetDisplayMask(uint32_t mask);
    uint32_t DisplayMask() const { return mask_; }
    bool Shows(uint32_t messageClass) const { return (mask_ & messageClass) != 0; }
    const std::vector<ConsoleEntry> &Log() const { return log_; }
    size_t ShownCount() const { return shown_.size(); }
    const ConsoleEntry &ShownEntry(size_t index) const { return log_[shown_[index]]; }

    // --- the text --------------------------------------------------------------------
    const std::string &Prompt() const { return prompt_; }
    const std::string &Input() const { return input_; }
    size_t InputStart() const { return shownLength_ + promptLength_; }
    size_t TextLength() const { return InputStart() + inputLength_; }
    // The whole console text, line feeds between the lines.
    std::string Text() const;
    std::string TextBetween(size_t from, size_t to) const;
    // What an export writes: the shown log and the input line, without the prompt, each
    // line feed written as a carriage return and a line feed.
    std::string ExportText() const;

    // --- caret and selection ------------------------------------------------------------
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    // From the widget (mouse, scrolling keys); clamped to the text.
    void SetCaret(size_t caret, size_t anchor);
    // The caret in bytes of the input line; nullopt while it is before the input start.
    std::optional<size_t> CaretInInput() const;
    std::string SelectedText() const;
    bool HasSelection() const { return caret_ != anchor_; }
    // Cut takes only from the input line.
    bool CanCut() const;

    // --- the operator ------------------------------------------------------------------
    // Typed characters; added at the end when the caret is before the input start.
    void Type(std::string_view text);
    void Key(ConsoleKey key, KeyModifiers modifiers = {});
    void Copy();
    void Cut();
    void Paste();
    // Lines fed as if typed: each piece ended by a carriage return or line feed is put in at
    // the caret and executed; a last piece without a line end stays in the input.
    void Feed(std::string_view text);
    // Replaces the input line and puts the caret at its end.
    void SetInput(std::string text);
    // Replaces bytes [begin, end) of the input line and puts the caret after the new text.
    void ReplaceInput(size_t begin, size_t end, std::string_view text);

private:
    void Rebuild();
    void NoteInputChanged(bool edited);
    void MoveCaret(size_t caret, bool extend);
    bool SelectionInInput() const;
    void DeleteSelection();
    void Execute();
    size_t ByteOfPosition(size_t position) const; // position inside the input
    size_t PositionOfByte(size_t byte) const;

    ui::Host &host_;
    ConsoleView *view_ = nullptr;
    ConsoleOwner *owner_ = nullptr;
    std::vector<ConsoleEntry> log_;
    std::vector<size_t> shown_; // indexes into log_
    std::vector<size_t> shownEnds_; // position after each shown entry's line break
    size_t shownLength_ = 0;
    uint32_t mask_ = kDefaultMask;
    std::string prompt_ = ">>";
    size_t promptLength_ = 2;
    std::string input_;
    size_t inputLength_ = 0;
    size_t caret_ = 2;
    size_t anchor_ = 2;
};

// Length of a UTF-8 text in UTF-16 units.
size_t Utf16Length(std::string_view text);

} // namespace camvoy::terminal
