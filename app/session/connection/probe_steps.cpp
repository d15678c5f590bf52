#include "session/connection/probe_steps.h"

#include "core/error_numbers.h"
#include "core/string_table.h"

#include <asclink.h>
#include <binlink.h>
#include <cmdlink.h>

#include <algorithm>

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

// The binary camera's identification: the text block at register 0x40.
constexpr uint32_t kIdentityAddress = 0x40;
constexpr uint32_t kIdentityBytes = 51;
// The register that takes the line rate, in units of 9600 baud.
constexpr uint32_t kBaudRegister = 0x01;

ProbeOutcome OpenBinary(const SC_PORTINFOW &port, IdentificationText &identification)
{
    ProbeOutcome outcome;
    outcome.handle = CPB_InitW(&port);
    if (outcome.handle == -1) {
        outcome.code = CPB_GetLastErrorW(-1);
        return outcome;
    }
    uint32_t count = kIdentityBytes;
    if (!CPB_SendCommandW(outcome.handle, CPB_READ_REGISTERS, kIdentityAddress, &count,
            identification.data(), kIdentificationTimeoutMs)) {
        outcome.code = CPB_GetLastErrorW(outcome.handle);
        CPB_CloseW(outcome.handle);
        outcome.handle = -1;
    }
    identification[std::min<size_t>(count, kIdentityBytes)] = '\0';
    identification.back() = '\0';
    return outcome;
}

void CloseBinary(int32_t handle)
{
    CPB_CloseW(handle);
}

// The binary camera is told the configured rate (one byte, the rate over 9600) and takes it
// after its reply; a failed write leaves it at 9600, where pass 1 will not find it.
void HandOverBinary(int32_t handle, uint32_t baud)
{
    uint8_t divider = static_cast<uint8_t>(std::min<uint32_t>(baud / kProbeBaud, 0xFF));
    uint32_t count = 1;
    CPB_SendCommandW(
        handle, CPB_WRITE_REGISTERS, kBaudRegister, &count, &divider, kIdentificationTimeoutMs);
    CPB_CloseW(handle);
}

constexpr ProbeStep kSteps[] = {
    {"ASCII", core::kDetectAscii, core::ProtocolKind::AsciiFamily, core::error_base::kAsciiDefault,
        core::CameraFamily::None, true, 0, OpenAscii, HandOverAscii, CloseAscii},
    {"DORVIK", core::kDetectDorvik, core::ProtocolKind::Dorvik, core::error_base::kDorvik,
        core::CameraFamily::DORVIK, false, 0, OpenDorvik, HandOverDorvik, CloseDorvik},
    {"binary", core::kDetectPyral, core::ProtocolKind::Binary, core::error_base::kBinary,
        core::CameraFamily::None, false, core::str::kNoDescription, OpenBinary, HandOverBinary,
        CloseBinary},
};

} // namespace

std::span<const ProbeStep> ProbeSteps()
{
    return kSteps;
}

} // namespace camvoy::session
