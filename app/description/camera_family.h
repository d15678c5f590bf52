// The family text of a description file and the family code it names.
#pragma once

#include "core/camera_kinds.h"

#include <string_view>

namespace camvoy::description {

using core::CameraFamily;

// Exact, case-sensitive comparison with the family texts; None for any other text.
CameraFamily FamilyFromText(std::string_view text);

} // namespace camvoy::description
