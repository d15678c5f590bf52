/*
 * Shows a terminal console model in a read-only QPlainTextEdit and passes the operator's keys back
 * to it as calls. The model holds the log, prompt, input and caret. It calls EntryShown,
 * LogRebuilt and InputChanged on this view, which is registered in the constructor and removed in
 * the destructor, and the widget rewrites its document to match. syncing_ is set during these
 * rewrites so the widget's own cursor signals are not echoed back; other selection changes reach
 * the model through CaretMoved. The document is the shown entries, each ending in a line break,
 * followed by a last block holding the prompt and then the input.
 */
#include "console_widget.h"

#include "terminal/terminal_sink.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <bit>

namespace camvoy::qt {
namespace {

using terminal::ConsoleKey;

// The keys whose rules the model keeps; the others only scroll or select.
std::optional<ConsoleKey> ModelKey(int key)
{
    // Keys mapped here go to the model; an unmapped key goes on to typing or to the base class.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ConsoleKey::Enter;
    case Qt::Key_Backspace:
        return ConsoleKey::Backspace;
    case Qt::Key_Delete:
        return ConsoleKey::Delete;
    case Qt::Key_Left:
        return ConsoleKey::Left;
    case Qt::Key_Right:
        return ConsoleKey::Right;
    case Qt::Key_Home:
        return ConsoleKey::Home;
    case Qt::Key_End:
        return ConsoleKey::End;
    case Qt::Key_Up:
        return ConsoleKey::Up;
    case Qt::Key_Down:
        return ConsoleKey::Down;
    case Qt::Key_Tab:
        return ConsoleKey::Tab;
    case Qt::Key_Insert:
        return ConsoleKey::Insert;
    default:
        return std::nullopt;
    }
}

} // namespace

ConsoleWidget::ConsoleWidget(terminal::CTerminalConsole &model, QWidget *parent)
    : QPlainTextEdit(parent)
    , model_(model)
{
    // The text changes only through the model; the operator's keys reach it as calls.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    setFont(QFont(FontFamily(), 10));
    // Slot n holds the format of class 1<<n for n below 8; any later slot holds the style of class
    // 0.
    for (size_t bit = 0; bit < formats_.size(); ++bit)
        formats_[bit] = FormatOf(bit < 8 ? 1u << bit : 0u);
    // Both signals are needed: a selection can change while the caret position stays the same.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ConsoleWidget::CaretMoved);
    connect(this, &QPlainTextEdit::selectionChanged, this, &ConsoleWidget::CaretMoved);
    model_.SetView(this);
    // Fills the document from what the model already holds.
    LogRebuilt();
}

ConsoleWidget::~ConsoleWidget()
{
    model_.SetView(nullptr);
    // Signals raised while the base class is torn down no longer reach CaretMoved.
    disconnect(this, nullptr, this, nullptr);
}

QString ConsoleWidget::FontFamily()
{
    const QString wanted = terminal::kConsoleFont;
    if (QFontDatabase::families().contains(wanted))
        return wanted;
    for (const char *fallback : {"DejaVu Sans Mono", "Liberation Mono"})
        if (QFontDatabase::families().contains(fallback))
            return fallback;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QTextCharFormat ConsoleWidget::FormatOf(uint32_t messageClass) const
{
    terminal::MessageStyle style = terminal::StyleOfClass(messageClass);
    QTextCharFormat format;
    format.setFontFamilies({FontFamily()});
    format.setFontPointSize(style.points);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setForeground(QColor(style.colour.red, style.colour.green, style.colour.blue));
    return format;
}

// One bit per class: the format is found by the bit's number, without a search.
static size_t FormatIndex(uint32_t messageClass)
{
    // A single-bit class up to 128 maps to its bit number, so 16 gives 4; 0, 3 or 256 give 8.
    return std::has_single_bit(messageClass) && messageClass <= 128
        ? size_t(std::countr_zero(messageClass))
        : 8;
}

void ConsoleWidget::EntryShown(const terminal::ConsoleEntry &entry)
{
    // Decided before the insert, which shifts every position after it: a caret that was in the
    // input keeps following it.
    const bool follow = model_.Caret() >= model_.InputStart();
    syncing_ = true;
    // The prompt line is the last block: the entry goes in just before it.
    QTextCursor cursor(document()->lastBlock());
    cursor.insertText(
        QString::fromStdString(entry.text) + '\n', formats_[FormatIndex(entry.messageClass)]);
    syncing_ = false;
    if (follow)
        ShowCaret();
}

void ConsoleWidget::LogRebuilt()
{
    syncing_ = true;
    document()->clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // Runs of one class go in as one piece: a rebuild of a long log is a few large inserts.
    QString run;
    // Starts at 8 with an empty run, so the first entry never flushes anything.
    size_t runFormat = 8;
    for (size_t i = 0; i < model_.ShownCount(); ++i) {
        const terminal::ConsoleEntry &entry = model_.ShownEntry(i);
        const size_t format = FormatIndex(entry.messageClass);
        // Classes 1, 1, 2 give two inserts: the two class-1 lines together, then the class-2 line.
        if (format != runFormat && !run.isEmpty()) {
            cursor.insertText(run, formats_[runFormat]);
            run.clear();
        }
        runFormat = format;
        run += QString::fromStdString(entry.text);
        run += '\n';
    }
    if (!run.isEmpty())
        cursor.insertText(run, formats_[runFormat]);
    // The prompt and input go after the log with the formats of classes 1 and 2, matching
    // InputChanged.
    cursor.insertText(QString::fromStdString(model_.Prompt()), formats_[0]);
    cursor.insertText(QString::fromStdString(model_.Input()), formats_[1]);
    cursor.endEditBlock();
    syncing_ = false;
    ShowCaret();
}

void ConsoleWidget::InputChanged()
{
    syncing_ = true;
    QTextCursor cursor(document());
    // Selects from the model's input start to the end and replaces it only when the text differs,
    // so an unchanged input is not rewritten.
    cursor.setPosition(int(model_.InputStart()));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const QString input = QString::fromStdString(model_.Input());
    if (cursor.selectedText() != input)
        cursor.insertText(input, formats_[1]);
    syncing_ = false;
    ShowCaret();
}

void ConsoleWidget::ShowCaret()
{
    syncing_ = true;
    QTextCursor cursor = textCursor();
    // Setting the anchor first and then the caret with KeepAnchor reproduces the model's
    // selection.
    cursor.setPosition(int(model_.Anchor()));
    cursor.setPosition(int(model_.Caret()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    syncing_ = false;
}

void ConsoleWidget::CaretMoved()
{
    // Changes made by the widget's own rewrites are not reported back.
    if (syncing_)
        return;
    const QTextCursor cursor = textCursor();
    // A mouse or keyboard selection passes its caret and anchor to the model.
    model_.SetCaret(size_t(cursor.position()), size_t(cursor.anchor()));
}

// Tab would otherwise move the focus before keyPressEvent sees it.
bool ConsoleWidget::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Backtab is taken here too; ModelKey has no entry for it, so keyPressEvent passes it to
        // the base class.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ConsoleWidget::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool control = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Escape) {
        // Escape is handed to the owner through the signal, not to the model.
        emit escapePressed();
        return;
    }
    // The widget is read-only, so the model does the clipboard work.
    if (control
        && (event->key() == Qt::Key_C || event->key() == Qt::Key_X || event->key() == Qt::Key_V)) {
        if (event->key() == Qt::Key_C)
            model_.Copy();
        else if (event->key() == Qt::Key_X)
            model_.Cut();
        else
            model_.Paste();
        return;
    }
    // Ctrl with Home or End scrolls the whole text, as any text box does.
    const bool scrolling = control && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End);
    // With Ctrl, Home and End skip the model and fall through to the base class.
    if (std::optional<ConsoleKey> key = ModelKey(event->key()); key && !scrolling) {
        model_.Key(*key, {shift, control});
        return;
    }
    const QString text = event->text();
    // Printable text without Control is typed into the model; Shift+A arrives as "A".
    if (!control && !text.isEmpty() && text.at(0).isPrint()) {
        model_.Type(text.toStdString());
        return;
    }
    // Everything else only scrolls or selects through the base class.
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace camvoy::qt
