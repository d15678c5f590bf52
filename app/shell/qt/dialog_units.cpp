#include "dialog_units.h"

#include <QFontMetricsF>

#include <cmath>

namespace camvoy::qt {
namespace {

// The base units of the font the templates were laid out for.
constexpr double kTemplateCharWidth = 6.0;
constexpr double kTemplateCharHeight = 13.0;

// Dialog units take the average over the letters, not the font's own average width.
double AverageCharWidth(const QFont &font)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(font).horizontalAdvance(letters) / static_cast<double>(letters.size());
}

int Round(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

DialogUnits::DialogUnits(const QFont &font)
    : x_(AverageCharWidth(font) / kTemplateCharWidth)
    // The pitch of laid-out lines, not the rounded height: Qt's text layout gives each line the
    // font's height rounded up, plus any leading.
    , y_(std::ceil(QFontMetricsF(font).lineSpacing()) / kTemplateCharHeight)
{
}

int DialogUnits::X(int templateX) const
{
    return Round(templateX * x_);
}

int DialogUnits::Y(int templateY) const
{
    return Round(templateY * y_);
}

QRect DialogUnits::ToScreen(const ui::Rect &rect) const
{
    const int left = X(rect.x);
    const int top = Y(rect.y);
    return QRect(left, top, X(rect.x + rect.width) - left, Y(rect.y + rect.height) - top);
}

QSize DialogUnits::ToScreen(int width, int height) const
{
    return QSize(X(width), Y(height));
}

} // namespace camvoy::qt
