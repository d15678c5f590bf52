/*
 * Wraps the core string table and message box for the register map code.
 */
#include "terminal/regmap/regmap_messages.h"

#include "core/error_display.h"
#include "core/string_table.h"

namespace camvoy::terminal {

std::optional<std::string> RegmapMessage(uint32_t id)
{
    // A missing entry gives nullopt here, whereas FormatRegmapSuffix uses LoadString.
    std::optional<std::string_view> text = core::FindString(id);
    if (!text)
        return std::nullopt;
    return std::string(*text);
}

std::string FormatRegmapSuffix(uint32_t id, std::initializer_list<std::string_view> names)
{
    std::string format = core::LoadString(id);
    std::string result;
    const std::string_view *next = names.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Example: with a format of "%s / %s" and names {"Main", "Gain"}, the result is "Main /
        // Gain". Once the names run out, any further "%s" is copied as it stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's'
            && next != names.end()) {
            result += *next++;
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

void ShowRegmapBox(ui::Host &host, const std::string &text)
{
    core::ShowMessage(host, text, ui::mb::kOk);
}

} // namespace camvoy::terminal
