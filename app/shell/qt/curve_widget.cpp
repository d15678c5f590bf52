/*
 * Draws a custom control's item data as an antialiased line on a white sunken panel. SyncFromModel
 * copies each item's data and repaints only when the list changed; paintEvent maps index and value
 * onto the same 0 to count-1 scale.
 */
#include "curve_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace camvoy::qt {

CurveWidget::CurveWidget(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void CurveWidget::SyncFromModel(const ui::Control &control)
{
    std::vector<int64_t> values;
    values.reserve(control.state.items.size());
    for (const ui::ListItem &item : control.state.items)
        values.push_back(item.data);
    if (values != values_) {
        values_ = std::move(values);
        update();
    }
}

void CurveWidget::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // With fewer than two values only the frame is drawn, which also keeps top from being zero.
    if (values_.size() < 2)
        return;
    const QRectF area = QRectF(contentsRect()).adjusted(2, 2, -2, -2);
    const double top = static_cast<double>(values_.size() - 1);
    QPainterPath path;
    for (size_t i = 0; i < values_.size(); ++i) {
        // Values are clamped to the square: with 5 items top is 4, so 9 is drawn at the top edge,
        // -1 at the bottom, and item i sits at i/4 of the width.
        const double value = std::clamp(static_cast<double>(values_[i]), 0.0, top);
        const QPointF point(area.left() + area.width() * static_cast<double>(i) / top,
            area.bottom() - area.height() * value / top);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 90, 200), 1.5));
    painter.drawPath(path);
}

} // namespace camvoy::qt
