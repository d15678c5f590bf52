// Everything a dialog model needs from the desktop, behind one interface: the Qt program
// implements it with widgets, tests with a scripted host.
#pragma once

#include "camvoy/ui/job.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::ui {

class Dialog;
class PropertySheet;

// Message box buttons, icons and default button (answers are the kId* values of events.h).
namespace mb {
inline constexpr uint32_t kOk = 0x0;
inline constexpr uint32_t kOkCancel = 0x1;
inline constexpr uint32_t kAbortRetryIgnore = 0x2;
inline constexpr uint32_t kYesNoCancel = 0x3;
inline constexpr uint32_t kYesNo = 0x4;
inline constexpr uint32_t kRetryCancel = 0x5;
inline constexpr uint32_t kButtonsMask = 0xF;
inline constexpr uint32_t kIconError = 0x10;
inline constexpr uint32_t kIconQuestion = 0x20;
inline constexpr uint32_t kIconWarning = 0x30;
inline constexpr uint32_t kIconInformation = 0x40;
inline constexpr uint32_t kIconMask = 0xF0;
inline constexpr uint32_t kDefaultButton2 = 0x100;
inline constexpr uint32_t kDefaultButton3 = 0x200;
inline constexpr uint32_t kDefaultMask = 0xF00;
} // namespace mb

// The answers a message box offers, in order, and the one its flags make the default.
std::vector<int> MessageBoxAnswers(uint32_t flags);
int DefaultMessageBoxAnswer(uint32_t flags);

struct FileDialogRequest {
    bool save = false;
    std::string initialPath;
    std::string filter; // "text|pattern|text|pattern||"
    std::string defaultExtension; // without the dot
    bool mustExist = false;
    bool overwritePrompt = false;
};

struct FileFilter {
    std::string text;
    std::vector<std::string> patterns; // "*.txt"; several separated by ";" in the filter
};

// Splits a "text|pattern||" filter; a trailing piece without its pattern is dropped.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// Receives the numbered window messages of the main window.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Modal message box; returns the answer (kIdOk, kIdYes, ...).
    virtual int MessageBox(const std::string &text, const std::string &caption, uint32_t flags) = 0;
    // Open or save file dialog; nullopt when cancelled.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest &request) = 0;
    // Shows the dialog modally; returns its result.
    virtual int RunModal(Dialog &dialog) = 0;
    // Shows a property sheet (also a wizard) modally; returns its result.
    virtual int RunSheet(PropertySheet &sheet) = 0;
    // Timers deliver OnTimer(timerId) to the dialog until killed or the dialog goes.
    virtual void SetTimer(Dialog &dialog, int timerId, unsigned milliseconds) = 0;
    virtual void KillTimer(Dialog &dialog, int timerId) = 0;
    virtual void ForgetDialog(Dialog &dialog) = 0; // the dialog is being destroyed
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual void Beep() = 0;
    virtual void SetClipboardText(const std::string &text) = 0;
    virtual std::optional<std::string> ClipboardText() = 0;
    // Opens a file or address with the desktop's default program; 0 or a system error code.
    virtual uint32_t ShellOpen(const std::string &target) = 0;
    // Runs the job's work on a worker thread and returns when the work has returned. The
    // window keeps repainting meanwhile and shows the job's progress; its Cancel button
    // asks the work to stop. Cancelled when Cancel was pressed, even if the work then ran
    // to its end.
    virtual JobOutcome RunJob(const Job &job) = 0;
    // Queues a message for the main window; delivered after the current event.
    virtual void PostToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

    // Synchronous message to the main window; 0 when none is registered.
    intptr_t SendToMainWindow(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void SetMainWindow(MessageTarget *target) { mainWindow_ = target; }
    MessageTarget *MainWindow() const { return mainWindow_; }

private:
    MessageTarget *mainWindow_ = nullptr;
};

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    explicit WaitCursor(Host &host)
        : host_(host)
    {
        host_.BeginWaitCursor();
    }
    ~WaitCursor() { host_.EndWaitCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    Host &host_;
};

} // namespace camvoy::ui
