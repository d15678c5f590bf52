// A small ASCII family built on the framework the way the real families are: a generic
// Gain & Offset page, an Exposure page with a drop-down list and radio buttons, and the
// Save/Restore page, with single-letter commands of the simulated test camera.
#pragma once

#include "families/common/ascii_family_driver.h"

namespace camvoy::families::testing {

class CTestFamilyDriver : public CAsciiFamilyDriver {
public:
    // Page templates and their controls.
    static constexpr int kGainPage = 150;
    static constexpr int kExposurePage = 151;
    static constexpr int kGainGroup = 1036;
    static constexpr int kGainControl = 1035;
    static constexpr int kOffsetGroup = 1038;
    static constexpr int kOffsetControl = 1096;
    static constexpr int kTimingGroup = 1097;
    static constexpr int kTimingList = 1098;
    static constexpr int kImageGroup = 1095;
    static constexpr int kSensorImage = 1046;
    static constexpr int kTestImage = 1047;
    static constexpr int kIntegrationGroup = 1034;
    static constexpr int kIntegrationControl = 1033;

    // ControlIds.
    static constexpr ControlId kGain = 4;
    static constexpr ControlId kOffset = 27;
    static constexpr ControlId kTimingMode = 1;
    static constexpr ControlId kImageSource = 42;
    static constexpr ControlId kIntegration = 35;
    static constexpr ControlId kName = 49; // "N": no control shows it

    using CAsciiFamilyDriver::CAsciiFamilyDriver;

    uint32_t Attach(int32_t protocolHandle) override { return AttachFamily(protocolHandle); }

    CFamilyPage *GainPage() const { return Pages().at(0).get(); }
    CFamilyPage *ExposurePage() const { return Pages().at(1).get(); }
    CFamilyPage *SaveRestorePage() const { return Pages().at(2).get(); }

protected:
    void CreatePages() override;
    void FillDescriptionTable() override;
    void FillCommandTables() override;
};

} // namespace camvoy::families::testing
