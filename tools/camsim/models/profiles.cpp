/*
 * Turns a built-in profile name or a profile file into a CameraModel. LoadCamera looks the name up
 * among the built-in texts first, else reads it as a file; CameraFrom then reads the profile's
 * protocol and passes the text to the matching maker in kModels. Register profiles take extra
 * steps: MapText finds the named description file, ReadRegisterMap turns it into registers, and
 * RegisterCamera::Create checks the profile against them. Each failure returns nullptr and, when
 * `error` is non-null, fills it with a message naming the source.
 */
#include "models/profiles.h"

#include "models/ascii_camera.h"
#include "models/dorvik_camera.h"
#include "models/dorvik_profile.h"
#include "models/register_camera.h"
#include "models/register_map_reader.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace camsim {
namespace {

struct BuiltIn {
    const char *name;
    const char *text;
};

// Generated at configure time from profiles/*.camsim.
constexpr BuiltIn kBuiltIns[] = {
#include "profiles.inc"
};

// The description files the built-in register profiles name, from profiles/*.xml.
constexpr BuiltIn kBuiltInMaps[] = {
#include "maps.inc"
};

// Profiles are a few hundred bytes and description files a few hundred kilobytes; anything
// far larger is neither.
constexpr std::streamsize kLargestFile = 1 << 20;

// Where a profile came from: its name in messages, and the folder of the files it names
// (none for a built-in profile).
struct Origin {
    std::string name;
    std::optional<std::filesystem::path> folder;
};

// Lowercases each byte (cast to unsigned char, since tolower of a negative char is undefined) and
// turns "_" into "-", so "Pyral_A" becomes "pyral-a". Find compares exactly, so only built-in
// names already in this form can match.
std::string Normalise(std::string_view name)
{
    std::string normal;
    for (char c : name) {
        normal.push_back(
            c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return normal;
}

// Asks for one byte more than kLargestFile so an oversized file can be told from one exactly at
// the limit: a 1048577-byte file gives gcount 1048577 and false. A short read sets eof and fail
// but not bad, so smaller files, including empty ones, succeed.
bool ReadFile(const std::string &path, std::string *text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text->resize(static_cast<size_t>(kLargestFile) + 1);
    file.read(text->data(), kLargestFile + 1);
    text->resize(static_cast<size_t>(file.gcount()));
    return !file.bad() && file.gcount() <= kLargestFile;
}

// Returning nullptr_t lets makers return it straight as an empty unique_ptr.
std::nullptr_t Fail(std::string *error, std::string message)
{
    if (error != nullptr) {
        *error = std::move(message);
    }
    return nullptr;
}

// Gives messages such as "cam.camsim:12: message".
std::string Where(const Origin &origin, const ProfileError &problem)
{
    return origin.name + ":" + std::to_string(problem.line) + ": " + problem.message;
}

std::unique_ptr<CameraModel> AsciiFromText(
    std::string_view text, const Origin &origin, std::string *error)
{
    ProfileError problem;
    auto profile = ParseAsciiProfile(text, &problem);
    if (!profile) {
        return Fail(error, Where(origin, problem));
    }
    return std::make_unique<AsciiCamera>(std::move(*profile));
}

// The text of a description file a profile names: beside a profile file, else built in.
std::optional<std::string> MapText(const std::string &name, const Origin &origin)
{
    std::string text;
    // A file beside the profile wins over a built-in map of the same name; built-in profiles have
    // no folder, so only built-in maps serve them.
    if (origin.folder && ReadFile((*origin.folder / name).string(), &text)) {
        return text;
    }
    const std::string_view builtIn = BuiltInMap(name);
    // An empty built-in text counts as no map at all.
    return builtIn.empty() ? std::nullopt : std::optional<std::string>(builtIn);
}

std::unique_ptr<CameraModel> RegistersFromText(
    std::string_view text, const Origin &origin, std::string *error)
{
    ProfileError problem;
    auto profile = ParseRegisterProfile(text, &problem);
    if (!profile) {
        return Fail(error, Where(origin, problem));
    }
    // The map is only looked for after the profile parses. Its own errors are prefixed with the
    // map's name, while Create's are placed at a profile line.
    const auto map = MapText(profile->map, origin);
    if (!map) {
        return Fail(error,
            origin.name + ": no description file \"" + profile->map + "\" beside it or built in");
    }
    std::string mapError;
    auto registers = ReadRegisterMap(*map, &mapError);
    if (!registers) {
        return Fail(error, profile->map + ": " + mapError);
    }
    auto camera = RegisterCamera::Create(*profile, std::move(*registers), &problem);
    if (camera == nullptr) {
        return Fail(error, Where(origin, problem));
    }
    return camera;
}

struct Model {
    std::string_view protocol;
    std::unique_ptr<CameraModel> (*make)(std::string_view, const Origin &, std::string *);
};

std::unique_ptr<CameraModel> DorvikFromText(
    std::string_view text, const Origin &origin, std::string *error)
{
    return DorvikCameraFromText(text, origin.name, error);
}

// Searched in order with exact, case-sensitive names; the first match builds the camera.
constexpr Model kModels[] = {
    {"ascii", AsciiFromText},
    {"registers", RegistersFromText},
    {"dorvik", DorvikFromText},
};

std::unique_ptr<CameraModel> CameraFrom(
    std::string_view text, const Origin &origin, std::string *error)
{
    // ProfileProtocol gives "ascii" when there is no directive, so such profiles reach
    // AsciiFromText.
    const std::string_view protocol = ProfileProtocol(text);
    for (const auto &model : kModels) {
        if (model.protocol == protocol) {
            return model.make(text, origin, error);
        }
    }
    return Fail(error, origin.name + ": unknown protocol \"" + std::string(protocol) + "\"");
}

std::string_view Find(const auto &table, std::string_view name)
{
    for (const auto &builtIn : table) {
        if (name == builtIn.name) {
            return builtIn.text;
        }
    }
    return {};
}

} // namespace

std::vector<std::string> ProfileNames()
{
    std::vector<std::string> names;
    for (const auto &builtIn : kBuiltIns) {
        names.emplace_back(builtIn.name);
    }
    return names;
}

std::string_view BuiltInProfile(std::string_view name)
{
    return Find(kBuiltIns, Normalise(name));
}

std::string_view BuiltInMap(std::string_view name)
{
    return Find(kBuiltInMaps, name);
}

std::unique_ptr<CameraModel> CameraFromText(
    std::string_view text, std::string_view origin, std::string *error)
{
    return CameraFrom(text, Origin {std::string(origin), std::nullopt}, error);
}

std::unique_ptr<CameraModel> LoadCamera(std::string_view nameOrFile, std::string *error)
{
    // A built-in name is chosen before any file of the same name is tried.
    const std::string_view builtIn = BuiltInProfile(nameOrFile);
    if (!builtIn.empty()) {
        return CameraFromText(builtIn, nameOrFile, error);
    }
    const std::string path(nameOrFile);
    std::string text;
    if (!ReadFile(path, &text)) {
        return Fail(error,
            "no built-in profile named \"" + path + "\" and no readable profile file of that name");
    }
    // A bare file name has an empty parent path, and an empty path joined with a name gives just
    // the name, so maps are then looked for relative to the working directory.
    return CameraFrom(text, Origin {path, std::filesystem::path(path).parent_path()}, error);
}

} // namespace camsim
