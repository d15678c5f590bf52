// What the camera session needs of the window that shows it. The main window model
// implements it; the session never sees the window itself.
#pragma once

#include <cstdint>
#include <string>

namespace camvoy::ui {
class PropertySheet;
}

namespace camvoy::session {

// The texts of the camera information page.
struct CameraInformation {
    std::string identity;
    std::string userIdentification;
    std::string versions;
    std::string descriptionPath;
    uint32_t family = 0;
};

class ISessionView {
public:
    virtual ~ISessionView() = default;

    // The sheet the family drivers add their pages to.
    virtual ui::PropertySheet &Sheet() = 0;
    // Fills the camera information page (nullptr empties it) and makes it the active page.
    virtual void ShowCameraInformation(const CameraInformation *information) = 0;
    // The connection was made or closed: button, pictures, menus and port text follow.
    virtual void ConnectionChanged() = 0;
};

} // namespace camvoy::session
