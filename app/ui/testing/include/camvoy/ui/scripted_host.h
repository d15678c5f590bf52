// A Host for tests: records what the program showed and answers as the test says.
#pragma once

#include "camvoy/ui/dialog.h"
#include "camvoy/ui/host.h"
#include "camvoy/ui/property_sheet.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace camvoy::ui {

class ScriptedHost : public Host {
public:
    struct ShownMessage {
        std::string text;
        std::string caption;
        uint32_t flags = 0;
    };
    struct PostedMessage {
        uint32_t message = 0;
        uintptr_t wParam = 0;
        intptr_t lParam = 0;
    };

    // Message boxes: answered from `answers` in order, then with the box's default button.
    std::vector<ShownMessage> messages;
    std::deque<int> answers;

    // File dialogs: answered from `fileAnswers` in order, then cancelled.
    std::vector<FileDialogRequest> fileRequests;
    std::deque<std::optional<std::string>> fileAnswers;

    // Modal runs: the dialog is initialised, then `modalScript` plays the operator (it may
    // click, type, end the dialog). A dialog the script leaves open ends with kIdCancel.
    std::vector<int> modalTemplates;
    std::function<void(Dialog &)> modalScript;
    std::function<void(PropertySheet &)> sheetScript;

    int waitDepth = 0; // current nesting of the wait cursor
    int waitCursors = 0; // how many times it was shown
    int beeps = 0;
    std::optional<std::string> clipboard;
    std::vector<std::string> opened;
    uint32_t shellResult = 0;
    std::vector<PostedMessage> posted;

    // Jobs run in line on the test's thread. Each job's progress reports are kept; with
    // `cancelJobAfterReports` set, Cancel is pressed once the work has reported that often.
    struct RecordedJob {
        std::string caption;
        bool transferDialog = false;
        std::vector<std::pair<double, std::string>> reports;
        bool cancelled = false;
    };
    std::deque<RecordedJob> jobs;
    std::optional<unsigned> cancelJobAfterReports;

    int MessageBox(const std::string &text, const std::string &caption, uint32_t flags) override;
    std::optional<std::string> FileDialog(const FileDialogRequest &request) override;
    int RunModal(Dialog &dialog) override;
    int RunSheet(PropertySheet &sheet) override;
    void SetTimer(Dialog &dialog, int timerId, unsigned milliseconds) override;
    void KillTimer(Dialog &dialog, int timerId) override;
    void ForgetDialog(Dialog &dialog) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void Beep() override { ++beeps; }
    void SetClipboardText(const std::string &text) override { clipboard = text; }
    std::optional<std::string> ClipboardText() override { return clipboard; }
    uint32_t ShellOpen(const std::string &target) override;
    void PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    JobOutcome RunJob(const Job &job) override;

    // Timers run only when the test says so.
    bool HasTimer(const Dialog &dialog, int timerId) const;
    unsigned TimerInterval(const Dialog &dialog, int timerId) const;
    bool FireTimer(Dialog &dialog, int timerId); // false when the timer is not set

    // Delivers the posted messages to the main window, oldest first; returns how many.
    size_t DeliverPosted();

    // The text of the last message box, empty when none was shown.
    std::string LastMessage() const
    {
        return messages.empty() ? std::string() : messages.back().text;
    }

private:
    std::map<std::pair<const Dialog *, int>, unsigned> timers_;
};

} // namespace camvoy::ui
