/*
 * Finds the per-user configuration and data paths. An absolute environment variable is used as the
 * base; otherwise a folder below home is used. Home comes from $HOME or, failing that, the
 * password database. An unknown home gives an empty path all the way up.
 */
#include "session/settings/settings_paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace camvoy::session {
namespace {

std::filesystem::path HomeFolder()
{
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    // If the record does not fit in this buffer, getpwuid_r fails and home is empty.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd *result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0
        && result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return {};
}

// The base-directory rules ignore relative values.
std::filesystem::path BaseFolder(const char *variable, const char *fallbackBelowHome)
{
    const char *value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    std::filesystem::path home = HomeFolder();
    // An empty home stays empty rather than becoming the relative ".config", which would resolve
    // against the current directory.
    return home.empty() ? home : home / fallbackBelowHome;
}

} // namespace

std::filesystem::path SettingsFilePath()
{
    std::filesystem::path base = BaseFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? base : base / "ORVANE-Tessaly" / "Camvoy.conf";
}

std::filesystem::path UserDataFolder()
{
    std::filesystem::path base = BaseFolder("XDG_DATA_HOME", ".local/share");
    return base.empty() ? base : base / "camvoy";
}

} // namespace camvoy::session
