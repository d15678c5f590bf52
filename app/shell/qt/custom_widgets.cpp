#include "custom_widgets.h"

#include <map>

namespace camvoy::qt {
namespace {

std::map<std::string, CustomWidgetFactory> &Registry()
{
    static std::map<std::string, CustomWidgetFactory> registry;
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
    return it == Registry().end() ? nullptr : &it->second;
}

} // namespace camvoy::qt
