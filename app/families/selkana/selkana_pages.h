// The SELKANA family's image pages: Setup (binning, image source, anti-blooming and the
// masked strips), Gain & Offset (gain, offset, colour gains, CDS gain) and Exposure
// (timing, shutter, colour mode and integration times).
#pragma once

#include "families/common/plain_range_page.h"

#include <array>
#include <string>

namespace camvoy::families::selkana {

// Declares three image pages of the SELKANA family. Each is a CPlainRangePage subclass that names
// its dialog template and the control ids on it as constants. Each also overrides base hooks for
// preparing the page, binding description entries, showing and reading values, and handling
// commands, notifications or scrolls. Only the Setup page keeps real state of its own: the line
// range and minimum width from the ROI description, a strip count, and start and stop lines for up
// to five strips, each with a second copy, all worked on by private helpers. The Gain page holds
// one flag that HexGain exposes.
class CSelkanaSetupPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 140;
    static constexpr int kBinningList = 1043;
    static constexpr int kBinningGroup = 1044;
    static constexpr int kAntiBloomingCheck = 1045;
    static constexpr int kImageSourceList = 1046;
    static constexpr int kAntiBloomingGroup = 1094;
    static constexpr int kImageSourceGroup = 1095;
    static constexpr int kCountEdit = 1147;
    static constexpr int kCountSpin = 1148;
    static constexpr int kRoiGroup = 1160;
    static constexpr int kCountCaption = 1166;
    // Sizes all four strip arrays, so strips are numbered 1 to kStripSlots and every per-strip
    // accessor below expects a number in that range.
    static constexpr int kStripSlots = 5;
    // Strip k (1 to 5): start edit 1125 + 2k, stop edit 1126 + 2k.
    static constexpr int StartEdit(int strip) { return 1125 + 2 * strip; }
    // Each strip owns two consecutive ids: strip 1 has edits 1127 and 1128, and strip 5 has 1135
    // and 1136.
    static constexpr int StopEdit(int strip) { return 1126 + 2 * strip; }
    static constexpr int StartSpin(int strip) { return 1165 + 2 * strip; }
    // Spins follow the same pairing 40 ids higher: strip 1 uses 1167 and 1168, and strip 5 uses
    // 1175 and 1176.
    static constexpr int StopSpin(int strip) { return 1166 + 2 * strip; }
    // Captions run from 1161 to 1165 for strips 1 to 5, just below kCountCaption at 1166.
    static constexpr int StripCaption(int strip) { return 1160 + strip; }

    CSelkanaSetupPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;
    bool ShowControlText(ControlId controlId, const std::string &text) override;
    bool ReadControlValue(ControlId controlId, int32_t &value) override;
    // The strips' start and stop edits: ROI.START1 to ROI.STOP5.
    std::vector<PartEdit> PartEdits(const PageControl &binding) const override;

    int Count() const { return count_; }
    // Strips are 1-based: Start(1) reads starts_[0] and Start(5) reads starts_[4], so only 1 to 5
    // stays inside the array.
    int Start(int strip) const { return starts_[static_cast<size_t>(strip - 1)]; }
    int Stop(int strip) const { return stops_[static_cast<size_t>(strip - 1)]; }

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;

private:
    void CountChanged(int typed);
    void StripsEdited();
    void Normalise();
    void SendStrips();
    void ShowStrips();
    void EnableStrips();
    int ReadEdit(int id, int fallback) const;

    // From the ROI description: strips lie in minimum..maximum and are at least `width`
    // lines long and apart.
    int minimum_ = 0;
    int maximum_ = 0;
    int width_ = 1;
    int count_ = 0;
    int countSent_ = 0;
    std::array<int, kStripSlots> starts_ {};
    std::array<int, kStripSlots> stops_ {};
    std::array<int, kStripSlots> previousStarts_ {};
    std::array<int, kStripSlots> previousStops_ {};
};

class CSelkanaGainPage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 139;
    static constexpr int kGainControl = 1035;
    static constexpr int kGainGroup = 1036;
    static constexpr int kOffsetControl = 1037;
    static constexpr int kOffsetGroup = 1038;
    static constexpr int kRedControl = 1039;
    static constexpr int kGreenBlueControl = 1040;
    static constexpr int kBlueControl = 1041;
    // The ids are not contiguous, and numbers such as 1035 also appear on the Exposure page, so an
    // id identifies a control only together with its page's template.
    static constexpr int kGreenRedControl = 1045;
    static constexpr int kColorGainsGroup = 1085;
    static constexpr int kCdsGroup = 1219;
    static constexpr int kCds1 = 1220;
    static constexpr int kCds4 = 1221;

    CSelkanaGainPage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlText(ControlId controlId, const std::string &text) override;
    // Stays false until the page itself sets hexGain_, since the field is private.
    bool HexGain() const { return hexGain_; }

protected:
    void PreparePage() override;
    bool ApplyBinding(
        const PageControl &binding, const description::CControlDescription &entry) override;
    void OnNotify(int id, int code) override;

private:
    bool hexGain_ = false;
};

class CSelkanaExposurePage : public CPlainRangePage {
public:
    static constexpr int kTemplateId = 138;
    static constexpr int kTimingList = 1024;
    static constexpr int kTimingGroup = 1025;
    static constexpr int kShutterList = 1026;
    static constexpr int kShutterGroup = 1027;
    static constexpr int kDelayList = 1028;
    static constexpr int kDelayGroup = 1029;
    static constexpr int kBlackAndWhite = 1031;
    static constexpr int kThreeShotColor = 1032;
    static constexpr int kIntegrationControl = 1033;
    static constexpr int kIntegrationGroup = 1034;
    static constexpr int kRedControl = 1035;
    static constexpr int kGreenControl = 1036;
    static constexpr int kBlueControl = 1037;
    static constexpr int kColorIntegrationGroup = 1038;
    static constexpr int kColorModeGroup = 1066;

    CSelkanaExposurePage(ui::Host &host, CFamilyDriver &driver);

    bool ShowControlValue(ControlId controlId, int32_t value) override;

protected:
    void PreparePage() override;
    void OnCommand(int id, int code) override;

private:
    void EnableColourTimes(bool enable);
};

} // namespace camvoy::families::selkana
