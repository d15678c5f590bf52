// The desktop services of the dialog models, done with Qt.
#pragma once

#include "camvoy/ui/host.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <utility>

// A forward declaration is enough here because the header only holds pointers to timers.
class QTimer;

namespace camvoy::qt {

// "text|pattern||" filters as Qt name filters: "text (pattern pattern)".
QStringList QtNameFilters(const std::string &filter);

// Carries out the ui::Host services with Qt widgets, and is also a QObject.
class QtHost : public QObject, public ui::Host {
    Q_OBJECT
public:
    explicit QtHost(QObject *parent = nullptr);
    ~QtHost() override;

    // The window that message boxes and dialogs belong to.
    void SetParentWindow(QWidget *window) { window_ = window; }

    int MessageBox(const std::string &text, const std::string &caption, uint32_t flags) override;
    std::optional<std::string> FileDialog(const ui::FileDialogRequest &request) override;
    int RunModal(ui::Dialog &dialog) override;
    int RunSheet(ui::PropertySheet &sheet) override;
    void SetTimer(ui::Dialog &dialog, int timerId, unsigned milliseconds) override;
    void KillTimer(ui::Dialog &dialog, int timerId) override;
    void ForgetDialog(ui::Dialog &dialog) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Beep() override;
    void SetClipboardText(const std::string &text) override;
    std::optional<std::string> ClipboardText() override;
    uint32_t ShellOpen(const std::string &target) override;
    void PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    ui::JobOutcome RunJob(const ui::Job &job) override;

    // Answers from the timer map, which callers cannot reach directly because it is private.
    bool HasTimer(const ui::Dialog &dialog, int timerId) const;

private:
    // QPointer turns null when the window is destroyed, so a window deleted after SetParentWindow
    // leaves no dangling parent behind.
    QPointer<QWidget> window_;
    // Timers are keyed by the dialog's address together with the timer id, so two dialogs can use
    // the same id without touching each other's timer.
    std::map<std::pair<const ui::Dialog *, int>, QTimer *> timers_;
};

} // namespace camvoy::qt
