/*
 * Ties the console, history, completion list and splitter to the register processor and the host.
 * A submitted line either runs through RunRegLine with the loaded register map (binary protocol)
 * or is sent to the host as a raw line, and accepted lines are trimmed into the history. As the
 * processor's sink, the dialog prints into the console and answers register layout, field and size
 * questions from the map, returning false or an error while none is loaded. Changes reach the view
 * through HistoryChanged, CompletionChanged and PanesChanged. Submitting or recalling a line
 * closes an open completion list first.
 */
#include "terminal/console/terminal_dialog.h"

#include "terminal/console/register_questions.h"
#include "terminal/console/text_files.h"
#include "terminal/reglang/reg_command_parser.h"
#include "terminal/reglang/reg_line.h"
#include "terminal/regmap/register_map_boxes.h"

#include "core/error_display.h"
#include "core/string_table.h"

namespace camvoy::terminal {
namespace {

// Returned by SetProtocolKind when the register map file cannot be loaded.
constexpr uint32_t kUnreadableMap = 13016;
// Filter passed to the import and export file dialogs.
constexpr const char *kTextFilter = "*.txt|*.txt||";

} // namespace

CTerminalDialog::CTerminalDialog(ui::Host &host, std::string historyPath)
    : host_(host)
    , historyPath_(std::move(historyPath))
    , processor_(*this, nullptr, HostRequestChannel(host))
    , console_(host)
{
    // The console reports submitted lines, history keys and completion keys back to this dialog.
    console_.SetOwner(this);
    splitter_.SetMinimums(kConsoleMinimum, kHistoryMinimum);
    splitter_.SetPosition(kInitialSplit);
    std::string text;
    // The history is loaded only when reading the file returns 0; otherwise it starts empty.
    if (!historyPath_.empty() && ReadEightBitFile(historyPath_, text) == 0) {
        history_.AddLines(text);
        history_.Select(-1);
    }
}

// A history that cannot be written is lost quietly: the program is closing.
CTerminalDialog::~CTerminalDialog()
{
    if (!historyPath_.empty())
        WriteTextFile(historyPath_, history_.FileText());
}

const std::vector<TerminalToolButton> &CTerminalDialog::ToolButtons()
{
    // Built once on the first call. Each button's text comes from the string table under its
    // command id, and the {} entries are default buttons placed between the groups.
    static const std::vector<TerminalToolButton> buttons = [] {
        auto button = [](int command, bool checkable) {
            return TerminalToolButton {command, core::LoadString(uint32_t(command)), checkable};
        };
        return std::vector<TerminalToolButton> {
            button(termcmd::kImportFile, false),
            button(termcmd::kExportFile, false),
            {},
            button(termcmd::kClearHistory, false),
            button(termcmd::kClearEditBox, false),
            {},
            button(termcmd::kTranslation, true),
            button(termcmd::kReturnMessage, true),
            {},
            button(termcmd::kCompletionList, true),
            button(termcmd::kShowHistory, true),
        };
    }();
    return buttons;
}

uint32_t CTerminalDialog::SetProtocolKind(core::ProtocolKind kind, const std::string &path)
{
    kind_ = kind;
    descriptionPath_ = path;
    // Any protocol other than binary drops the map, the description path and the completion list,
    // and leaves the processor without a map.
    if (kind != core::ProtocolKind::Binary) {
        CloseCompletion();
        map_.reset();
        descriptionPath_.clear();
        processor_.SetRegisterMap(nullptr);
        return 0;
    }
    // A map already loaded is kept, and the path is not reloaded.
    if (map_)
        return 0;
    // The map is loaded into a new object, so a failed load leaves map_ as it was and the
    // processor with no map.
    auto map = std::make_unique<CRegisterMap>();
    if (!LoadRegisterMap(path, *map, host_)) {
        descriptionPath_.clear();
        processor_.SetRegisterMap(nullptr);
        return kUnreadableMap;
    }
    map_ = std::move(map);
    processor_.SetRegisterMap(map_.get());
    return 0;
}

void CTerminalDialog::Resize(int width, int height, int toolbarHeight)
{
    // The splitter gets the client area minus a margin on every side and the toolbar at the top,
    // e.g. width minus 2 * kMargin.
    splitter_.SetArea({kMargin, kMargin + toolbarHeight, width - 2 * kMargin,
        height - 2 * kMargin - toolbarHeight});
}

// --- executing a line -------------------------------------------------------------------

void CTerminalDialog::Submit(const std::string &line)
{
    // Without a main window the line is dropped.
    if (host_.MainWindow() == nullptr)
        return;
    CloseCompletion();
    if (kind_ == core::ProtocolKind::Binary) {
        // fresh_ is passed to the history's Previous and Next after each line submitted here.
        fresh_ = true;
        // Only lines RunRegLine accepts with 0 are added to the history.
        if (RunRegLine(line, map_.get(), processor_, *this, true) == 0)
            AddToHistory(TrimRegLine(line));
        return;
    }
    SendTerminalRequest(host_, RawLine {line});
    if (kind_ == core::ProtocolKind::None)
        return; // the main window has said "Not connected"
    fresh_ = true;
    // lastClass_ is the class of the last text printed through Print. This check relies on the
    // host's reply having been printed before SendTerminalRequest returned.
    if (lastClass_ != MSGCLASS_ERROR) {
        AddToHistory(TrimRegLine(line));
        return;
    }
    // The camera refused the line: it is reported as a register line without a map would
    // be, and kept out of the history.
    RunRegLine(line, nullptr, processor_, *this, false);
}

void CTerminalDialog::AddToHistory(const std::string &line)
{
    // A line that trims to nothing is not kept.
    if (line.empty())
        return;
    history_.Add(line);
    if (view_)
        view_->HistoryChanged();
}

std::optional<std::string> CTerminalDialog::HistoryEntry(bool previous)
{
    CloseCompletion(); // the recalled line replaces the word it was for
    bool beep = false;
    std::optional<std::string> entry
        = previous ? history_.Previous(fresh_, beep) : history_.Next(fresh_);
    // The history decides when a key goes past its end, and the dialog beeps for it.
    if (beep)
        host_.Beep();
    if (entry && view_)
        view_->HistoryChanged();
    return entry;
}

// --- the sink -----------------------------------------------------------------------------

void CTerminalDialog::Print(uint32_t messageClass, const std::string &text)
{
    console_.Append(messageClass, text);
    // Read by Submit to tell whether a raw line was refused.
    lastClass_ = messageClass;
}

bool CTerminalDialog::GetRegisterLayout(uint32_t &address, uint32_t &wordBytes, uint32_t &length,
    uint32_t &nextAddress, const CRegister *&withFields, uint32_t &fieldCount)
{
    RegisterLayout layout;
    // address is both input and output: on success it is replaced by the address of the layout
    // found.
    if (!map_ || !FindRegisterLayout(*map_, address, layout))
        return false;
    address = layout.address;
    wordBytes = layout.wordBytes;
    length = layout.length;
    nextAddress = layout.nextAddress;
    fieldCount = uint32_t(layout.reg->GetFieldCount());
    // withFields stays null for a register without fields, so callers can test it instead of
    // fieldCount.
    withFields = fieldCount > 0 ? layout.reg : nullptr;
    return true;
}

bool CTerminalDialog::ExtractField(const CRegister &reg, uint32_t fieldIndex, uint32_t &firstBit,
    const uint8_t *source, uint8_t *destination, uint32_t wordBytes)
{
    return map_ && ExtractRegisterField(reg, fieldIndex, firstBit, source, destination, wordBytes);
}

bool CTerminalDialog::GetFieldWidth(uint32_t address, uint32_t firstBit, uint32_t &bitSize)
{
    // The register covering the address is found first, then its field starting at firstBit;
    // either missing gives false.
    const CRegister *reg = map_ ? RegisterCovering(*map_, address) : nullptr;
    const CBitField *field = reg ? reg->FindFieldByFirstBit(firstBit) : nullptr;
    if (field == nullptr)
        return false;
    bitSize = field->GetBitSize();
    return true;
}

void CTerminalDialog::SetResult(const tRegAccessResult &result)
{
    processor_.SetResult(result);
}

uint32_t CTerminalDialog::ExecuteText(const std::string &text)
{
    if (!map_)
        return kRegCmdInvalidParameter;
    tParsedCommand parsed;
    // A line that does not parse returns its error without printing anything.
    if (uint32_t error = ParseCommand(text, map_.get(), parsed, true))
        return error;
    // The text is echoed as sent before execution, and "OK" is printed only when the processor
    // returns 0.
    Print(MSGCLASS_SENT, text);
    uint32_t error = processor_.ExecuteCommand(parsed, false);
    if (error == 0)
        Print(MSGCLASS_REPLY, "OK");
    return error;
}

bool CTerminalDialog::GetRegisterSize(uint32_t address, uint32_t &wordBytes, uint32_t &length)
{
    const CRegister *reg = map_ ? RegisterCovering(*map_, address) : nullptr;
    if (reg == nullptr)
        return false;
    // The data size is in bits, so 32 gives 4 bytes per word.
    wordBytes = reg->GetDataSize() / 8;
    length = reg->GetLength();
    return true;
}

// --- history and completion lists ---------------------------------------------------------

void CTerminalDialog::SelectHistory(int index)
{
    history_.Select(index);
    if (view_)
        view_->HistoryChanged();
}

void CTerminalDialog::HistoryDoubleClicked(int index)
{
    // Indexes outside the history are ignored.
    if (index < 0 || size_t(index) >= history_.Size())
        return;
    CloseCompletion();
    history_.Select(index);
    // SetInput puts the caret at the end of the recalled line.
    console_.SetInput(history_.At(size_t(index)));
    if (view_) {
        view_->HistoryChanged();
        view_->FocusConsole();
    }
}

void CTerminalDialog::InputEdited()
{
    // Typing refreshes the list silently; only Tab beeps when nothing can be offered.
    UpdateCompletion(false);
}

void CTerminalDialog::CompletionKey()
{
    // Tab accepts an open list, or opens one otherwise.
    if (completion_.IsOpen())
        AcceptCompletion();
    else
        UpdateCompletion(true);
}

void CTerminalDialog::CompletionEnded()
{
    CloseCompletion();
}

void CTerminalDialog::UpdateCompletion(bool fromTab)
{
    std::optional<size_t> caret = console_.CaretInInput();
    CompletionOffer offer;
    // An offer is made only with a map loaded, completion enabled, the binary protocol, and the
    // caret in the input.
    if (map_ && completionEnabled_ && kind_ == core::ProtocolKind::Binary && caret)
        offer = OfferCompletion(*map_, console_.Input(), *caret);
    if (offer.items.empty()) {
        CloseCompletion();
        if (fromTab)
            host_.Beep();
        return;
    }
    completion_.Open(std::move(offer));
    if (view_)
        view_->CompletionChanged();
}

void CTerminalDialog::SelectCompletion(int index)
{
    completion_.Select(index);
    if (view_)
        view_->CompletionChanged();
}

void CTerminalDialog::AcceptCompletion()
{
    std::string name = completion_.ChosenName();
    // The offer is copied before CloseCompletion empties it. Its word range holds byte offsets
    // into the input as it was when the offer was made.
    const CompletionOffer offer = completion_.Offer();
    CloseCompletion();
    if (!name.empty())
        console_.ReplaceInput(offer.wordBegin, offer.wordEnd, name);
    if (view_)
        view_->FocusConsole();
}

void CTerminalDialog::CloseCompletion()
{
    // The view hears of a close only when the list was open.
    if (!completion_.IsOpen())
        return;
    completion_.Close();
    if (view_)
        view_->CompletionChanged();
}

void CTerminalDialog::CompletionLetter(char key)
{
    // The view is told only when the selection moved.
    if (completion_.JumpTo(key) && view_)
        view_->CompletionChanged();
}

void CTerminalDialog::Escape()
{
    // Escape closes the completion list first, and only with no list open does it close the
    // window.
    if (completion_.IsOpen())
        CloseCompletion();
    else if (view_)
        view_->CloseWindow();
}

// --- commands -----------------------------------------------------------------------------

void CTerminalDialog::OnCommand(int command)
{
    switch (command) {
    case termcmd::kImportFile:
        ImportFile();
        break;
    case termcmd::kExportFile:
        ExportFile();
        break;
    case termcmd::kClose:
        if (view_)
            view_->CloseWindow();
        break;
    case termcmd::kClearHistory:
        history_.Clear();
        if (view_)
            view_->HistoryChanged();
        break;
    case termcmd::kTranslation:
        // Translation toggles the MSGCLASS_INFO bit of the display mask.
        console_.SetDisplayMask(console_.DisplayMask() ^ MSGCLASS_INFO);
        NotifyPanes();
        break;
    case termcmd::kReturnMessage:
        // The check follows MSGCLASS_REPLY alone, but the whole kReturnMessageClasses group is
        // switched on or off together.
        console_.SetDisplayMask(console_.Shows(MSGCLASS_REPLY)
                ? console_.DisplayMask() & ~kReturnMessageClasses
                : console_.DisplayMask() | kReturnMessageClasses);
        NotifyPanes();
        break;
    case termcmd::kClearEditBox:
        // Empties the log; the input line stays.
        console_.Clear();
        break;
    case termcmd::kCompletionList:
        // Turning completion on or off also closes an open list.
        completionEnabled_ = !completionEnabled_;
        CloseCompletion();
        NotifyPanes();
        break;
    case termcmd::kShowHistory:
        ToggleHistory();
        break;
    case termcmd::kCopy:
        console_.Copy();
        break;
    case termcmd::kCut:
        console_.Cut();
        break;
    case termcmd::kPaste:
        console_.Paste();
        break;
    default:
        break;
    }
}

bool CTerminalDialog::IsChecked(int command) const
{
    switch (command) {
    case termcmd::kTranslation:
        return console_.Shows(MSGCLASS_INFO);
    case termcmd::kReturnMessage:
        return console_.Shows(MSGCLASS_REPLY);
    case termcmd::kCompletionList:
        return completionEnabled_;
    case termcmd::kShowHistory:
        return historyShown_;
    default:
        return false;
    }
}

bool CTerminalDialog::IsEnabled(int command) const
{
    switch (command) {
    case termcmd::kCopy:
        return console_.HasSelection();
    case termcmd::kCut:
        return console_.CanCut();
    case termcmd::kPaste: {
        // The clipboard is read on each call; paste is enabled only for non-empty text.
        std::optional<std::string> text = host_.ClipboardText();
        return text && !text->empty();
    }
    default:
        return true;
    }
}

void CTerminalDialog::ToggleHistory()
{
    historyShown_ = !historyShown_;
    // The splitter's visible and collapsed flags are always set opposite to each other.
    splitter_.SetVisible(historyShown_);
    splitter_.SetCollapsed(!historyShown_);
    NotifyPanes();
}

void CTerminalDialog::NotifyPanes()
{
    if (view_)
        view_->PanesChanged();
}

void CTerminalDialog::ImportFile()
{
    ui::FileDialogRequest request;
    request.initialPath = lastFile_;
    request.filter = kTextFilter;
    request.mustExist = true;
    std::optional<std::string> path = host_.FileDialog(request);
    if (!path)
        return;
    std::string text;
    // On a read error the message is shown and lastFile_ is left unchanged.
    if (uint32_t error = ReadEightBitFile(*path, text)) {
        core::ShowError(host_, error);
        return;
    }
    lastFile_ = *path;
    // Imported text is fed as if typed, so each complete line is executed.
    console_.Feed(text);
}

void CTerminalDialog::ExportFile()
{
    ui::FileDialogRequest request;
    request.save = true;
    request.initialPath = lastFile_;
    request.filter = kTextFilter;
    request.defaultExtension = "txt";
    request.overwritePrompt = true;
    std::optional<std::string> path = host_.FileDialog(request);
    if (!path)
        return;
    // The export holds the shown log and the input with CR LF line ends; lastFile_ changes only
    // after a successful write.
    if (uint32_t error = WriteTextFile(*path, console_.ExportText())) {
        core::ShowError(host_, error);
        return;
    }
    lastFile_ = *path;
}

} // namespace camvoy::terminal
