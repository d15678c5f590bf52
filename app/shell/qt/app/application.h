// The whole program put together: settings, working folder, description catalogue, main and
// terminal windows, and the camera session with the family drivers it can create.
#pragma once

#include <filesystem>
#include <memory>

namespace camvoy::qt {

class MainWindow;
class TerminalWindow;

class Application {
public:
    struct Options {
        std::filesystem::path workingDirectory; // holds "Config"
        std::filesystem::path settingsFile; // empty: nothing is read or written
    };

    // Runs the start-up steps: settings, catalogue, windows and their positions.
    explicit Application(const Options &options);
    // Records the window positions and writes the settings back.
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Shows the windows where the settings put them.
    void Show();

    MainWindow &Window();
    TerminalWindow &Terminal();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace camvoy::qt
