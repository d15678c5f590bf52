// The "Camera Info" page (template 132), always the first page of the main window's sheet.
#pragma once

#include "camvoy/ui/property_sheet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::shell {

// The picture of a family code (only its top byte counts): one for SELKANA, one shared by
// OVRINA_X2 and OVRINA_SX2, one each for OVRINA_X4, DORVIK and PYRAL, a general one else.
std::string FamilyPicture(uint32_t family);

// The part of a description path shown as "Cfg File": from its last "\" or "/" on (the
// separator dropped), the whole path when it has neither.
std::string CfgFileName(std::string_view path);

class CameraInfoPage : public ui::Page {
public:
    static constexpr int kTemplate = 132;
    static constexpr int kCameraId = 1031;
    static constexpr int kUserId = 1032;
    static constexpr int kSoftwareVersion = 1033;
    static constexpr int kCfgFile = 1034;
    static constexpr int kFamilyPicture = 1035;

    explicit CameraInfoPage(ui::Host &host);

    void Fill(const std::string &identity, const std::string &userIdentification,
        const std::string &versions, std::string_view descriptionPath, uint32_t family);
    void Clear();
};

} // namespace camvoy::shell
