// The program's pictures, drawn rather than loaded: connection state, camera families and
// the program icon.
#pragma once

#include <QPixmap>
#include <QSize>

#include <string>

namespace camvoy::qt {

// The picture of that name at that size; a neutral frame for an unknown name.
QPixmap Picture(const std::string &name, QSize size);

} // namespace camvoy::qt
