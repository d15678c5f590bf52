// The application's settings: the session's port and line settings, the Camera Link search
// paths, the language, the window positions, the last update package and the detected
// families. Read at start-up over the defaults, written back when the main window goes.
#pragma once

#include "core/camera_kinds.h"
#include "session/settings/settings_store.h"

#include <portway.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace camvoy::session {

inline constexpr uint32_t kDefaultLanguage = 2048; // the system's default language
// The first serial port of the machine, as "COM1" is elsewhere.
inline constexpr char16_t kDefaultPortName[] = u"ttyS0";
inline constexpr char16_t kDevicePathPrefix[] = u"/dev/";

// "CameraDetection" bits.
using core::kDetectAscii;
using core::kDetectDorvik;
using core::kDetectPyral;

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const WindowRect &) const = default;
};

inline constexpr WindowRect kDefaultTerminalRect {30, 30, 200, 300};

struct AppSettings {
    SC_PORTINFOW port {};
    std::string clPaths; // ";"-separated folders
    uint32_t language = kDefaultLanguage;
    int32_t initPosX = 0; // the main window's normal left and top
    int32_t initPosY = 0;
    bool showTerminal = false;
    WindowRect terminalRect = kDefaultTerminalRect; // the terminal's normal rectangle
    std::string lastKitstore;
    bool detectAscii = true;
    bool detectDorvik = true;
    bool detectPyral = true;
};

// The settings of a fresh user; the main window stays where it was created.
// A COM port's device path: "/dev/" and its name.
void SetComPath(SC_PORTINFOW &port);

// The "CameraDetection" bits of the three detect flags.
uint32_t DetectionBits(const AppSettings &settings);

AppSettings DefaultSettings(int32_t mainWindowX, int32_t mainWindowY);
// A COM port's descriptor with its device path and the default line settings.
SC_PORTINFOW DefaultPort();

// Reads "Port" and "Preferences" over the current values: a value that is missing, of the
// other type or too long for its field keeps what was there.
void ReadSettings(const SettingsStore &store, AppSettings &settings);
// Writes every value of "Port" and "Preferences", deleting those that must not exist.
void WriteSettings(const AppSettings &settings, SettingsStore &store);
// The "Private" switch: a value "PartNumberTool" of at most four bytes; never created.
bool ReadPrivateSwitch(const SettingsStore &store);
// "Language" alone, for picking the resources before the main window exists.
uint32_t ReadLanguage(const SettingsStore &store);

// Where the windows go at start-up. With Shift held the stored positions are ignored for
// this run (they are still saved at exit).
struct StartupPlacement {
    bool restore = false;
    int32_t mainX = 0;
    int32_t mainY = 0;
    WindowRect terminal;
    bool showTerminal = false;
};
StartupPlacement PlaceWindowsAtStartup(const AppSettings &settings, bool shiftHeld);

// What the main window records when it is asked to close.
void RecordWindowsAtClose(AppSettings &settings, int32_t mainX, int32_t mainY, bool terminalVisible,
    const WindowRect &terminalRect);

// The settings file of one user, with the start-up and exit steps the main window runs.
class ApplicationSettings {
public:
    // An empty path reads and writes nothing (no home folder known).
    explicit ApplicationSettings(std::filesystem::path file);

    void LoadDefaults(int32_t mainWindowX, int32_t mainWindowY);
    // Reads the file over the current values and the private switch; a missing or damaged
    // file leaves the defaults, silently.
    void Load();
    // Re-reads the file and writes this program's values into it, so values it does not own
    // ("Private", anything added by hand) survive. False when the file could not be written.
    bool Save() const;

    // Whether the "&Advanced" menu gets the part-number tool command.
    bool PrivateMode() const { return m_privateMode; }
    AppSettings &Values() { return m_values; }
    const AppSettings &Values() const { return m_values; }
    const std::filesystem::path &File() const { return m_file; }

private:
    std::filesystem::path m_file;
    AppSettings m_values;
    bool m_privateMode = false;
};

// Reads the file into a store; an empty store when it is missing or unreadable.
SettingsStore LoadSettingsFile(const std::filesystem::path &file);
bool SaveSettingsFile(const std::filesystem::path &file, const SettingsStore &store);

} // namespace camvoy::session
