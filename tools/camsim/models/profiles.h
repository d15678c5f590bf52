// The camera profiles the simulator ships (built in) and profiles read from files.
#pragma once

#include "models/camera_model.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace camsim {

// Names of the built-in profiles: "default", one per ASCII family and "pyral".
std::vector<std::string> ProfileNames();

// The text of a built-in profile (names compare without case, "_" standing for "-");
// empty when there is none.
std::string_view BuiltInProfile(std::string_view name);

// The text of a built-in description file that register profiles may name ("pyral.xml");
// empty when there is none.
std::string_view BuiltInMap(std::string_view name);

// A camera from a built-in profile name or a profile file; nullptr with `error` filled when
// neither exists or the profile is malformed. The first directive "protocol NAME" of a
// profile chooses the camera model (ASCII without one). Files a profile file names are
// looked for beside it, then among the built-in ones.
std::unique_ptr<CameraModel> LoadCamera(std::string_view nameOrFile, std::string *error);

// A camera from profile text; `origin` names it in error messages. Files it names must be
// built in.
std::unique_ptr<CameraModel> CameraFromText(
    std::string_view text, std::string_view origin, std::string *error);

} // namespace camsim
