// Coefficient text files: one line per pixel, the 1-based pixel number and, per component,
// a tab and the gain and a tab and the offset, each padded to five places ("1\t 4096\t   12");
// offsets only in offset-only mode. Numbers are whole, so the files read and write the same
// whatever the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace camvoy::calibration {

struct CoefficientArrays {
    uint32_t *gains; // pixelCount x components values; unused in offset-only mode
    uint32_t *offsets;
    size_t pixelCount; // lines x width
    uint32_t components;
    bool offsetOnly;
};

struct LoadOutcome {
    uint32_t error = 0; // 0, a system error, or 1392 for a line that is not the next pixel's
    bool clamped = false; // a value above its maximum was stored as the maximum
    size_t pixels = 0; // lines read; the coefficients of later pixels keep their values
};

// Reads up to pixelCount lines into the arrays; a file that ends early leaves the remaining
// values as they were. Values above gainMax / offsetMax are stored as those maxima.
LoadOutcome LoadCoefficientFile(
    const std::string &path, const CoefficientArrays &arrays, uint32_t gainMax, uint32_t offsetMax);

// Writes pixelCount lines (none for a count of 0), each ending in CR LF. The file is
// replaced whole or not at all. Returns 0 or a system error.
uint32_t SaveCoefficientFile(const std::string &path, const CoefficientArrays &arrays);

} // namespace camvoy::calibration
