/*
 * Converts between the program's AppSettings and a SettingsStore of named sections, and loads and
 * saves that store as a file. Reading overwrites only fields whose stored values exist and pass
 * their checks, so values set beforehand survive missing or bad entries. Save parses the existing
 * file first, so entries this program does not write are kept, and it replaces the file
 * atomically. Texts are UTF-8 in the store and are checked against the unit limits of the port
 * record's fixed UTF-16 fields. ApplicationSettings holds the file path, the values and the
 * private-mode switch; defaults are set by the constructor or LoadDefaults before Load.
 */
#include "session/settings/app_settings.h"

#include "session/settings/atomic_file.h"
#include "session/settings/settings_format.h"

#include <camvoy/text.h>

#include <optional>
#include <string_view>
#include <utility>

namespace camvoy::session {
namespace {

using support::BoundedLength;
using support::CopyToFixed;
using support::Utf16ToUtf8;
using support::Utf8ToUtf16;

constexpr std::string_view kPort = "Port";
constexpr std::string_view kPreferences = "Preferences";
constexpr std::string_view kPrivate = "Private";

// Room for each text, in UTF-16 units without the terminator, as the fields hold them.
constexpr size_t kNameUnits = 63;
constexpr size_t kPathUnits = 259;
constexpr size_t kClPathsUnits = 1299;

// Gives nothing when the entry is missing, is not valid UTF-8, exceeds maxUnits or holds a NUL.
// Example: a 70-unit port name against kNameUnits 63 leaves the field as it was.
std::optional<std::u16string> ReadText16(
    const SettingsStore &store, std::string_view section, std::string_view name, size_t maxUnits)
{
    auto text = store.GetText(section, name);
    if (!text) {
        return std::nullopt;
    }
    auto wide = Utf8ToUtf16(*text);
    if (!wide || wide->size() > maxUnits || wide->find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    return wide;
}

// Texts kept as UTF-8 go through the same limits as those kept in the port record.
void ReadText(const SettingsStore &store, std::string_view section, std::string_view name,
    size_t maxUnits, std::string &target)
{
    if (auto wide = ReadText16(store, section, name, maxUnits)) {
        target = *Utf16ToUtf8(*wide);
    }
}

// A missing entry leaves target unchanged. The cast gives signed fields the stored bit pattern:
// 0xFFFFFFF6 read into an int32_t becomes -10.
template<typename T>
void ReadDword(
    const SettingsStore &store, std::string_view section, std::string_view name, T &target)
{
    if (auto value = store.GetDword(section, name)) {
        target = static_cast<T>(*value);
    }
}

// Gives nothing when the fixed field has no length within capacity, and WriteText then leaves the
// stored entry alone.
std::optional<std::string> FixedToUtf8(const char16_t *text, size_t capacity)
{
    auto length = BoundedLength(text, capacity);
    if (!length) {
        return std::nullopt;
    }
    return Utf16ToUtf8(std::u16string_view(text, *length));
}

void ReadPort(const SettingsStore &store, SC_PORTINFOW &port)
{
    ReadDword(store, kPort, "Type", port.type);
    if (auto name = ReadText16(store, kPort, "Name", kNameUnits)) {
        CopyToFixed(port.name, std::size(port.name), *name);
    }
    // A COM port's path is rebuilt from its name rather than read. Other types read the library
    // path, which is empty when the entry is missing or invalid, and the index.
    if (port.type == SC_TYPE_COM) {
        SetComPath(port);
    } else {
        auto library = ReadText16(store, kPort, "CLDll", kPathUnits);
        CopyToFixed(port.path, std::size(port.path), library.value_or(u""));
        ReadDword(store, kPort, "CLNum", port.index);
    }
    ReadDword(store, kPort, "BaudRate", port.baud);
    ReadDword(store, kPort, "Data", port.dataBits);
    ReadDword(store, kPort, "Parity", port.parity);
    ReadDword(store, kPort, "StopBits", port.stopBits);
}

// The width and height are added to the left and top read just before; a missing one keeps
// the default size rather than the default edge, which would turn the rectangle inside out.
void ReadTerminalRect(const SettingsStore &store, WindowRect &rect)
{
    // Example: a default rectangle 100,100,500,400 and a stored HT_X of 200 with no HT_W or HT_H
    // keep width 400 and height 300, giving right 600 and bottom 400. The sums are done in uint32
    // so they wrap instead of overflowing a signed value.
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    ReadDword(store, kPreferences, "HT_X", rect.left);
    ReadDword(store, kPreferences, "HT_Y", rect.top);
    ReadDword(store, kPreferences, "HT_W", width);
    ReadDword(store, kPreferences, "HT_H", height);
    rect.right
        = static_cast<int32_t>(static_cast<uint32_t>(rect.left) + static_cast<uint32_t>(width));
    rect.bottom
        = static_cast<int32_t>(static_cast<uint32_t>(rect.top) + static_cast<uint32_t>(height));
}

void ReadPreferences(const SettingsStore &store, AppSettings &settings)
{
    ReadDword(store, kPreferences, "Language", settings.language);
    ReadDword(store, kPreferences, "InitPosX", settings.initPosX);
    ReadDword(store, kPreferences, "InitPosY", settings.initPosY);
    // Only a stored 1 shows the terminal; any other number hides it.
    if (auto shown = store.GetDword(kPreferences, "ShowHT")) {
        settings.showTerminal = *shown == 1;
    }
    ReadTerminalRect(store, settings.terminalRect);
    ReadText(store, kPreferences, "LastKitstore", kPathUnits, settings.lastKitstore);
    // With no family bit set Connect could never find a camera, and the detection dialog
    // refuses that choice; such a value counts as unreadable.
    auto detection = store.GetDword(kPreferences, "CameraDetection");
    // Example: a stored 0 leaves all three flags as they were, while a stored kDetectAscii alone
    // turns ASCII on and the other two off.
    if (detection && (*detection & (kDetectAscii | kDetectDorvik | kDetectPyral)) != 0) {
        settings.detectAscii = (*detection & kDetectAscii) != 0;
        settings.detectDorvik = (*detection & kDetectDorvik) != 0;
        settings.detectPyral = (*detection & kDetectPyral) != 0;
    }
}

uint32_t Dword(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// A text of nullopt skips the write, keeping whatever the store already held.
void WriteText(SettingsStore &store, std::string_view section, std::string_view name,
    std::optional<std::string> text)
{
    if (text) {
        store.Set(section, name, std::move(*text));
    }
}

void WritePort(const SC_PORTINFOW &port, SettingsStore &store)
{
    store.CreateSection(kPort);
    store.Set(kPort, "Type", port.type);
    WriteText(store, kPort, "Name", FixedToUtf8(port.name, std::size(port.name)));
    // The library path and index are written only for non-COM ports and deleted for COM, so a COM
    // port never keeps stale entries of another type.
    if (port.type != SC_TYPE_COM) {
        WriteText(store, kPort, "CLDll", FixedToUtf8(port.path, std::size(port.path)));
        store.Set(kPort, "CLNum", Dword(port.index));
    } else {
        store.Delete(kPort, "CLDll");
        store.Delete(kPort, "CLNum");
    }
    store.Set(kPort, "BaudRate", port.baud);
    store.Set(kPort, "Data", uint32_t {port.dataBits});
    store.Set(kPort, "Parity", uint32_t {port.parity});
    store.Set(kPort, "StopBits", uint32_t {port.stopBits});
}

void WritePreferences(const AppSettings &settings, SettingsStore &store)
{
    store.CreateSection(kPreferences);
    // Language 0 deletes the entry, so ReadLanguage later falls back to kDefaultLanguage.
    if (settings.language != 0) {
        store.Set(kPreferences, "Language", settings.language);
    } else {
        store.Delete(kPreferences, "Language");
    }
    store.Set(kPreferences, "InitPosX", Dword(settings.initPosX));
    store.Set(kPreferences, "InitPosY", Dword(settings.initPosY));
    store.Set(kPreferences, "ShowHT", settings.showTerminal ? 1u : 0u);
    const WindowRect &rect = settings.terminalRect;
    store.Set(kPreferences, "HT_X", Dword(rect.left));
    store.Set(kPreferences, "HT_Y", Dword(rect.top));
    // The width and height are subtracted in uint32, matching the wrapping addition on reading, so
    // a round trip returns the same rectangle.
    store.Set(kPreferences, "HT_W", Dword(rect.right) - Dword(rect.left));
    store.Set(kPreferences, "HT_H", Dword(rect.bottom) - Dword(rect.top));
    store.Set(kPreferences, "LastKitstore", settings.lastKitstore);
    store.Set(kPreferences, "CameraDetection", DetectionBits(settings));
}

} // namespace

// A COM port at 9600 baud with 8 data bits; fields not set here stay zero.
SC_PORTINFOW DefaultPort()
{
    SC_PORTINFOW port {};
    port.size = sizeof port;
    port.type = SC_TYPE_COM;
    CopyToFixed(port.name, std::size(port.name), kDefaultPortName);
    SetComPath(port);
    port.baud = 9600;
    port.dataBits = 8;
    return port;
}

AppSettings DefaultSettings(int32_t mainWindowX, int32_t mainWindowY)
{
    AppSettings settings;
    settings.port = DefaultPort();
    settings.initPosX = mainWindowX;
    settings.initPosY = mainWindowY;
    return settings;
}

void ReadSettings(const SettingsStore &store, AppSettings &settings)
{
    ReadPort(store, settings.port);
    ReadText(store, kPort, "CLPaths", kClPathsUnits, settings.clPaths);
    ReadPreferences(store, settings);
}

void WriteSettings(const AppSettings &settings, SettingsStore &store)
{
    WritePort(settings.port, store);
    store.Set(kPort, "CLPaths", settings.clPaths);
    WritePreferences(settings, store);
}

// On when PartNumberTool exists as a number, or as a text whose UTF-16 form with its terminator
// takes at most 4 bytes. Example: "1" takes 4 bytes and counts, while "12" takes 6 and does not.
bool ReadPrivateSwitch(const SettingsStore &store)
{
    const SettingValue *value = store.Find(kPrivate, "PartNumberTool");
    if (value == nullptr) {
        return false;
    }
    if (std::holds_alternative<uint32_t>(*value)) {
        return true;
    }
    // A text is counted as stored: UTF-16 with its terminator.
    auto wide = Utf8ToUtf16(std::get<std::string>(*value));
    return wide && (wide->size() + 1) * sizeof(char16_t) <= 4;
}

uint32_t ReadLanguage(const SettingsStore &store)
{
    return store.GetDword(kPreferences, "Language").value_or(kDefaultLanguage);
}

StartupPlacement PlaceWindowsAtStartup(const AppSettings &settings, bool shiftHeld)
{
    StartupPlacement placement;
    // With Shift held the placement is returned without restore set, so the saved positions are
    // ignored.
    if (shiftHeld) {
        return placement;
    }
    placement.restore = true;
    placement.mainX = settings.initPosX;
    placement.mainY = settings.initPosY;
    placement.terminal = settings.terminalRect;
    placement.showTerminal = settings.showTerminal;
    return placement;
}

void RecordWindowsAtClose(AppSettings &settings, int32_t mainX, int32_t mainY, bool terminalVisible,
    const WindowRect &terminalRect)
{
    settings.initPosX = mainX;
    settings.initPosY = mainY;
    settings.showTerminal = terminalVisible;
    settings.terminalRect = terminalRect;
}

SettingsStore LoadSettingsFile(const std::filesystem::path &file)
{
    std::error_code error;
    // An empty path or an unreadable file gives an empty store, so Load then leaves every value as
    // it was.
    auto content = file.empty() ? std::nullopt : ReadWholeFile(file, error);
    return content ? ParseSettings(*content) : SettingsStore {};
}

bool SaveSettingsFile(const std::filesystem::path &file, const SettingsStore &store)
{
    std::error_code error;
    return !file.empty() && WriteFileAtomically(file, FormatSettings(store), error);
}

ApplicationSettings::ApplicationSettings(std::filesystem::path file)
    : m_file(std::move(file))
    , m_values(DefaultSettings(0, 0))
{
}

void ApplicationSettings::LoadDefaults(int32_t mainWindowX, int32_t mainWindowY)
{
    m_values = DefaultSettings(mainWindowX, mainWindowY);
}

void ApplicationSettings::Load()
{
    SettingsStore store = LoadSettingsFile(m_file);
    ReadSettings(store, m_values);
    m_privateMode = ReadPrivateSwitch(store);
}

bool ApplicationSettings::Save() const
{
    if (m_file.empty()) {
        return false;
    }
    // A file that exists but cannot be read is not replaced: what it holds beyond this
    // program's values would be lost.
    std::error_code error;
    auto content = ReadWholeFile(m_file, error);
    // A missing file is accepted, and the save starts from an empty store.
    if (!content && error != std::errc::no_such_file_or_directory) {
        return false;
    }
    SettingsStore store = content ? ParseSettings(*content) : SettingsStore {};
    WriteSettings(m_values, store);
    return SaveSettingsFile(m_file, store);
}

uint32_t DetectionBits(const AppSettings &settings)
{
    // Example: with ASCII and Pyral detection on, the result is kDetectAscii | kDetectPyral.
    return (settings.detectAscii ? kDetectAscii : 0u) | (settings.detectDorvik ? kDetectDorvik : 0u)
        | (settings.detectPyral ? kDetectPyral : 0u);
}

// A COM path is always the device prefix followed by the port name; DefaultPort and ReadPort call
// this only after the name is set.
void SetComPath(SC_PORTINFOW &port)
{
    std::u16string path = kDevicePathPrefix;
    path += port.name;
    CopyToFixed(port.path, std::size(port.path), path);
}

} // namespace camvoy::session
