/*
 * Draws each picture in code on a transparent pixmap. Picture picks a drawing function by name,
 * and each function scales to the rectangle it is given. A table maps camera family names to a
 * body colour and a label for the shared camera drawing. Unknown names get a dashed frame, so a
 * missing picture still takes its room.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <map>

namespace camvoy::qt {
namespace {

void DrawConnected(QPainter &p, const QRectF &r)
{
    p.setBrush(QColor(60, 170, 80));
    p.setPen(QPen(QColor(30, 100, 40), r.width() / 24));
    // The 2-pixel inset keeps the outline inside the pixmap; at 48 pixels the pen is 2 wide (48 /
    // 24).
    p.drawEllipse(r.adjusted(2, 2, -2, -2));
    // A joined plug: two prongs meeting a socket.
    p.setPen(QPen(Qt::white, r.width() / 10, Qt::SolidLine, Qt::RoundCap));
    QPointF c = r.center();
    // s is a fifth of the width: at 48 pixels s = 9.6, so the bar runs 19.2 pixels each side of
    // the centre and the prongs are 19.2 tall.
    double s = r.width() / 5;
    p.drawLine(QPointF(c.x() - 2 * s, c.y()), QPointF(c.x() + 2 * s, c.y()));
    p.drawLine(QPointF(c.x() - s / 2, c.y() - s), QPointF(c.x() - s / 2, c.y() + s));
    p.drawLine(QPointF(c.x() + s / 2, c.y() - s), QPointF(c.x() + s / 2, c.y() + s));
}

void DrawDisconnected(QPainter &p, const QRectF &r)
{
    p.setBrush(QColor(200, 200, 200));
    p.setPen(QPen(QColor(120, 120, 120), r.width() / 24));
    p.drawEllipse(r.adjusted(2, 2, -2, -2));
    // An open plug: two halves apart.
    QPointF c = r.center();
    double s = r.width() / 5;
    p.setPen(QPen(QColor(90, 90, 90), r.width() / 10, Qt::SolidLine, Qt::RoundCap));
    // The two halves stop s / 2 short of the centre, leaving a gap one s wide that the red slash
    // crosses.
    p.drawLine(QPointF(c.x() - 2 * s, c.y()), QPointF(c.x() - s / 2, c.y()));
    p.drawLine(QPointF(c.x() + s / 2, c.y()), QPointF(c.x() + 2 * s, c.y()));
    p.setPen(QPen(QColor(200, 30, 30), r.width() / 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - s / 3, c.y() - s), QPointF(c.x() + s / 3, c.y() + s));
}

void DrawCamera(QPainter &p, const QRectF &r, const QColor &body, const QString &label)
{
    // The body spans 10% to 70% of the width and 20% to 70% of the height; the lens takes the next
    // 20%, ending at 90%.
    QRectF box(
        r.left() + r.width() * 0.1, r.top() + r.height() * 0.2, r.width() * 0.6, r.height() * 0.5);
    p.setPen(QPen(body.darker(160), 2));
    p.setBrush(body);
    p.drawRoundedRect(box, 6, 6);
    QRectF lens(
        box.right(), box.center().y() - box.height() * 0.3, r.width() * 0.2, box.height() * 0.6);
    p.setBrush(QColor(50, 50, 60));
    p.drawRect(lens);
    p.setBrush(QColor(120, 160, 220));
    // The glass is 8 pixels wide and centred on the lens's right edge, so half of it stands out
    // past the lens.
    p.drawEllipse(QRectF(lens.right() - 4, lens.top() + 2, 8, lens.height() - 4));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    // At 48 pixels the body is 24 tall, giving 6, so the 8-pixel floor applies.
    font.setPixelSize(std::max(8, static_cast<int>(box.height() / 4)));
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, label);
}

void DrawProgram(QPainter &p, const QRectF &r)
{
    DrawCamera(p, r, QColor(40, 90, 160), "C");
}

// A line's raw response (bright in the middle, dark at the edges) and the flat line the
// coefficients make of it.
void DrawCalibration(QPainter &p, const QRectF &r)
{
    const QRectF plot = r.adjusted(6, 6, -6, -6);
    p.setPen(QPen(Qt::gray, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    QPainterPath raw;
    for (int i = 0; i <= 40; ++i) {
        const double x = i / 40.0;
        // A parabola: 1.0 at the middle and 1 - 2.4 * 0.25 = 0.4 at either end, less 0.12 at i =
        // 4, 13, 22, 31 and 40.
        const double shading = 1.0 - 2.4 * (x - 0.5) * (x - 0.5) - (i % 9 == 4 ? 0.12 : 0.0);
        const QPointF point(
            plot.left() + x * plot.width(), plot.bottom() - 0.85 * shading * plot.height());
        if (i == 0)
            raw.moveTo(point);
        else
            raw.lineTo(point);
    }
    p.setPen(QPen(QColor(200, 120, 40), 2));
    p.drawPath(raw);
    p.setPen(QPen(QColor(40, 140, 90), 2));
    // 0.15 from the top is 0.85 from the bottom, the height the raw curve reaches at its middle,
    // so the flat line meets the peak.
    const double flat = plot.top() + 0.15 * plot.height();
    p.drawLine(QPointF(plot.left(), flat), QPointF(plot.right(), flat));
}

// The OVRINA X4 signal chain: the sensor's four channels with their analogue gain and
// offset, then the digital stages, the flat-field correction and the output.
void DrawX4Synoptic(QPainter &p, const QRectF &r)
{
    const QStringList stages {
        "Sensor\n4 channels", "Gain\nOffset", "Digital\ngain, offset", "FPN\nPRNU", "Output"};
    const auto count = static_cast<double>(stages.size());
    // With five stages, a gap of width / 25 and six gaps (before, between and after the boxes)
    // leave each box 19 / 125 of the width: at 125 pixels, gaps of 5 and boxes of 19.
    const double gap = r.width() / (count * 5.0);
    const double width = (r.width() - gap * (count + 1)) / count;
    const double height = r.height() * 0.45;
    const double top = r.center().y() - height / 2;
    QFont font = p.font();
    font.setPixelSize(std::max(8, static_cast<int>(std::min(height / 6, width / 6))));
    p.setFont(font);
    for (qsizetype i = 0; i < stages.size(); ++i) {
        const QRectF box(gap + static_cast<double>(i) * (width + gap), top, width, height);
        p.setPen(QPen(QColor(30, 100, 95), 2));
        p.setBrush(i == 0 ? QColor(40, 140, 130) : QColor(220, 236, 255));
        p.drawRoundedRect(box, 6, 6);
        p.setPen(i == 0 ? Qt::white : QColor(20, 40, 60));
        p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, stages[i]);
        if (i + 1 < stages.size()) {
            // An arrow to the next stage.
            const double y = box.center().y();
            const QPointF from(box.right() + 2, y);
            // The arrow fills the gap less 2 pixels at each end; the two short strokes make its
            // head.
            const QPointF to(box.right() + gap - 2, y);
            p.setPen(QPen(QColor(60, 60, 60), 2));
            p.drawLine(from, to);
            p.drawLine(to, to + QPointF(-5, -4));
            p.drawLine(to, to + QPointF(-5, 4));
        }
    }
}

void DrawFrame(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Trimmed by one pixel so the right and bottom lines fall inside the pixmap.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

QPixmap Picture(const std::string &name, QSize size)
{
    // An empty size, such as a default QSize, falls back to 48 by 48.
    if (size.isEmpty())
        size = QSize(48, 48);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r(0, 0, size.width(), size.height());
    // Built once, on the first call; the fixed names below are tested before it.
    static const std::map<std::string, std::pair<QColor, QString>> families = {
        {"family_selkana", {QColor(170, 60, 60), "SELKANA"}},
        {"family_ovrina_x2", {QColor(60, 110, 170), "OVRINA X2"}},
        {"family_ovrina_x4", {QColor(40, 140, 130), "OVRINA X4"}},
        {"family_dorvik", {QColor(150, 110, 40), "DORVIK"}},
        {"family_pyral", {QColor(110, 70, 150), "PYRAL"}},
        {"family_general", {QColor(110, 110, 110), "CAMERA"}},
    };
    if (name == "connected")
        DrawConnected(p, r);
    else if (name == "disconnected")
        DrawDisconnected(p, r);
    else if (name == "program")
        DrawProgram(p, r);
    else if (name == "calibration")
        DrawCalibration(p, r);
    else if (name == "synoptic_ovrina_x4")
        DrawX4Synoptic(p, r);
    else if (auto it = families.find(name); it != families.end())
        DrawCamera(p, r, it->second.first, it->second.second);
    else
        DrawFrame(p, r);
    return pixmap;
}

} // namespace camvoy::qt
