#include "session/connection/probe_steps.h"

#include "core/error_numbers.h"

#include <asclink.h>
#include <cmdlink.h>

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

// A DORVIK camera answers the opening test and gives no identification text: its family is
// known from the protocol alone.
ProbeOutcome OpenDorvik(const SC_PORTINFOW &port, IdentificationText &)
{
    ProbeOutcome outcome;
    outcome.handle = CPK_InitW(&port);
    if (outcome.handle == -1)
        outcome.code = CPK_GetLastErrorW(-1);
    return outcome;
}

void CloseDorvik(int32_t handle)
{
    CPK_CloseW(handle);
}

// A DORVIK camera takes its rate from its own settings: it is told nothing.
void HandOverDorvik(int32_t handle, uint32_t)
{
    CPK_CloseW(handle);
}

constexpr ProbeStep kSteps[] = {
    {"ASCII", core::kDetectAscii, core::ProtocolKind::AsciiFamily, core::error_base::kAsciiDefault,
        core::CameraFamily::None, true, 0, OpenAscii, HandOverAscii, CloseAscii},
    {"DORVIK", core::kDetectDorvik, core::ProtocolKind::Dorvik, core::error_base::kDorvik,
        core::CameraFamily::DORVIK, false, 0, OpenDorvik, HandOverDorvik, CloseDorvik},
};

} // namespace

std::span<const ProbeStep> ProbeSteps()
{
    return kSteps;
}

} // namespace camvoy::session
