// The terminal window: toolbar, console, history list behind a splitter bar, and the pop-up
// completion list, all drawn over the terminal dialog model, which is also the program's
// message sink. Closing the window only hides it.
#pragma once

#include "terminal/console/terminal_dialog.h"

#include "camvoy/ui/host.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QAction;
class QListWidget;
class QToolBar;

namespace camvoy::qt {

class ConsoleWidget;
class SplitterBar;

class TerminalWindow : public QWidget, private terminal::TerminalWindowView {
    Q_OBJECT
public:
    // The history is read from `historyPath` now and written back when the window goes.
    explicit TerminalWindow(ui::Host &host,
        const std::string &historyPath = terminal::CTerminalDialog::kHistoryFile,
        QWidget *parent = nullptr);
    ~TerminalWindow() override;

    terminal::CTerminalDialog &Model() { return model_; }
    ConsoleWidget *Console() const { return console_; }
    QListWidget *HistoryList() const { return history_; }
    QListWidget *CompletionList() const { return completion_; }
    QToolBar *ToolBar() const { return toolBar_; }
    QAction *Action(int command) const;
    // Called whenever the window is shown or hidden.
    void SetVisibilityListener(std::function<void(bool)> listener)
    {
        visibility_ = std::move(listener);
    }

    // Lays the panes out where the splitter model puts them.
    void LayOut();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // terminal::TerminalWindowView
    void HistoryChanged() override;
    void CompletionChanged() override;
    void PanesChanged() override;
    void CloseWindow() override { hide(); }
    void FocusConsole() override;

    void BuildToolBar();
    // Cut, copy and paste, each available only when it can act.
    void ShowEditMenu(const QPoint &at);

    terminal::CTerminalDialog model_;
    QToolBar *toolBar_;
    ConsoleWidget *console_;
    SplitterBar *bar_;
    QListWidget *history_;
    QListWidget *completion_;
    std::map<int, QAction *> actions_;
    std::function<void(bool)> visibility_;
    bool syncing_ = false;
};

} // namespace camvoy::qt
