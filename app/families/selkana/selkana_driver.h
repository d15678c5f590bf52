// The SELKANA area-scan cameras (black-and-white or three-shot colour): single-letter
// commands, a gain exchanged in decimal or hexadecimal as the description says, and up to
// five image strips the camera masks, sent as one text value.
#pragma once

#include "families/common/ascii_family_driver.h"
#include "families/common/keyword_use.h"

namespace camvoy::families::selkana {

class CSelkanaSetupPage;
class CSelkanaGainPage;
class CSelkanaExposurePage;

// ControlIds of the family.
inline constexpr ControlId kTimingMode = 1; // "T"
inline constexpr ControlId kBinning = 2; // "B"
inline constexpr ControlId kColorMode = 3; // "C"
inline constexpr ControlId kGain = 4; // "G"
inline constexpr ControlId kColorGainRed = 9; // "X"
inline constexpr ControlId kColorGainBlue = 15; // "U"
inline constexpr ControlId kColorGainGreenRed = 16; // "W"
inline constexpr ControlId kColorGainGreenBlue = 17; // "V"
inline constexpr ControlId kCdsGain = 20; // "H"
inline constexpr ControlId kOffset = 22; // "O"
inline constexpr ControlId kShutter = 32; // "S"
inline constexpr ControlId kShutterDelay = 33; // "D"
inline constexpr ControlId kAntiBlooming = 34; // "A"
inline constexpr ControlId kIntegration = 35; // "I"
inline constexpr ControlId kIntegrationRed = 37; // "J"
inline constexpr ControlId kIntegrationGreen = 38; // "K"
inline constexpr ControlId kIntegrationBlue = 39; // "L"
inline constexpr ControlId kStripCount = 40; // "F"
inline constexpr ControlId kStrips = 41; // "Y"
inline constexpr ControlId kImageSource = 42; // "M"

class CSelkanaDriver : public CAsciiFamilyDriver {
public:
    using CAsciiFamilyDriver::CAsciiFamilyDriver;

    uint32_t Attach(int32_t protocolHandle) override { return AttachFamily(protocolHandle); }
    core::CameraFamily GetFamily() const override { return core::CameraFamily::SELKANA; }
    uint32_t ErrorBase() const override { return 44000; }
    bool ParseStatusLine(const char *line) override;
    // How the family's pages take a description keyword.
    static KeywordUse UseOf(description::DescId id);

    // The pages in tab order; nullptr once removed as empty.
    CSelkanaSetupPage *SetupPage() const;
    CSelkanaGainPage *GainPage() const;
    CSelkanaExposurePage *ExposurePage() const;
    CFamilyPage *SaveRestorePage() const { return Pages().at(3).get(); }

protected:
    void CreatePages() override;
    void FillDescriptionTable() override;
    void FillCommandTables() override;
    bool AppliesOptionsWithDescription() const override { return true; }
};

} // namespace camvoy::families::selkana
