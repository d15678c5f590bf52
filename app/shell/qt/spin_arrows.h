// The up-down arrows of a spin button; the buddy edit is a control of its own.
#pragma once

#include <QWidget>

namespace camvoy::qt {

class SpinArrows : public QWidget {
    Q_OBJECT
public:
    explicit SpinArrows(QWidget *parent = nullptr);

signals:
    void stepped(int delta);
};

} // namespace camvoy::qt
