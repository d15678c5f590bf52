// The text form of the settings file: one "[Section]" header per section, then one value per
// line, typed so a person can read and edit it:
//     BaudRate=dword:00002580
//     Name="ttyUSB0"
// Texts escape \\, \", \n, \r, \t and other control bytes (\xHH), so any text round-trips.
// Lines starting with ";" or "#" are comments.
#pragma once

#include "session/settings/settings_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace camvoy::session {

// Never fails: a line that cannot be read is skipped, and so are the values under a header
// that cannot be read, so damage costs only what it touches.
SettingsStore ParseSettings(std::string_view text);
std::string FormatSettings(const SettingsStore &store);

std::optional<SettingValue> ParseSettingValue(std::string_view text);
std::string FormatSettingValue(const SettingValue &value);

} // namespace camvoy::session
