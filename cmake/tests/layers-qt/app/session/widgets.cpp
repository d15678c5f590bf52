// A fixture for the layer check: program logic drawing with Qt.
#include <QWidget>
