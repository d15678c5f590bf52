// What the main window needs of the camera session; the session implements it.
#pragma once

#include <cstdint>
#include <string>

namespace camvoy::session {

class ISessionControl {
public:
    virtual ~ISessionControl() = default;

    virtual bool IsConnected() const = 0;
    // The Connect/Disconnect button: asks about unsaved settings, connects or disconnects,
    // and shows every failure itself.
    virtual void ToggleConnection() = 0;
    // Closing the main window: the unsaved-settings question, then disconnect. false keeps
    // the window open.
    virtual bool QueryClose() = 0;
    virtual std::string PortName() const = 0;
    virtual uint32_t BaudRate() const = 0;
    // The numbered messages of the main window (terminal requests, register changes).
    virtual intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

} // namespace camvoy::session
