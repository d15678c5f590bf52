// Reads the document structure of a camera description file from its text.
#pragma once

#include "description/control_description.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace camvoy::description {

enum DescriptionLoadMode : uint32_t {
    DESC_LOAD_FILTERS = 1, // the camera patterns
    DESC_LOAD_CONTROLS = 2, // the control descriptions
    DESC_LOAD_ALL = 0xFFFFFFFF,
};

struct DescriptionContent {
    std::string name;
    std::vector<std::string> cameraPatterns;
    std::map<std::string, std::string> parameters;
    std::vector<CControlDescription> controls;
    std::map<std::string, std::string> aliases;
};

struct ParseOutcome {
    uint32_t code = 0;
    const char *at = nullptr; // where the scan stopped, inside the text, on an error
};

// Adds what the text holds to `content` (which the caller has cleared). On an error the
// entries read before it stay.
ParseOutcome ParseDescription(std::string_view text, uint32_t mode, DescriptionContent &content);

} // namespace camvoy::description
