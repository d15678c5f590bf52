#include "terminal/terminal_request.h"

#include "camvoy/ui/events.h"

namespace camvoy::terminal {

namespace {
// Marks the first parameter of a terminal request, so that a stray 0x401 with some other
// pointer is never read as a request.
constexpr uintptr_t kRequestTag = 0x54524551; // "TREQ"
} // namespace

intptr_t SendTerminalRequest(ui::Host &host, const TerminalRequest &request)
{
    return host.SendToMainWindow(
        ui::msg::kTerminalRequest, kRequestTag, reinterpret_cast<intptr_t>(&request));
}

const TerminalRequest *TerminalRequestOf(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != ui::msg::kTerminalRequest || wParam != kRequestTag)
        return nullptr;
    return reinterpret_cast<const TerminalRequest *>(lParam);
}

} // namespace camvoy::terminal
