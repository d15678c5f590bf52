#include "session/connection/probe_steps.h"

#include "core/error_numbers.h"

#include <asclink.h>

namespace camvoy::session {

namespace {

constexpr uint32_t kIdentificationTimeoutMs = 2000;

ProbeOutcome OpenAscii(const SC_PORTINFOW &port, IdentificationText &identification)
{
    ProbeOutcome outcome;
    outcome.handle = CPA_InitW(&port);
    if (outcome.handle == -1) {
        outcome.code = CPA_GetLastErrorW(-1);
    } else if (!CPA_SendCommandW(outcome.handle, "!=0", identification.data(), kIdentificationSize,
                   kIdentificationTimeoutMs)) {
        outcome.code = CPA_GetLastErrorW(outcome.handle);
        CPA_CloseW(outcome.handle);
        outcome.handle = -1;
    }
    identification.back() = '\0';
    return outcome;
}

void CloseAscii(int32_t handle)
{
    CPA_CloseW(handle);
}

// An ASCII camera takes its rate from its own settings: it is told nothing.
void HandOverAscii(int32_t handle, uint32_t)
{
    CPA_CloseW(handle);
}

constexpr ProbeStep kSteps[] = {
    {"ASCII", core::kDetectAscii, core::ProtocolKind::AsciiFamily, core::error_base::kAsciiDefault,
        core::CameraFamily::None, true, 0, OpenAscii, HandOverAscii, CloseAscii},
};

} // namespace

std::span<const ProbeStep> ProbeSteps()
{
    return kSteps;
}

} // namespace camvoy::session
