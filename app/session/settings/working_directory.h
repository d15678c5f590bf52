// The folder the program works in: it holds "Config" (the description files), the help and
// language files and the logs.
#pragma once

#include <filesystem>
#include <system_error>

namespace camvoy::session {

// The current folder when it holds a "Config" folder (portable use, development). Otherwise
// the user's data folder, whose "Config" is filled from the installed description files: a
// file missing there, or older than the installed one, is copied; the user's own files stay.
// When the data folder cannot be prepared, `error` says why and the current folder is
// returned so the program still starts.
std::filesystem::path ChooseWorkingDirectory(const std::filesystem::path &current,
    const std::filesystem::path &dataFolder, const std::filesystem::path &installedConfig,
    std::error_code &error);

// <prefix>/share/camvoy/Config for the running program at <prefix>/bin.
std::filesystem::path InstalledConfigFolder();

// Chooses the working folder for this user and makes it the current directory.
std::filesystem::path EnterWorkingDirectory(std::error_code &error);

} // namespace camvoy::session
