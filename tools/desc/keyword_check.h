// Warnings about what a family's pages would leave unused in a description file.
#pragma once

#include "description/camera_description.h"

namespace camvoy::desc {

// Prints a warning for each keyword no page of the file's family reads and for each
// conversion formula a page taking its range as it stands would ignore. Returns how many
// warnings were printed; nothing is checked for a family the program has no driver for.
int WarnIgnoredKeywords(const char *path, const description::CCameraDescription &description);

} // namespace camvoy::desc
