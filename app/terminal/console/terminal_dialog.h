// The terminal window without its widgets: the console, the history list, the completion
// list, the toolbar commands and the splitter between console and history. It is also the
// message sink of the whole program, and runs typed lines either as raw camera text (ASCII
// and DORVIK cameras) or as register commands against the camera's register map.
//
// Typed lines go to the main window as terminal requests, which the session answers
// through this sink before the request returns. Window thread only.
#pragma once

#include "terminal/console/simple_splitter.h"
#include "terminal/console/terminal_completion.h"
#include "terminal/console/terminal_console.h"
#include "terminal/console/terminal_history.h"
#include "terminal/reglang/reg_command_processor.h"
#include "terminal/terminal_sink.h"

#include "core/camera_kinds.h"

#include "camvoy/ui/host.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace camvoy::terminal {

// The terminal's toolbar and edit commands.
namespace termcmd {
inline constexpr int kImportFile = 1248;
inline constexpr int kExportFile = 1250;
inline constexpr int kClose = 1253;
inline constexpr int kClearHistory = 1255;
inline constexpr int kTranslation = 1258;
inline constexpr int kReturnMessage = 1259;
inline constexpr int kClearEditBox = 1260;
inline constexpr int kCompletionList = 1261;
inline constexpr int kShowHistory = 1262;
inline constexpr int kCopy = 0xE122;
inline constexpr int kCut = 0xE123;
inline constexpr int kPaste = 0xE125;
} // namespace termcmd

// The classes "Return message" shows and hides together.
inline constexpr uint32_t kReturnMessageClasses
    = MSGCLASS_ERROR | MSGCLASS_VALUE | MSGCLASS_FIELD | MSGCLASS_REPLY;

// A toolbar button: its command and its tool tip (empty: a separator).
struct TerminalToolButton {
    int command = 0;
    std::string toolTip;
    bool checkable = false;
};

// What the terminal window follows besides the console.
class TerminalWindowView {
public:
    virtual ~TerminalWindowView() = default;
    virtual void HistoryChanged() = 0;
    virtual void CompletionChanged() = 0;
    // The history pane shown or hidden, a command checked or cleared.
    virtual void PanesChanged() = 0;
    virtual void CloseWindow() = 0;
    virtual void FocusConsole() = 0;
};

class CTerminalDialog : public CTerminalSink, private ConsoleOwner {
public:
    static constexpr int kTemplateId = 174;
    static constexpr int kConsoleId = 1000;
    static constexpr int kHistoryId = 1001;
    static constexpr int kCompletionId = 1003;
    static constexpr int kToolbarId = 129;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 300;
    static constexpr int kMargin = 10;
    static constexpr int kConsoleMinimum = 220;
    static constexpr int kHistoryMinimum = 140;
    static constexpr int32_t kInitialSplit = -60; // percent
    static constexpr const char *kCaption = "DuvozOvaz";
    static constexpr const char *kHistoryFile = "History.log";

    // Reads the history file; the destructor writes it back. An empty path keeps no file.
    explicit CTerminalDialog(ui::Host &host, std::string historyPath = kHistoryFile);
    ~CTerminalDialog() override;
    CTerminalDialog(const CTerminalDialog &) = delete;
    CTerminalDialog &operator=(const CTerminalDialog &) = delete;

    void SetView(TerminalWindowView *view) { view_ = view; }

    // The link the session holds: kind 4 loads the register map of the description file
    // once (13016 when it cannot be read), any other kind discards it.
    uint32_t SetProtocolKind(core::ProtocolKind kind, const std::string &descriptionPath);
    core::ProtocolKind Kind() const { return kind_; }
    const std::string &DescriptionPath() const { return descriptionPath_; }
    CRegisterMap *RegisterMap() const { return map_.get(); }

    CTerminalConsole &Console() { return console_; }
    const CTerminalHistory &History() const { return history_; }
    const CCompletionList &Completion() const { return completion_; }
    const CSimpleSplitter &Splitter() const { return splitter_; }
    CSimpleSplitter &Splitter() { return splitter_; }
    bool HistoryShown() const { return historyShown_; }
    bool CompletionEnabled() const { return completionEnabled_; }
    bool Fresh() const { return fresh_; }
    uint32_t LastClass() const { return lastClass_; }
    const std::string &LastFile() const { return lastFile_; }

    static const std::vector<TerminalToolButton> &ToolButtons();

    // The client area changed; the toolbar takes `toolbarHeight` at its top.
    void Resize(int width, int height, int toolbarHeight);

    // --- the operator ------------------------------------------------------------------
    void OnCommand(int command);
    bool IsChecked(int command) const;
    bool IsEnabled(int command) const;
    void SelectHistory(int index);
    // Puts the entry into the input line and gives the console the focus.
    void HistoryDoubleClicked(int index);
    void SelectCompletion(int index);
    // Tab, Enter or a double click in the list: the chosen name replaces the typed word.
    void AcceptCompletion();
    void CloseCompletion();
    // A letter or digit typed in the list.
    void CompletionLetter(char key);
    // Closes the completion list when it is open, otherwise the window.
    void Escape();

    // --- CTerminalSink -----------------------------------------------------------------
    void Print(uint32_t messageClass, const std::string &text) override;
    bool GetRegisterLayout(uint32_t &address, uint32_t &wordBytes, uint32_t &length,
        uint32_t &nextAddress, const CRegister *&withFields, uint32_t &fieldCount) override;
    bool ExtractField(const CRegister &reg, uint32_t fieldIndex, uint32_t &firstBit,
        const uint8_t *source, uint8_t *destination, uint32_t wordBytes) override;
    bool GetFieldWidth(uint32_t address, uint32_t firstBit, uint32_t &bitSize) override;
    void SetResult(const tRegAccessResult &result) override;
    uint32_t ExecuteText(const std::string &text) override;
    bool GetRegisterSize(uint32_t address, uint32_t &wordBytes, uint32_t &length) override;

private:
    // ConsoleOwner
    void Submit(const std::string &line) override;
    std::optional<std::string> HistoryEntry(bool previous) override;
    void InputEdited() override;
    void CompletionKey() override;
    void CompletionEnded() override;

    void AddToHistory(const std::string &line);
    void UpdateCompletion(bool fromTab);
    void ImportFile();
    void ExportFile();
    void ToggleHistory();
    void NotifyPanes();

    ui::Host &host_;
    std::string historyPath_;
    TerminalWindowView *view_ = nullptr;
    core::ProtocolKind kind_ = core::ProtocolKind::None;
    std::string descriptionPath_;
    std::unique_ptr<CRegisterMap> map_;
    CRegCommandProcessor processor_;
    CTerminalConsole console_;
    CTerminalHistory history_;
    CCompletionList completion_;
    CSimpleSplitter splitter_;
    bool completionEnabled_ = true;
    bool historyShown_ = true;
    uint32_t lastClass_ = MSGCLASS_INPUT;
    bool fresh_ = true;
    std::string lastFile_;
};

} // namespace camvoy::terminal
