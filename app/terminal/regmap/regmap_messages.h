// The texts of the register map's fault numbers and the box that shows them. This is the
// register map's only door to the program's string table and message boxes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace camvoy::ui {
class Host;
}

namespace camvoy::terminal {

// The string-table text of a number, nullopt when the table has none.
std::optional<std::string> RegmapMessage(uint32_t id);

// Entry `id` with each "%s" replaced by the next name in order. Names are inserted as they
// are, so a "%" in a name read from a file never acts as a conversion.
std::string FormatRegmapSuffix(uint32_t id, std::initializer_list<std::string_view> names);

// A modal box with the program's caption and an OK button.
void ShowRegmapBox(ui::Host &host, const std::string &text);

} // namespace camvoy::terminal
