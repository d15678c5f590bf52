// How the renderer handles each kind of control: one row per ui::ControlKind, so a new kind
// is one more row rather than a case in several switches.
#pragma once

#include "camvoy/ui/control.h"
#include "dialog_units.h"

#include <QString>

#include <string>

class QWidget;

namespace camvoy::qt {

class DialogWidget;

struct ControlKindHandler {
    ui::ControlKind kind;
    // Makes the widget as a child of the view.
    QWidget *(*create)(DialogWidget &view, const ui::Control &control);
    // Hands the operator's actions on the widget to the model through the view.
    void (*connect)(DialogWidget &view, const ui::Control &control, QWidget *widget);
    // Brings the control's content (text, check, items, range, picture) into the widget;
    // template pixels (picture sizes, column widths) go to the screen through `units`.
    void (*sync)(const ui::Control &control, QWidget *widget, const DialogUnits &units);
};

const ControlKindHandler &HandlerOf(ui::ControlKind kind);

// A caption as static controls show it: "&&" reads "&" and a single "&" (a mnemonic) goes.
QString LabelText(const std::string &text);

} // namespace camvoy::qt
