#include "models/profiles.h"

#include "models/ascii_camera.h"
#include "models/dorvik_camera.h"

#include <cctype>
#include <fstream>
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

// Profiles are a few hundred bytes; anything far larger is not a profile.
constexpr std::streamsize kLargestProfile = 1 << 20;

std::string Normalise(std::string_view name)
{
    std::string normal;
    for (char c : name) {
        normal.push_back(
            c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return normal;
}

bool ReadFile(const std::string &path, std::string *text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text->resize(static_cast<size_t>(kLargestProfile) + 1);
    file.read(text->data(), kLargestProfile + 1);
    text->resize(static_cast<size_t>(file.gcount()));
    return !file.bad() && file.gcount() <= kLargestProfile;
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
    const std::string normal = Normalise(name);
    for (const auto &builtIn : kBuiltIns) {
        if (normal == builtIn.name) {
            return builtIn.text;
        }
    }
    return {};
}

std::unique_ptr<CameraModel> CameraFromText(
    std::string_view text, std::string_view origin, std::string *error)
{
    if (IsDorvikProfile(text)) {
        return DorvikCameraFromText(text, origin, error);
    }
    ProfileError problem;
    auto profile = ParseAsciiProfile(text, &problem);
    if (!profile) {
        if (error != nullptr) {
            *error
                = std::string(origin) + ":" + std::to_string(problem.line) + ": " + problem.message;
        }
        return nullptr;
    }
    return std::make_unique<AsciiCamera>(std::move(*profile));
}

std::unique_ptr<CameraModel> LoadCamera(std::string_view nameOrFile, std::string *error)
{
    const std::string_view builtIn = BuiltInProfile(nameOrFile);
    if (!builtIn.empty()) {
        return CameraFromText(builtIn, nameOrFile, error);
    }
    std::string text;
    if (!ReadFile(std::string(nameOrFile), &text)) {
        if (error != nullptr) {
            *error = "no built-in profile named \"" + std::string(nameOrFile)
                + "\" and no readable profile file of that name";
        }
        return nullptr;
    }
    return CameraFromText(text, nameOrFile, error);
}

} // namespace camsim
