// The generic renderer: any dialog model as Qt widgets at the model's absolute positions.
// Model changes reach the widgets through the observer; the operator's actions reach the
// model through its User* calls.
#pragma once

#include "camvoy/ui/dialog.h"
#include "dialog_units.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace camvoy::qt {

class DialogWidget : public QWidget, public ui::DialogObserver {
    Q_OBJECT
public:
    explicit DialogWidget(ui::Dialog &model, QWidget *parent = nullptr);
    ~DialogWidget() override;

    ui::Dialog *Model() const { return model_; }
    // How template pixels become screen pixels in this widget's font.
    const DialogUnits &Units() const { return units_; }
    // The widget of a control (the first one with that id), or nullptr.
    QWidget *WidgetOf(int id) const;
    // The widget of one of the model's controls (ids need not be unique), or nullptr.
    QWidget *WidgetOf(const ui::Control &control) const;
    // Called when the model ends the dialog.
    void SetEndListener(std::function<void(int)> listener) { ended_ = std::move(listener); }
    // Lets go of the model (it left its sheet); the widget shows nothing more.
    void Detach();

    void ControlChanged(int id) override;
    void ControlsChanged() override;
    void CaptionChanged() override;
    void DialogEnded(int result) override;
    void FocusRequested(int id) override;
    void DialogDestroyed() override;

    QSize sizeHint() const override;

    // Runs an operator action on the model unless the widgets are being synchronised, then
    // brings the control's widget back in line with what the model decided.
    void Deliver(int id, const std::function<void(ui::Dialog &)> &action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Entry {
        const ui::Control *control;
        QWidget *widget;
        const ui::Dialog *child; // the nested dialog the widget was made for
    };

    void Build();
    void Clear();
    void Sync(const ui::Control &control, QWidget *widget);
    void Resync(int id);

    ui::Dialog *model_;
    DialogUnits units_;
    std::vector<Entry> entries_;
    std::function<void(int)> ended_;
    bool syncing_ = false;
};

} // namespace camvoy::qt
