// Whatever is pasted or imported into the terminal console: every line runs as a register
// line, the completion list is asked at every caret position of what stays in the input, and
// the console's text, positions and history file stay consistent with what was fed.
#include "terminal/console/terminal_completion.h"
#include "terminal/console/terminal_console.h"
#include "terminal/console/terminal_history.h"
#include "terminal/reglang/memory_register_space.h"
#include "terminal/reglang/reg_line.h"
#include "terminal/regmap/register_map_file.h"

#include "camvoy/ui/scripted_host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace camvoy;
using namespace camvoy::terminal;

namespace {

constexpr const char *kMap = R"(<CameraType Name="PYRAL"><Registers>
  <Zone Name="CTRL" AddressBegin="0000" AddressEnd="0FFF">
    <Register Name="MODE" AccessRight="RW" Address="0010" DataSize="8" Length="1" DataType="hex">
      <Field Name="RUN" FirstBit="0" BitSize="1" DataType="bin"/>
      <Field Name="SPEED" FirstBit="4" BitSize="4" DataType="dec"/>
    </Register>
    <Register Name="RESET" AccessRight="WO" Address="0041" DataSize="8" Length="1" DataType="hex"/>
  </Zone>
  <Zone Name="DATA" AddressBegin="1000" AddressEnd="1FFF">
    <Register Name="TABLE" AccessRight="RW" Address="1000" DataSize="16" Length="40" DataType="hex"/>
  </Zone></Registers></CameraType>)";

// The dialog's part: each line runs against the map and goes to the history when it ran.
class Session : public ConsoleOwner, public CTerminalSink {
public:
    explicit Session(CRegisterMap &map)
        : map_(map)
        , space_(map)
        , console(host)
        , processor_(*this, &map, [this](tRegAccessRequest &request, bool) {
            processor_.SetResult(space_.Perform(request));
        })
    {
        console.SetOwner(this);
    }

    void Submit(const std::string &line) override
    {
        if (RunRegLine(line, &map_, processor_, *this, false) == 0)
            history.Add(TrimRegLine(line));
    }
    std::optional<std::string> HistoryEntry(bool) override { return std::nullopt; }
    void Print(uint32_t messageClass, const std::string &text) override
    {
        console.Append(messageClass, text);
    }

    ui::ScriptedHost host;
    CRegisterMap &map_;
    CMemoryRegisterSpace space_;
    CTerminalConsole console;
    CRegCommandProcessor processor_;
    CTerminalHistory history {64};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::unique_ptr<CRegisterMap> map = [] {
        auto loaded = std::make_unique<CRegisterMap>();
        if (!LoadRegisterMapText(kMap, *loaded).Accepted())
            std::abort();
        return loaded;
    }();
    if (size > 4096)
        return 0;
    std::string_view text(reinterpret_cast<const char *>(data), size);

    Session session(*map);
    session.console.Feed(text);
    const std::string &input = session.console.Input();
    for (size_t caret = 0; caret <= input.size(); ++caret) {
        CompletionOffer offer = OfferCompletion(*map, input, caret);
        if (offer.wordBegin > caret || offer.wordEnd < caret || offer.wordEnd > input.size())
            std::abort();
        if (!offer.items.empty() && (offer.best < 0 || size_t(offer.best) >= offer.items.size()))
            std::abort();
    }

    // The text the widget would hold is exactly as long as the console counts it, and a
    // mask that hides every class leaves only the prompt and the input.
    const std::string whole = session.console.Text();
    if (Utf16Length(whole) != session.console.TextLength())
        std::abort();
    session.console.SetDisplayMask(0);
    if (session.console.Text() != session.console.Prompt() + input)
        std::abort();

    // The history file reads back to the same entries.
    CTerminalHistory reread;
    reread.AddLines(session.history.FileText());
    if (reread.Size() != session.history.Size())
        std::abort();
    return 0;
}
