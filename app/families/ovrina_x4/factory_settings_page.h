// The OVRINA X4 Factory Settings page: anti-blooming, the four clamp levels and the voltage
// reference, and the camera's identity (part number and three serial-number groups) that
// "Apply" writes and "Lock" freezes for good. The controls follow the camera: usable while
// its state answer carries "spr=", disabled once it is locked.
#pragma once

#include "families/common/generic_family_page.h"

#include <string>

namespace camvoy::families::ovrina_x4 {

class COvrinaX4FactoryPage : public CGenericFamilyPage {
public:
    static constexpr int kTemplateId = 168;
    static constexpr int kAntiBloomingGroup = 1005;
    static constexpr int kAntiBloomingControl = 1008;
    static constexpr int kPartNumberEdit = 1009;
    static constexpr int kSerial1Edit = 1010;
    static constexpr int kSerial3Edit = 1011;
    static constexpr int kCameraIdGroup = 1012;
    static constexpr int kSerial2Edit = 1013;
    static constexpr int kPartNumberCaption = 1014;
    static constexpr int kSerialCaption = 1015;
    static constexpr int kApply = 1025;
    static constexpr int kLockButton = 1037;
    static constexpr int kClampGroup = 1086;
    static constexpr int kClampControl1 = 1087; // to 1090
    static constexpr int kReferenceControl = 1092;
    static constexpr int kReferenceCaption = 1093;

    // The part number every camera of the family carries, and where its model code stands.
    static constexpr const char *kDefaultPartNumber = "QV42-R7QZ";
    static constexpr const char *kPartPrefix = "QV42";
    static constexpr const char *kModelCode = "R7QZ";
    static constexpr size_t kModelCodeAt = 5;
    // The edits' lengths: the part number at most, the serial groups exactly.
    static constexpr size_t kPartNumberLength = 18;
    static constexpr size_t kSerial1Length = 10;
    static constexpr size_t kSerial2Length = 9;
    static constexpr size_t kSerial3Length = 2;

    COvrinaX4FactoryPage(ui::Host &host, CFamilyDriver &driver);

    // Fills the identity fields from the camera's identity text and enables or disables the
    // factory controls.
    void Refresh(bool locked);
    bool Locked() const { return locked_; }

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnCommand(int id, int code) override;

private:
    void FillIdentity(const std::string &identity);
    void EnableFactoryControls(bool enable);
    void Apply();
    void Lock();

    bool locked_ = false;
};

} // namespace camvoy::families::ovrina_x4
