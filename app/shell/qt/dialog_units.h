// Template rectangles are pixels as the dialogs were laid out for the 8-point dialog font
// (average character width 6 pixels, height 13). On screen they are measured in that font's
// dialog units and drawn in the units of the font actually used, so every text keeps the room
// its template gave it whatever the desktop's font and resolution.
#pragma once

#include "camvoy/ui/control.h"

#include <QFont>
#include <QRect>
#include <QSize>

namespace camvoy::qt {

class DialogUnits {
public:
    explicit DialogUnits(const QFont &font);

    int X(int templateX) const;
    int Y(int templateY) const;
    // Edges are placed, not lengths, so that controls that touch in the template still do.
    QRect ToScreen(const ui::Rect &rect) const;
    QSize ToScreen(int width, int height) const;

private:
    double x_; // screen pixels per template pixel
    double y_;
};

} // namespace camvoy::qt
