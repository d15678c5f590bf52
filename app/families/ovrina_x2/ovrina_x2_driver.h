// The OVRINA X2 line-scan cameras: single-letter commands with decimal values, even and odd
// channel gains and offsets, and a clock chosen from an external and an internal rate list.
#pragma once

#include "families/common/ascii_family_driver.h"
#include "families/common/keyword_use.h"
#include "families/common/plain_range_page.h"

namespace camvoy::families::ovrina_x2 {

class COvrinaExposurePage;

// ControlIds of the family.
inline constexpr ControlId kGain = 4; // "G"
inline constexpr ControlId kEvenGain = 18; // "A"
inline constexpr ControlId kOddGain = 19; // "B"
inline constexpr ControlId kEvenOffset = 27; // "O"
inline constexpr ControlId kOddOffset = 28; // "P"
inline constexpr ControlId kImageSource = 42; // "T"
inline constexpr ControlId kOutputFormat = 43; // "S"
inline constexpr ControlId kSpecialMode = 46; // "Y"
inline constexpr ControlId kUnusedW = 47; // "W": no control
inline constexpr ControlId kClock = 48; // "H"
inline constexpr ControlId kUnusedX = 51; // "X": no control

class COvrinaX2SetupPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 149;
    static constexpr int kSensorImage = 1046;
    static constexpr int kTestImage = 1047;
    static constexpr int kImageSourceGroup = 1095;
    static constexpr int kOutputFormatGroup = 1099;
    static constexpr int kOutputFormatList = 1100;
    static constexpr int kClockGroup = 1101;
    static constexpr int kExternalClock = 1102;
    static constexpr int kInternalClock = 1103;
    static constexpr int kInternalRates = 1105;
    static constexpr int kSpecialModeList = 1106;
    static constexpr int kSpecialModeGroup = 1107;
    static constexpr int kExternalRates = 1108;

    COvrinaX2SetupPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    bool ReadControlValue(ControlId controlId, int32_t &value) override;
    // The clock value the page sends: the selected rate of the checked source's list.
    int32_t ClockValue();

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnCommand(int id, int code) override;

private:
    void UseSource(bool external);
};

class COvrinaX2GainPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 150;
    static constexpr int kGainControl = 1035;
    static constexpr int kGainGroup = 1036;
    static constexpr int kOffsetGroup = 1038;
    static constexpr int kEvenGainControl = 1039;
    static constexpr int kOddGainControl = 1040;
    static constexpr int kOddOffsetControl = 1041;
    static constexpr int kEvenOffsetControl = 1096;

    COvrinaX2GainPage(ui::Host &host, CFamilyDriver &driver);
};

class COvrinaX2Driver : public CAsciiFamilyDriver {
public:
    using CAsciiFamilyDriver::CAsciiFamilyDriver;

    uint32_t Attach(int32_t protocolHandle) override { return AttachFamily(protocolHandle); }
    core::CameraFamily GetFamily() const override { return core::CameraFamily::OVRINA_X2; }
    uint32_t ErrorBase() const override { return 41000; }
    bool ParseStatusLine(const char *line) override;
    // How the family's pages take a description keyword.
    static KeywordUse UseOf(description::DescId id);

    COvrinaX2SetupPage *SetupPage() const;
    COvrinaX2GainPage *GainPage() const;
    COvrinaExposurePage *ExposurePage() const;
    CFamilyPage *SaveRestorePage() const { return Pages().at(3).get(); }

protected:
    void CreatePages() override;
    void FillDescriptionTable() override;
    void FillCommandTables() override;
};

} // namespace camvoy::families::ovrina_x2
