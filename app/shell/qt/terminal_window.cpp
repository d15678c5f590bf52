#include "terminal_window.h"

#include "terminal/terminal_request.h"

#include "console_view.h"

#include "camvoy/ui/events.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace camvoy::qt {

TerminalWindow::TerminalWindow(ui::Host &host, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , host_(host)
    , console_(new ConsoleView(this))
    , input_(new QLineEdit(this))
{
    setWindowTitle("DuvozOvaz");
    setMinimumSize(400, 300);
    resize(560, 380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(console_, 1);
    auto *line = new QHBoxLayout;
    auto *prompt = new QLabel(">>", this);
    QFont promptFont(ConsoleView::FontFamily(), 10);
    promptFont.setBold(true);
    prompt->setFont(promptFont);
    input_->setFont(QFont(ConsoleView::FontFamily(), 10));
    line->addWidget(prompt);
    line->addWidget(input_, 1);
    layout->addLayout(line);
    connect(input_, &QLineEdit::returnPressed, this, &TerminalWindow::Submit);
}

void TerminalWindow::Print(uint32_t messageClass, const std::string &text)
{
    console_->Append(messageClass, text);
}

// The line is echoed as typed input, then handed to the main window, which answers
// through this sink.
void TerminalWindow::Submit()
{
    std::string line = input_->text().toStdString();
    if (line.empty())
        return;
    input_->clear();
    Print(terminal::MSGCLASS_INPUT, line);
    terminal::SendTerminalRequest(host_, terminal::RawLine {std::move(line)});
}

void TerminalWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void TerminalWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (visibility_)
        visibility_(true);
}

void TerminalWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (visibility_)
        visibility_(false);
}

} // namespace camvoy::qt
