// Where the per-user files live, after the XDG base-directory rules.
#pragma once

#include <filesystem>

namespace camvoy::session {

// $XDG_CONFIG_HOME/ORVANE-Tessaly/Camvoy.conf, with ~/.config when the variable is unset or
// not an absolute path; empty when no home folder is known (nothing is then read or written).
std::filesystem::path SettingsFilePath();

// $XDG_DATA_HOME/camvoy, with ~/.local/share likewise; empty when no home folder is known.
std::filesystem::path UserDataFolder();

} // namespace camvoy::session
