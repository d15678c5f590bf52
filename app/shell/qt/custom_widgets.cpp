/*
 * Keeps a map from custom class name to widget factory, built on first use with the Curve entry in
 * place. Registering replaces a name's factory, and lookup returns a pointer into the map or null.
 */
#include "custom_widgets.h"

#include "curve_widget.h"

#include <map>

namespace camvoy::qt {
namespace {

// The program's own composite controls that need drawing of their own.
std::map<std::string, CustomWidgetFactory> &Registry()
{
    static std::map<std::string, CustomWidgetFactory> registry = {
        {CurveWidget::kClassName,
            [](ui::Dialog &, const ui::Control &, QWidget *parent) -> QWidget * {
                return new CurveWidget(parent);
            }},
    };
    return registry;
}

} // namespace

void RegisterCustomWidget(const std::string &className, CustomWidgetFactory factory)
{
    Registry()[className] = std::move(factory);
}

const CustomWidgetFactory *FindCustomWidget(const std::string &className)
{
    auto it = Registry().find(className);
    // An unknown name gives nullptr, which CreateCustom treats as no factory.
    return it == Registry().end() ? nullptr : &it->second;
}

} // namespace camvoy::qt
