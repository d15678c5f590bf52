// The slider of the value controls: a track in its window colour and a handle in its face
// colour, both settable by the page.
#pragma once

#include <QSlider>

#include <optional>

namespace camvoy::qt {

class ColourSlider : public QSlider {
    Q_OBJECT
public:
    explicit ColourSlider(Qt::Orientation orientation, QWidget *parent = nullptr);
    void SetColours(std::optional<QColor> window, std::optional<QColor> face);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> window_;
    std::optional<QColor> face_;
};

} // namespace camvoy::qt
