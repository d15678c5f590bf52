// The OVRINA SX2 family's own pages: Setup (four lists and the image source), Gain & Offset
// (common gain, contrast expansion, even/odd balance), Color Management (the 3 x 3 colour
// matrix and the white balance) and Auto Calibration (calibrations the camera runs itself).
#pragma once

#include "families/common/plain_range_page.h"

#include <array>
#include <optional>
#include <string>

namespace camvoy::families::ovrina_sx2 {

// ControlIds of the family.
inline constexpr ControlId kGain = 4; // "G"
inline constexpr ControlId kRedGain = 9; // "J"
inline constexpr ControlId kGreenGain = 14; // "K"
inline constexpr ControlId kBlueGain = 15; // "L"
inline constexpr ControlId kEvenGain = 18; // "A"
inline constexpr ControlId kOddGain = 19; // "B"
inline constexpr ControlId kEvenOffset = 27; // "O"
inline constexpr ControlId kOddOffset = 28; // "P"
inline constexpr ControlId kDigitalGain = 30; // "R"
inline constexpr ControlId kDigitalOffset = 31; // "Q"
inline constexpr ControlId kImageSource = 42; // "T"
inline constexpr ControlId kOutputFormat = 43; // "S"
inline constexpr ControlId kOutputMode = 44; // "D"
inline constexpr ControlId kSpecialMode = 46; // "Y"
inline constexpr ControlId kDataRate = 48; // "H"
inline constexpr ControlId kMatrixEnable = 53; // "N"
inline constexpr ControlId kMatrixFirst = 54; // "CRR" to "CBB": 54 to 62
// The matrix codes in ControlId order: row of the output colour, then the input colour.
inline constexpr std::array<const char *, 9> kMatrixCodes
    = {"CRR", "CRG", "CRB", "CGR", "CGG", "CGB", "CBR", "CBG", "CBB"};

class COvrinaSx2SetupPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 170;
    static constexpr int kSensorImage = 1071;
    static constexpr int kTestImage = 1072;
    static constexpr int kCorrectedImage = 1048;
    static constexpr int kDataRateList = 1068;
    static constexpr int kOutputModeList = 1069;
    static constexpr int kOutputFormatList = 1100;
    static constexpr int kSpecialModeList = 1106;
    static constexpr int kImageSourceGroup = 1095;
    static constexpr int kOutputFormatGroup = 1099;
    static constexpr int kSpecialModeGroup = 1107;
    static constexpr int kDataRateGroup = 1101;
    static constexpr int kOutputModeGroup = 1102;

    COvrinaSx2SetupPage(ui::Host &host, CFamilyDriver &driver);

protected:
    // The four lists take item lists only.
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
};

class COvrinaSx2GainPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 171;
    static constexpr int kGainControl = 1035;
    static constexpr int kGainGroup = 1081;
    static constexpr int kChannelGainGroup = 1036;
    static constexpr int kChannelOffsetGroup = 1038;
    static constexpr int kEvenGainControl = 1039;
    static constexpr int kOddGainControl = 1040;
    static constexpr int kOddOffsetControl = 1041;
    static constexpr int kEvenOffsetControl = 1096;
    static constexpr int kContrastGroup = 1061;
    static constexpr int kDigitalGainControl = 1062;
    static constexpr int kDigitalOffsetControl = 1063;
    static constexpr int kDigitalGainCaption = 1064;
    static constexpr int kDigitalOffsetCaption = 1065;

    COvrinaSx2GainPage(ui::Host &host, CFamilyDriver &driver);

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
};

class COvrinaSx2ColorPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 172;
    static constexpr int kMatrixGroup = 1064;
    static constexpr int kMatrixEnableBox = 1065;
    static constexpr int kFirstMatrixEdit = 1066; // edits 1066 to 1082 step 2, spins after each
    static constexpr int kRedControl = 1042;
    static constexpr int kGreenControl = 1043;
    static constexpr int kBlueControl = 1097;
    static constexpr int kWhiteBalanceGroup = 1084;

    COvrinaSx2ColorPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    // The edit of matrix element `index` (0 to 8 in ControlId order).
    static int MatrixEdit(size_t index);

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;

private:
    void EnableMatrix(bool enabled);
    // Clamps the element's edit into its spin's range and sends it when it changed.
    void CommitElement(size_t index);

    std::array<std::optional<int32_t>, 9> lastValues_ {};
};

} // namespace camvoy::families::ovrina_sx2
