/*
 * Picks the folder the program runs in and makes it the current directory. The current folder wins
 * when it already has a Config subfolder; otherwise the user's data folder is prepared.
 * EnterWorkingDirectory reads the current path and passes it to ChooseWorkingDirectory, together
 * with the user data folder and the installed Config folder found next to the running executable.
 * It then changes into the chosen folder. Preparing the data folder creates its Config and copies
 * installed .xml description files into it. All errors reach the caller through one error_code,
 * and a usable folder is still returned.
 */
#include "session/settings/working_directory.h"

#include "session/settings/settings_paths.h"

namespace camvoy::session {
namespace fs = std::filesystem;

namespace {

// Any error during the check counts as no Config folder, so an unreadable folder falls through to
// the data folder.
bool HoldsConfig(const fs::path &folder)
{
    std::error_code ignored;
    return fs::is_directory(folder / "Config", ignored);
}

bool IsDescriptionFile(const fs::directory_entry &entry)
{
    std::error_code ignored;
    return entry.is_regular_file(ignored) && entry.path().extension() == ".xml";
}

void CopyDescriptionFiles(const fs::path &from, const fs::path &to, std::error_code &error)
{
    fs::directory_iterator files(from, error);
    // The loop stops at the first error from opening, advancing or copying, so files after a
    // failed copy are not visited.
    for (; !error && files != fs::directory_iterator(); files.increment(error)) {
        if (IsDescriptionFile(*files)) {
            // update_existing copies only when the target is missing or older than the installed
            // file, so a user's newer copy stays.
            fs::copy_file(files->path(), to / files->path().filename(),
                fs::copy_options::update_existing, error);
        }
    }
}

} // namespace

fs::path ChooseWorkingDirectory(const fs::path &current, const fs::path &dataFolder,
    const fs::path &installedConfig, std::error_code &error)
{
    error.clear();
    // With no data folder to prepare, the current folder is used and the error stays clear.
    if (HoldsConfig(current) || dataFolder.empty()) {
        return current;
    }
    fs::path config = dataFolder / "Config";
    fs::create_directories(config, error);
    // Without installed files (a build tree, say) the data folder still serves.
    std::error_code ignored;
    if (!error && !installedConfig.empty() && fs::is_directory(installedConfig, ignored)) {
        CopyDescriptionFiles(installedConfig, config, error);
    }
    // A description file that could not be copied is reported, but the data folder still
    // serves as long as its Config folder exists.
    return fs::is_directory(config, ignored) ? dataFolder : current;
}

fs::path InstalledConfigFolder()
{
    std::error_code error;
    // For a binary at /usr/bin, the two parent_path calls below give /usr, so the result is
    // /usr/share/camvoy/Config. A failed read gives an empty path, which ChooseWorkingDirectory
    // treats as no installed files.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return program.parent_path().parent_path() / "share" / "camvoy" / "Config";
}

fs::path EnterWorkingDirectory(std::error_code &error)
{
    fs::path current = fs::current_path(error);
    if (error) {
        return {};
    }
    fs::path folder
        = ChooseWorkingDirectory(current, UserDataFolder(), InstalledConfigFolder(), error);
    // A separate code keeps any preparation error when the change succeeds; a failed change
    // replaces it, and the old folder is returned.
    std::error_code changed;
    fs::current_path(folder, changed);
    if (changed) {
        error = changed;
        return current;
    }
    return folder;
}

} // namespace camvoy::session
