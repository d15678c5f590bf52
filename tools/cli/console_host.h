// The desktop services of the program logic for a run without a window: message boxes are
// printed to standard error and answered with their default button (or Yes/No when the
// operator said so), jobs run on a worker thread with a one-line progress bar when standard
// error is a terminal, and Ctrl+C cancels the running job.
#pragma once

#include "camvoy/ui/host.h"

#include <cstdio>
#include <deque>
#include <optional>
#include <string>

namespace camvoy::cli {

class ConsoleHost : public ui::Host {
public:
    enum class Answer { Default, Yes, No };

    explicit ConsoleHost(Answer answer = Answer::Default, bool quiet = false);

    // Every text shown in a message box, in order.
    const std::deque<std::string> &Shown() const { return shown_; }

    int MessageBox(const std::string &text, const std::string &caption, uint32_t flags) override;
    std::optional<std::string> FileDialog(const ui::FileDialogRequest &request) override;
    int RunModal(ui::Dialog &dialog) override;
    int RunSheet(ui::PropertySheet &sheet) override;
    void SetTimer(ui::Dialog &, int, unsigned) override { }
    void KillTimer(ui::Dialog &, int) override { }
    void ForgetDialog(ui::Dialog &) override { }
    void BeginWaitCursor() override { }
    void EndWaitCursor() override { }
    void Beep() override { }
    void SetClipboardText(const std::string &text) override { clipboard_ = text; }
    std::optional<std::string> ClipboardText() override { return clipboard_; }
    uint32_t ShellOpen(const std::string &target) override;
    void PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    ui::JobOutcome RunJob(const ui::Job &job) override;

    // Hands the queued window messages to the main window, oldest first.
    void DeliverPosted();

private:
    struct Posted {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };

    Answer answer_;
    bool quiet_;
    std::deque<std::string> shown_;
    std::deque<Posted> posted_;
    std::optional<std::string> clipboard_;
};

} // namespace camvoy::cli
