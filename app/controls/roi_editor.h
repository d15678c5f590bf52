// The region-of-interest editor: start, stop and size of the region on each sensor axis, with
// spin buttons and sliders, an "Auto center" switch, and a frame standing for the whole
// sensor in which the region is drawn. It keeps the region inside the sensor (start + size at
// most the size maximum) and tells its page which camera value the operator changed: the
// notification -800 first, then ChangedItem() names start X, start Y, size X or size Y.
#pragma once

#include "camvoy/ui/dialog.h"

#include <array>

namespace camvoy::controls {

class CRoiEditor : public ui::Dialog {
public:
    static constexpr int kTemplateId = 110;
    static constexpr const char *kClassName = "RoiEditor";

    // The camera values, as the notification names them.
    enum Item { kStartX = 0, kStartY = 1, kSizeX = 4, kSizeY = 5 };

    // Dialog items: per axis (X then Y) an edit, a spin and a caption for start, stop and
    // size, a start slider and a size slider; the check box and the frame.
    static constexpr int kStartEdit[2] = {1101, 1102};
    static constexpr int kStopEdit[2] = {1103, 1104};
    static constexpr int kSizeEdit[2] = {1105, 1106};
    static constexpr int kStartSpin[2] = {1111, 1112};
    static constexpr int kStopSpin[2] = {1113, 1114};
    static constexpr int kSizeSpin[2] = {1115, 1116};
    static constexpr int kStartCaption[2] = {1121, 1122};
    static constexpr int kStopCaption[2] = {1123, 1124};
    static constexpr int kSizeCaption[2] = {1125, 1126};
    static constexpr int kStartSlider[2] = {1131, 1133};
    static constexpr int kSizeSlider[2] = {1132, 1134};
    static constexpr int kAutoCenter = 1140;
    static constexpr int kFrame = 1141;

    struct Range {
        int startMin = 0;
        int startMax = 0;
        int sizeMin = 1;
        int sizeMax = 1; // the sensor's extent on the axis
    };

    explicit CRoiEditor(ui::Host &host);
    // Takes the place and id of a placeholder control of the page, which disappears.
    bool Create(int placeholderId, ui::Dialog &page);

    void SetRanges(const Range &x, const Range &y);
    const Range &RangeOf(int axis) const { return axes_[axis].range; }
    // All four at once without notifying; centred when auto centre is on.
    void SetRegion(int startX, int startY, int sizeX, int sizeY);
    // Values reported by the camera: never notified. A start switches auto centre off.
    void SetStartX(int value) { CameraStart(0, value); }
    void SetStartY(int value) { CameraStart(1, value); }
    void SetSizeX(int value) { SetSize(0, value, false, false, false); }
    void SetSizeY(int value) { SetSize(1, value, false, false, false); }
    int StartX() const { return axes_[0].start; }
    int StartY() const { return axes_[1].start; }
    int SizeX() const { return axes_[0].size; }
    int SizeY() const { return axes_[1].size; }
    bool AutoCenter() const { return autoCenter_; }
    // The item of the last notification.
    Item ChangedItem() const { return changed_; }
    void EnableEditor(bool enable);

    // The region's rectangle inside a frame of that place and size.
    ui::Rect RegionRect(const ui::Rect &frame) const;
    // Halves toward zero: 261.5 gives 261, -261.5 gives -261.
    static int RoundHalfTowardZero(double value);

protected:
    void OnCommand(int id, int code) override;
    void OnScroll(int id, ui::ScrollCode code, int position) override;
    bool OnOk() override;

private:
    struct Axis {
        Range range;
        int start = 0;
        int size = 1;
        int lastStart = 0;
        int lastSize = 1;
    };

    void BuildTemplate();
    void ApplyRanges();
    void SetStart(int axis, int value, bool notify, bool fromSlider);
    void SetSize(int axis, int value, bool notify, bool forced, bool fromSlider);
    void CameraStart(int axis, int value);
    void Centre(int axis);
    void SetAutoCenter(bool on);
    void EnableStartAndStop();
    void TypedStart(int axis);
    void TypedSize(int axis);
    void TypedStop(int axis);
    void SpunStop(int axis, int position);
    void Refresh();
    void Redraw();
    void Notify(Item item);
    int Stop(int axis) const { return axes_[axis].start + axes_[axis].size - 1; }
    // The edit's number; false when it holds none.
    bool EditNumber(int id, int &value) const;

    std::array<Axis, 2> axes_ {};
    bool autoCenter_ = false;
    bool enabled_ = true;
    Item changed_ = kStartX;
};

} // namespace camvoy::controls
