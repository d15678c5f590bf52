// Widget factories for the composite controls (value control, region-of-interest editor,
// terminal console) that models hold as custom controls.
#pragma once

#include "camvoy/ui/dialog.h"

#include <QWidget>

#include <functional>
#include <string>

namespace camvoy::qt {

// A custom widget follows its control's state when the model changes it.
class CustomWidget {
public:
    virtual ~CustomWidget() = default;
    virtual void SyncFromModel(const ui::Control &control) = 0;
};

// Creates the widget of a custom control; the widget may also implement CustomWidget.
using CustomWidgetFactory
    = std::function<QWidget *(ui::Dialog &dialog, const ui::Control &control, QWidget *parent)>;

// Registers the factory of a custom class name, replacing any earlier one.
void RegisterCustomWidget(const std::string &className, CustomWidgetFactory factory);
const CustomWidgetFactory *FindCustomWidget(const std::string &className);

} // namespace camvoy::qt
