/*
 * Lays out a page of four labelled, sunken fields and a family picture, and fills or clears them.
 * Fill shows only the file name of the description path and picks the picture from the family
 * value's top byte; Clear empties the fields and returns to the general picture.
 */
#include "camvoy/shell/camera_info_page.h"

namespace camvoy::shell {

std::string FamilyPicture(uint32_t family)
{
    // Only the top byte counts: 0x04000000 gives 0x04 and "family_ovrina_x4"; 0 and any unlisted
    // byte give "family_general".
    switch (family >> 24) {
    case 0x02:
        return "family_selkana";
    case 0x03:
    case 0x05:
        return "family_ovrina_x2";
    case 0x04:
        return "family_ovrina_x4";
    case 0x10:
        return "family_dorvik";
    case 0xA0:
        return "family_pyral";
    default:
        return "family_general";
    }
}

std::string CfgFileName(std::string_view path)
{
    // Both separators count: "/opt/Config/ov4k.xml" gives "ov4k.xml", a path without one is
    // returned whole, and a trailing separator leaves an empty name.
    size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

CameraInfoPage::CameraInfoPage(ui::Host &host)
    : Page(host, kTemplate, "Camera Info", 440, 300)
{
    using ui::ControlKind;
    struct Row {
        const char *label;
        int id;
    };
    const Row rows[] = {{"Camera ID:", kCameraId}, {"User identification:", kUserId},
        {"Software version:", kSoftwareVersion}, {"Cfg File:", kCfgFile}};
    int y = 20;
    for (const Row &row : rows) {
        // The labels take id -1; rows are 32 apart, from y 20 to 116, which leaves the picture at
        // 160 below the last one.
        AddControl({-1, ControlKind::Static, row.label, {16, y, 130, 20}, 0, 0, {}});
        AddControl({row.id, ControlKind::Static, "", {150, y, 270, 20}, ui::style::kSunken, 0, {}});
        y += 32;
    }
    AddControl({kFamilyPicture, ControlKind::Picture, "", {150, 160, 160, 120}, 0, 0, {}});
    // Family 0 starts the page on the general picture, as Clear does.
    SetPicture(kFamilyPicture, FamilyPicture(0));
}

void CameraInfoPage::Fill(const std::string &identity, const std::string &userIdentification,
    const std::string &versions, std::string_view descriptionPath, uint32_t family)
{
    SetText(kCameraId, identity);
    SetText(kUserId, userIdentification);
    SetText(kSoftwareVersion, versions);
    SetText(kCfgFile, CfgFileName(descriptionPath));
    SetPicture(kFamilyPicture, FamilyPicture(family));
}

void CameraInfoPage::Clear()
{
    for (int id : {kCameraId, kUserId, kSoftwareVersion, kCfgFile})
        SetText(id, "");
    SetPicture(kFamilyPicture, FamilyPicture(0));
}

} // namespace camvoy::shell
