/*
 * Draws a slider in colours the page chooses. Until SetColours gives at least one colour, drawing
 * is left to the style; afterwards paintEvent paints a 6-pixel rounded track centred in the
 * style's groove and the handle inset by one pixel. A missing colour falls back to the palette's
 * Base or Button, and both are lightened when the slider is disabled.
 */
#include "colour_slider.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace camvoy::qt {

ColourSlider::ColourSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    // Vertical sliders count from the top, as the program's pages expect.
    setInvertedAppearance(orientation == Qt::Vertical);
    // Controls are inverted as well, so keys and the wheel move the value the same way as the
    // drawing.
    setInvertedControls(orientation == Qt::Vertical);
}

void ColourSlider::SetColours(std::optional<QColor> window, std::optional<QColor> face)
{
    window_ = window;
    face_ = face;
    update();
}

void ColourSlider::paintEvent(QPaintEvent *event)
{
    // With neither colour set, the style's own painting is kept.
    if (!window_ && !face_) {
        QSlider::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect groove
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    QRect handle
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor window = window_.value_or(palette().color(QPalette::Base));
    QColor face = face_.value_or(palette().color(QPalette::Button));
    if (!isEnabled()) {
        // Disabled sliders are drawn 15% lighter in both colours.
        window = window.lighter(115);
        face = face.lighter(115);
    }
    QRect track = orientation() == Qt::Horizontal
        ? QRect(groove.left(), groove.center().y() - 3, groove.width(), 6)
        : QRect(groove.center().x() - 3, groove.top(), 6, groove.height());
    p.setPen(window.darker(150));
    p.setBrush(window);
    p.drawRoundedRect(track, 3, 3);
    p.setPen(face.darker(160));
    p.setBrush(face);
    p.drawRoundedRect(handle.adjusted(1, 1, -1, -1), 3, 3);
}

} // namespace camvoy::qt
