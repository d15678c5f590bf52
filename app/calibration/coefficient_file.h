// The coefficient text file: one line per pixel, the 1-based pixel number, then for each
// component a tab and the gain padded to five places and a tab and the offset likewise
// ("%d\t%5u\t%5u"); without gains ("offset only") just the offsets. Lines end with CR LF.
#pragma once

#include "description/control_description.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace camvoy::calibration {

// The arrays a file is read into or written from: pixelCount x components values each.
struct CoefficientSet {
    uint32_t *gains = nullptr; // unused when offsetOnly
    uint32_t *offsets = nullptr;
    size_t pixelCount = 0;
    uint32_t components = 1;
    bool offsetOnly = false;
};

struct LoadResult {
    uint32_t code = 0; // 0, 1392 for a line that is not the next pixel's, or a system error
    bool clamped = false; // a value above its maximum was replaced by the maximum
    size_t pixels = 0; // lines read; the coefficients of later pixels keep their values
};

std::string FormatCoefficientText(const CoefficientSet &set);
// Reads the lines of a file's text into the set; a file that ends early is no error.
LoadResult ReadCoefficientText(
    std::string_view text, const CoefficientSet &set, uint32_t gainMax, uint32_t offsetMax);

uint32_t SaveCoefficientFile(const std::string &path, const CoefficientSet &set);
LoadResult LoadCoefficientFile(
    const std::string &path, const CoefficientSet &set, uint32_t gainMax, uint32_t offsetMax);

// The format word a description's PRNU entry gives: one component, gains of "FmtA" and
// offsets of "FmtB", each a width with an optional ":" and fraction count ("14:12", "8").
// 0 when the entry gives neither.
uint32_t FormatFromDescription(const description::CControlDescription &entry);

} // namespace camvoy::calibration
