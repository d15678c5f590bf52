// The "Curve" custom control: the data of its control's items drawn as a curve over a square
// of item count x item count (a look-up table: entry i maps i to its value).
#pragma once

#include "custom_widgets.h"

#include <QFrame>

#include <vector>

namespace camvoy::qt {

class CurveWidget : public QFrame, public CustomWidget {
public:
    static constexpr const char *kClassName = "Curve";

    explicit CurveWidget(QWidget *parent);
    void SyncFromModel(const ui::Control &control) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<int64_t> values_;
};

} // namespace camvoy::qt
