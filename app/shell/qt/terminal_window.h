// The terminal window: the console every part of the program prints to, and an input line
// whose typed lines go to the main window. Closing it only hides it.
#pragma once

#include "camvoy/ui/host.h"
#include "terminal/terminal_sink.h"

#include <QWidget>

#include <functional>

class QLineEdit;

namespace camvoy::qt {

class ConsoleView;

class TerminalWindow : public QWidget, public terminal::CTerminalSink {
    Q_OBJECT
public:
    explicit TerminalWindow(ui::Host &host, QWidget *parent = nullptr);

    void Print(uint32_t messageClass, const std::string &text) override;

    ConsoleView *Console() const { return console_; }
    QLineEdit *Input() const { return input_; }
    // Called whenever the window is shown or hidden.
    void SetVisibilityListener(std::function<void(bool)> listener)
    {
        visibility_ = std::move(listener);
    }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Submit();

    ui::Host &host_;
    ConsoleView *console_;
    QLineEdit *input_;
    std::function<void(bool)> visibility_;
};

} // namespace camvoy::qt
