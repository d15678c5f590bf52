/*
 * Lays out two panes separated by a draggable bar, either side by side or stacked. The bar
 * position is kept as a pixel offset or, when negative, as a percentage of the extent. Dragging
 * replaces it with a clamped pixel offset.
 */
#include "terminal/console/simple_splitter.h"

#include <algorithm>

namespace camvoy::terminal {

void CSimpleSplitter::SetMinimums(int first, int second)
{
    // Minimums below kSmallestPane are raised to it.
    minFirst_ = std::max(first, kSmallestPane);
    minSecond_ = std::max(second, kSmallestPane);
}

// The first minimum wins when the area is too small for both.
int CSimpleSplitter::Clamped(int offset) const
{
    return std::max(minFirst_, std::min(offset, Extent() - minSecond_));
}

int CSimpleSplitter::BarOffset() const
{
    if (position_ >= 0)
        return Clamped(position_);
    // Percent mode is not clamped to the minimums: -25 over an extent of 400 puts the bar at 100,
    // and values past -100 count as 100.
    int percent = std::min(-position_, 100);
    return int(int64_t(Extent()) * percent / 100);
}

CSimpleSplitter::Layout CSimpleSplitter::GetLayout() const
{
    Layout layout;
    const ui::Rect &a = area_;
    if (collapsed_) {
        layout.first = {a.x, a.y, std::max(a.width - 2, 0), std::max(a.height - 2, 0)};
        layout.secondPlaced = false;
        return layout;
    }
    const int p = BarOffset();
    // The first pane takes p - 1 pixels and the second starts at p + 2, which leaves it Extent - p
    // - 2.
    const int rest = std::max(Extent() - p - 2, 0);
    if (stacked_) {
        layout.first = {a.x, a.y, a.width, std::max(p - 1, 0)};
        layout.bar = {a.x, a.y + p - 1, a.width, kBarWidth};
        layout.second = {a.x, a.y + p + 2, a.width, rest};
    } else {
        layout.first = {a.x, a.y, std::max(p - 1, 0), a.height};
        layout.bar = {a.x + p - 1, a.y, kBarWidth, a.height};
        layout.second = {a.x + p + 2, a.y, rest, a.height};
    }
    return layout;
}

bool CSimpleSplitter::MouseDown(int x, int y)
{
    if (!visible_ || collapsed_)
        return false;
    const ui::Rect bar = GetLayout().bar;
    dragging_ = x >= bar.x && x < bar.x + bar.width && y >= bar.y && y < bar.y + bar.height;
    return dragging_;
}

bool CSimpleSplitter::MouseMove(int x, int y)
{
    if (!dragging_)
        return false;
    const int offset = stacked_ ? y - area_.y : x - area_.x;
    const int32_t before = BarOffset();
    position_ = Clamped(offset);
    return position_ != before;
}

} // namespace camvoy::terminal
