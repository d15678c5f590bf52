// The keyword identifiers of control descriptions. Several spellings may share one
// identifier; 0 stands for a tag that is no keyword.
#pragma once

#include <cstdint>
#include <string_view>

namespace camvoy::description {

enum class DescId : uint32_t {
    None = 0,
    SYNOPTIC = 1,
    TIMING_MODE = 2,
    BINNING = 3,
    COLOR_MODE = 4,
    GAIN = 5,
    CHANNEL_GAINS = 6,
    COLOR_GAINS = 7,
    CDS_GAIN = 8,
    DIGITAL_GAIN = 9,
    OFFSET = 10,
    CHANNEL_OFFSETS = 11,
    DIGITAL_OFFSET = 12,
    CONT_EXP_GAIN = 13,
    CONT_EXP_OFFSET = 14,
    SHUTTER = 15,
    SHUT_DELAY = 16,
    ANTI_BLOOMING = 17,
    INTEG_TIME = 18,
    LINE_PERIOD = 19,
    COLOR_INTEG_TIMES = 20,
    ROI = 21,
    PATTERN = 22,
    OUTPUT_FORMAT = 23,
    OUTPUT_NUMBER = 24,
    OUTPUT_MODE = 25,
    SPECIAL_MODE = 26,
    FRAME_RATE = 27,
    EXT_CLOCK = 28,
    INT_CLOCK = 29,
    CLOCK_SPEED = 30,
    CLOCK_SRC = 31,
    DIGITAL_CALIB = 32,
    COLOR_MATRIX = 33,
    AUTO_CALIB_WB = 34,
    AUTO_CALIB_FPN = 35,
    AUTO_CALIB_PRNU = 36,
    PRNU = 37,
    SAVE_BANK = 38, // also "SAVE_CFG"
    RESTORE_BANK = 39, // also "RESTORE_CFG"
    RESTORE_DEFAULT = 40, // also "DEFAULT", "RESTORE_DEF_CFG"
    SAVE_WB = 41,
    RESTORE_WB = 42,
    SAVE_MATRIX = 43,
    RESTORE_MATRIX = 44,
    SAVE_FPN = 45,
    RESTORE_FPN = 46,
    SAVE_PRNU = 47,
    RESTORE_PRNU = 48,
    CAMERA_ID = 49,
    CLAMP = 50,
    SENSOR_WIDTH = 51,
    SHUTTER_TIME = 52,
    TRIGGER_SOURCE = 53,
    ANALOG_GAIN = 54,
    NUMERIC_GAIN = 55,
    NUMERIC_OFFSET = 56,
    ENABLE_NUMERIC_GAIN = 57,
    ENABLE_NUMERIC_OFFSET = 58,
    GAMMA = 59,
    ENABLE_LOOK_UP_TABLE = 60,
    TRIGGER_ACTIVE_EDGE = 61,
    SHUTTER_ACTIVE_EDGE = 62,
    ENABLE_HOT_PIXEL = 63,
    HOT_PIXEL_DETECTION = 64,
    ENABLE_DEAD_PIXEL = 65,
    DEAD_PIXEL_DETECTION = 66,
    CALIBRATION_OFF_LINE = 67,
    ROI_X1 = 68,
    ROI_Y1 = 69,
    ROI_SIZE_X = 70,
    ROI_SIZE_Y = 71,
    SUBSAMPLING = 72,
    SAVE_LUT = 73,
    RESTORE_LUT = 74,
    TEST_IMAGE = 75,
    BINING = 76, // a keyword of its own, not a spelling of BINNING
};

// Keyword look-up without regard to case and with exact length; DescId::None when unknown.
DescId LookupKeyword(std::string_view tag);
// The keyword as description files write it; empty for None.
std::string_view KeywordText(DescId id);

} // namespace camvoy::description
