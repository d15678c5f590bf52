// The "Manual Calibration" page: flat-field coefficients built from raw dark and light
// files, saved to and loaded from text files, sent to and read from the camera through the
// family driver that hosts the page. The page owns the coefficient arrays; everything that
// depends on the camera family goes through the host.
#pragma once

#include "calibration/calibration_host.h"
#include "calibration/raw_build.h"
#include "camvoy/ui/property_sheet.h"
#include "description/control_description.h"

#include <cstdint>
#include <string>
#include <vector>

namespace camvoy::calibration {

class CCalibrationPage : public ui::Page {
public:
    static constexpr int kTemplateId = 158;
    static constexpr int kDarkGroup = 1190;
    static constexpr int kLightGroup = 1191;
    static constexpr int kCoefficientGroup = 1192;
    static constexpr int kDarkSelect = 1193;
    static constexpr int kDarkPath = 1194;
    static constexpr int kLightSelect = 1195;
    static constexpr int kLightPath = 1196;
    static constexpr int kLoad = 1197;
    static constexpr int kBuild = 1199;
    static constexpr int kSave = 1152;
    static constexpr int kSend = 1153;
    static constexpr int kRead = 1154;
    static constexpr int kStatus = 1233;
    static constexpr int kComponents = 1079;
    static constexpr int kWidth = 1228;
    static constexpr int kLines = 1229;
    static constexpr int kPicture = 1209;

    // In offset-only mode there is no light file and no gain coefficient.
    CCalibrationPage(ui::Host &host, CCalibrationHost &calibrationHost, bool offsetOnly);

    // The camera's line: width and lines per image, and the processing depth (also the
    // default depth of both raw files).
    void SetGeometry(uint32_t width, uint32_t lines, uint16_t bits);
    void SetFormat(uint32_t formatWord);
    // The PRNU entry of a description: "FmtA" (gain) and "FmtB" (offset), each "width" or
    // "width:fraction", make a one-component format. False when neither is usable.
    bool ApplyDescription(const description::CControlDescription &entry);

    // The raw files as the "Select Raw File" dialog left them (tests and scripts set them
    // directly; an empty path means no file).
    void SelectDarkFile(const RawFileSelection &file);
    void SelectLightFile(const RawFileSelection &file);

    // What the buttons do.
    void Build();
    void LoadFromFile();
    void SaveToFile();
    void SendToCamera();
    void ReadFromCamera();

    uint32_t LineWidth() const { return width_; }
    uint32_t LinesPerImage() const { return lines_; }
    uint32_t FormatWord() const { return formatWord_; }
    bool OffsetOnly() const { return offsetOnly_; }
    bool CoefficientsReady() const { return ready_; }
    const std::vector<uint32_t> &Gains() const { return gains_; }
    const std::vector<uint32_t> &Offsets() const { return offsets_; }
    std::vector<uint32_t> &Gains() { return gains_; }
    std::vector<uint32_t> &Offsets() { return offsets_; }
    size_t PixelCount() const { return size_t {width_} * lines_; }
    // The statistics the last successful build showed in its adjustment dialog.
    const tFFCOut &LastStatistics() const { return statistics_; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;

private:
    void BuildTemplate();
    void Reallocate();
    void Refresh();
    void ChooseRawFile(RawFileSelection &file, int pathEdit);
    bool FilePresent(const RawFileSelection &file) const;
    bool ConfirmWarnings(int32_t warnings);
    uint16_t Components() const;
    bool HasArrays() const { return !offsets_.empty(); }

    CCalibrationHost &calibrationHost_;
    bool offsetOnly_;
    uint32_t width_ = 0;
    uint32_t lines_ = 1;
    uint16_t bits_ = CP_FFC_PROCESSING_BITS;
    uint32_t formatWord_ = 0;
    RawFileSelection dark_;
    RawFileSelection light_;
    bool ready_ = false;
    std::vector<uint32_t> gains_;
    std::vector<uint32_t> offsets_;
    tFFCOut statistics_ {};
};

} // namespace camvoy::calibration
