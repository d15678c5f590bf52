// Stand-ins for the session and a driver, for renders that need neither a camera nor a port.
#pragma once

#include "families/common/family_driver.h"
#include "session/session_control.h"

namespace camvoy::qt::testing {

class FakeSession : public session::ISessionControl {
public:
    bool connected = false;
    bool IsConnected() const override { return connected; }
    void ToggleConnection() override { connected = !connected; }
    bool QueryClose() override { return true; }
    std::string PortName() const override { return "ttyUSB0"; }
    uint32_t BaudRate() const override { return 115200; }
    intptr_t OnMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
};

// A driver that accepts everything and sends nothing.
class IdleDriver : public families::CFamilyDriver {
public:
    uint32_t Attach(int32_t) override { return 0; }
    void Close(bool) override { }
    void GetIdentity(char *, size_t) override { }
    void GetInfo1(char *, size_t) override { }
    void GetVersions(char *, size_t) override { }
    core::CameraFamily GetFamily() const override { return core::CameraFamily::None; }
    bool SetControl(families::ControlId, int32_t) override { return false; }
    bool SaveConfig(uint16_t, uint16_t) override { return true; }
    bool RestoreConfig(uint16_t, uint16_t) override { return true; }
    bool RestoreFactory() override { return true; }
    uint32_t LastError(int32_t) override { return 0; }
};

} // namespace camvoy::qt::testing
