// Result codes of loading a camera description file. Codes 13501 to 13505 are string-table
// entries; the others are system error numbers.
#pragma once

#include "core/error_numbers.h"

#include <cstdint>

namespace camvoy::description {

enum DescriptionError : uint32_t {
    kDescOk = 0,
    kDescRootWithoutAttributes = 1, // the root CameraType has no attribute text
    kDescOutOfMemory = core::kErrorNotEnoughMemory,
    kDescNoText = core::kErrorInvalidParameter, // the file view could not be made
    kDescSyntaxError = 13501,
    kDescContextError = 13502,
    kDescStartTagNotFound = 13503, // the normal end of a sequence of elements
    kDescEndTagNotFound = 13504,
    kDescAttributeNotFound = 13505,
};

// The string-table text of codes 13501 to 13505; nullptr for any other code.
const char *DescriptionErrorText(uint32_t code);

} // namespace camvoy::description
