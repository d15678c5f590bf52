// How the program shows a message or an error number to the operator.
#pragma once

#include "camvoy/ui/host.h"

#include <cstdint>
#include <string>

namespace camvoy::core {

inline constexpr const char *kAppCaption = "Camvoy";

// A short text of our own for a system error code; empty for a code without one.
std::string SystemErrorText(uint32_t code);

// The text shown for an error number: the system text below 10000, else (or when the
// system has none) the string-table entry, else entry 13000 and the code as "%s (0x%08x)".
std::string ErrorText(uint32_t code);

// A modal message box with the program's caption.
int ShowMessage(ui::Host &host, const std::string &text, uint32_t flags = ui::mb::kOk);
int ShowStringMessage(ui::Host &host, uint32_t id, uint32_t flags = ui::mb::kOk);
// The error text of `code` in a modal box with the error icon.
void ShowError(ui::Host &host, uint32_t code);

} // namespace camvoy::core
