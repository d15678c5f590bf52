// The manual calibration page's two dialogs: "Select Raw File" (a raw file's path, header
// size and pixel layout) and "Calibration adjustement" (the statistics of a build).
#pragma once

#include "calibration/raw_build.h"
#include "camvoy/ui/dialog.h"

namespace camvoy::calibration {

class CRawFileDialog : public ui::Dialog {
public:
    static constexpr int kTemplateId = 159;
    static constexpr int kPathEdit = 1004;
    static constexpr int kBrowse = 1005;
    static constexpr int kHeaderEdit = 1101;
    static constexpr int kInformation = 1210;
    static constexpr int kComponents = 1079;
    static constexpr int kInterpolationWarning = 1211;
    static constexpr int kLayoutGroup = 1212;

    // The radio buttons of the pixel layouts, with their component count and bits.
    struct Layout {
        int radio;
        const char *text;
        uint16_t components;
        uint16_t bits;
    };
    static const Layout kLayouts[7];

    // Opens on `selection`; the layouts of the other component count are disabled.
    CRawFileDialog(ui::Host &host, RawFileSelection selection, uint32_t width, uint32_t lines,
        uint16_t components, bool interpolatedSource);

    // What OK left; the opening selection until then.
    const RawFileSelection &Selection() const { return selection_; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    bool OnOk() override;

private:
    RawFileSelection selection_;
    uint32_t width_;
    uint32_t lines_;
    uint16_t components_;
    bool interpolatedSource_;
};

class CAdjustmentDialog : public ui::Dialog {
public:
    static constexpr int kTemplateId = 163;
    static constexpr int kGroupA = 1222;
    static constexpr int kMaxA = 1223;
    static constexpr int kAverageA = 1224;
    static constexpr int kMinA = 1225;
    static constexpr int kGroupB = 1226;
    static constexpr int kMaxB = 1227;
    static constexpr int kAverageB = 1228;
    static constexpr int kMinB = 1229;
    static constexpr int kMaxLabel = 1261;
    static constexpr int kAverageLabel = 1262;
    static constexpr int kMinLabel = 1263;

    // Coeff A: the responses (hidden in offset-only mode); Coeff B: the valid dark levels.
    CAdjustmentDialog(ui::Host &host, const tFFCOut &statistics, bool offsetOnly);

protected:
    void OnInitDialog() override;

private:
    tFFCOut statistics_;
    bool offsetOnly_;
};

} // namespace camvoy::calibration
