// Building flat-field coefficients from raw image files: a dark file and a light file of
// whole images after a header, fed to the flat-field library one image per call. The
// images are read ahead of the library on a second thread (raw_image_stream.h); the build
// owns nothing of the page: it fills a result that the page takes over only when the
// build succeeded.
#pragma once

#include "flatfix.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camvoy::ui {
class JobControl;
}

namespace camvoy::calibration {

// A raw file as the "Select Raw File" dialog leaves it.
struct RawFileSelection {
    std::string path;
    uint16_t components = 1; // 1 or 3
    uint16_t bits = 12; // per component: 8, 10, 12 or 16
    uint32_t headerSize = 0; // bytes skipped at the start
};

// Bytes of one image of width x lines pixels in the file's layout; 0 for no layout.
uint64_t ImageBytes(uint16_t components, uint16_t bits, uint32_t width, uint32_t lines);

// Whole images after the header; a partial image at the end does not count.
uint64_t ImageCount(uint64_t fileSize, uint32_t headerSize, uint64_t imageBytes);

// The flat-field library's codes for the gain and offset of a coefficient format word
// (CP_FFC_FORMAT_NONE for a width and fraction it does not know).
uint16_t GainFormatCode(uint32_t formatWord);
uint16_t OffsetFormatCode(uint32_t formatWord);

struct BuildRequest {
    uint32_t width = 0;
    uint32_t lines = 1;
    uint16_t processingBits = CP_FFC_PROCESSING_BITS;
    uint32_t formatWord = 0;
    std::optional<RawFileSelection> dark; // absent: no dark file (its bits are 0)
    std::optional<RawFileSelection> light;
};

struct BuildResult {
    int32_t warnings = 0; // CP_FFC_* flags of every call
    tFFCOut statistics {}; // of the last call; its buffer fields are cleared
    uint32_t calls = 0; // images fed to the library
    // width x lines x components values each, empty for a kind the format has none of.
    std::vector<uint32_t> gains;
    std::vector<uint32_t> offsets;
};

// Runs the build. Returns 0; 13007 to 13010 for files too small; 8 or 87 for the library's
// memory and parameter failures; a system error of a file; or 1223 when `job` was
// cancelled. `job` may be null; otherwise it receives one report per image.
uint32_t BuildCoefficients(const BuildRequest &request, BuildResult &result, ui::JobControl *job);

} // namespace camvoy::calibration
