/*
 * Shows message texts in a read-only, unwrapped QTextEdit. Append looks up the MessageStyle of the
 * class, builds a character format from its size, weight and colour, inserts the text plus a line
 * break at the end of the document and scrolls to the bottom.
 */
#include "console_view.h"

#include "terminal/terminal_sink.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>

namespace camvoy::qt {

ConsoleView::ConsoleView(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setFont(QFont(FontFamily(), 10));
}

QString ConsoleView::FontFamily()
{
    // Preferred font first, then two common fixed-pitch fonts, then the system's fixed font.
    const QString wanted = terminal::kConsoleFont;
    if (QFontDatabase::families().contains(wanted))
        return wanted;
    for (const char *fallback : {"DejaVu Sans Mono", "Liberation Mono"})
        if (QFontDatabase::families().contains(fallback))
            return fallback;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

void ConsoleView::Append(uint32_t messageClass, const std::string &text)
{
    terminal::MessageStyle style = terminal::StyleOfClass(messageClass);
    QTextCharFormat format;
    format.setFontFamilies({FontFamily()});
    format.setFontPointSize(style.points);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setForeground(QColor(style.colour.red, style.colour.green, style.colour.blue));
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Line ends of any kind become one line break in the console.
    QString body = QString::fromStdString(text);
    // "\r\n" is replaced first so a pair gives one break: "a\r\nb\rc" becomes "a\nb\nc".
    body.replace("\r\n", "\n").replace('\r', '\n');
    cursor.insertText(body + "\n", format);
    // Keeps the newest line in view after every append.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace camvoy::qt
