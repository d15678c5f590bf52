// The terminal's console drawn by Qt: the shown log in the look of each message class, then
// the prompt and the input line. The console model decides everything; this widget turns
// keys into model calls and follows the model's changes, touching only what changed.
#pragma once

#include "terminal/console/terminal_console.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>

#include <array>

namespace camvoy::qt {

class ConsoleWidget : public QPlainTextEdit, private terminal::ConsoleView {
    Q_OBJECT
public:
    ConsoleWidget(terminal::CTerminalConsole &model, QWidget *parent = nullptr);
    ~ConsoleWidget() override;

    // "Lucida Console" when installed, otherwise the system's fixed-pitch font.
    static QString FontFamily();
    // The look of a message class.
    QTextCharFormat FormatOf(uint32_t messageClass) const;

signals:
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    // terminal::ConsoleView
    void EntryShown(const terminal::ConsoleEntry &entry) override;
    void LogRebuilt() override;
    void InputChanged() override;

    void ShowCaret();
    void CaretMoved();

    terminal::CTerminalConsole &model_;
    std::array<QTextCharFormat, 9> formats_; // by bit number of the class, then the default
    bool syncing_ = false;
};

} // namespace camvoy::qt
