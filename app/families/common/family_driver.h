// The interface between the camera session and one camera family: the family's pages in the
// main window's property sheet, commands for every change an operator makes on them, the
// camera state read back onto them, and what the session, the terminal and the pages ask of
// a camera (identity texts, raw commands, saving and restoring banks, error reporting).
//
// The virtual operations keep the order of the family drivers' common operation table.
#pragma once

#include "core/camera_kinds.h"
#include "families/common/command_code.h"

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <string>

namespace camvoy::terminal {
class CTerminalSink;
struct tRegAccessRequest;
} // namespace camvoy::terminal
namespace camvoy::description {
class CCameraDescription;
}

namespace camvoy::families {

// Status flag bits.
inline constexpr uint32_t kFlagSettingsChanged = 0x0001;

class CFamilyDriver {
public:
    virtual ~CFamilyDriver() = default;

    virtual uint32_t Attach(int32_t protocolHandle) = 0; // 0
    virtual void Close(bool closeLink) = 0; // 1
    virtual uint32_t ApplyOptions(const description::CCameraDescription &) { return 0; } // 2
    virtual void GetIdentity(char *buffer, size_t size) = 0; // 3
    virtual void GetInfo1(char *buffer, size_t size) = 0; // 4
    virtual void GetVersions(char *buffer, size_t size) = 0; // 5
    virtual core::CameraFamily GetFamily() const = 0; // 6
    virtual bool SetControl(ControlId controlId, int32_t value) = 0; // 7
    virtual bool SetControlText(ControlId, const char *) { return false; } // 8
    virtual bool GetControl(ControlId, int32_t &) { return false; } // 9
    virtual bool Unused10(int, int, int) { return false; } // 10
    virtual bool AccessRegisters(terminal::tRegAccessRequest &, bool, bool) { return false; } // 11
    virtual bool SendText(const char *, bool) { return false; } // 12
    virtual bool SaveConfig(uint16_t kind, uint16_t bank) = 0; // 13
    virtual bool RestoreConfig(uint16_t kind, uint16_t bank) = 0; // 14
    virtual bool RestoreFactory() = 0; // 15
    virtual bool SaveWhiteBalance(uint16_t) { return false; } // 16
    virtual bool RestoreWhiteBalance(uint16_t) { return false; } // 17
    virtual bool SaveColorMatrix(uint16_t) { return false; } // 18
    virtual bool RestoreColorMatrix(uint16_t) { return false; } // 19
    virtual bool SaveFpn(uint16_t) { return false; } // 20
    virtual bool RestoreFpn(uint16_t) { return false; } // 21
    virtual bool SavePrnu(uint16_t) { return false; } // 22
    virtual bool RestorePrnu(uint16_t) { return false; } // 23
    virtual bool SaveLut(uint16_t) { return false; } // 24
    virtual bool RestoreLut(uint16_t) { return false; } // 25
    virtual bool GetCalibrationWord(uint32_t &) { return false; } // 26
    virtual bool GetCalibrationStatus(uint16_t &) { return false; } // 27
    virtual bool AbortCalibration() { return false; } // 28
    virtual uint32_t ReadLut(uint32_t *, size_t) { return 0; } // 29
    virtual uint32_t SendLut(const uint32_t *, size_t) { return 0; } // 30
    virtual uint32_t GetRegisterSize(uint32_t, uint32_t &, uint32_t &) { return 0; } // 31
    virtual bool RegisterChanged(uint32_t, uint32_t) { return false; } // 32
    virtual bool HasStatusFlags() const { return statusFlags_ != 0; } // 33
    virtual void ShowSaveRestorePage() { } // 34
    virtual std::u16string GetStatusText() { return {}; } // 35
    virtual uint32_t LastError(int32_t protocolHandle) = 0; // 36

    // Opens the driver on a link with the camera's description file: pages, tables, state.
    // Families that are opened without a description attach the link.
    virtual uint32_t Open(int32_t protocolHandle, const std::string & /*descriptionPath*/)
    {
        return Attach(protocolHandle);
    }

    // The terminal's message sink; none until the session sets it.
    void SetSink(terminal::CTerminalSink *sink) { sink_ = sink; }
    terminal::CTerminalSink *Sink() const { return sink_; }
    bool IsConnected() const { return connected_; }
    uint32_t StatusFlags() const { return statusFlags_; }

protected:
    int32_t handle_ = -1;
    bool connected_ = false;
    // Atomic: a camera-run calibration raises its bits from the job's worker thread while the
    // window reads them.
    std::atomic<uint32_t> statusFlags_ = 0;
    terminal::CTerminalSink *sink_ = nullptr;
};

} // namespace camvoy::families
