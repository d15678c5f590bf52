// Two panes sharing an area with a 3-pixel bar between them that the mouse can drag. The
// model computes the rectangles; the window moves its widgets there.
#pragma once

#include "camvoy/ui/control.h"

#include <cstdint>

namespace camvoy::terminal {

class CSimpleSplitter {
public:
    static constexpr int kBarWidth = 3;
    static constexpr int kSmallestPane = 10;

    struct Layout {
        ui::Rect first;
        ui::Rect bar;
        ui::Rect second;
        bool secondPlaced = true; // false while collapsed: the second pane stays where it was
    };

    // `stacked` puts the panes one above the other.
    explicit CSimpleSplitter(bool stacked = false)
        : stacked_(stacked)
    {
    }

    // "SIMPLE_SPLIT_V" side by side, "SIMPLE_SPLIT_H" stacked.
    const char *WindowClass() const { return stacked_ ? "SIMPLE_SPLIT_H" : "SIMPLE_SPLIT_V"; }
    bool Stacked() const { return stacked_; }

    void SetArea(ui::Rect area) { area_ = area; }
    ui::Rect Area() const { return area_; }
    // At 0 or above: pixels from the area's leading edge to the bar; below 0: percent of the
    // area (-1 to -100, anything lower counts as -100).
    void SetPosition(int32_t position) { position_ = position; }
    int32_t Position() const { return position_; }
    void SetMinimums(int first, int second);
    void SetVisible(bool visible) { visible_ = visible; }
    bool Visible() const { return visible_; }
    void SetCollapsed(bool collapsed) { collapsed_ = collapsed; }
    bool Collapsed() const { return collapsed_; }
    bool Dragging() const { return dragging_; }

    // The bar's offset from the leading edge.
    int BarOffset() const;
    Layout GetLayout() const;

    // A left button press on the visible bar starts a drag; true when it did.
    bool MouseDown(int x, int y);
    // While dragging, the bar follows the mouse; true when the layout changed.
    bool MouseMove(int x, int y);
    void MouseUp() { dragging_ = false; }

private:
    int Extent() const { return stacked_ ? area_.height : area_.width; }
    int Clamped(int offset) const;

    bool stacked_;
    ui::Rect area_;
    int32_t position_ = -50;
    int minFirst_ = kSmallestPane;
    int minSecond_ = kSmallestPane;
    bool visible_ = true;
    bool collapsed_ = false;
    bool dragging_ = false;
};

} // namespace camvoy::terminal
