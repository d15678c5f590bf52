/*
 * Maps keyword tags of description files to DescId and back through one table. LookupKeyword
 * compares a tag with each spelling in table order, without regard to case and with exact length,
 * so "gain" gives GAIN and "GAINS" gives None. KeywordText goes the other way and takes the first
 * spelling listed for an identifier. Spellings that share an identifier therefore read back as
 * whichever of them comes first in the table.
 */
#include "description/desc_id.h"

#include "description/element_scanner.h"

namespace camvoy::description {
namespace {

// One spelling and the identifier it stands for; an identifier may appear in several entries.
struct Keyword {
    std::string_view text;
    DescId id;
};

// Order matters for KeywordText: SAVE_BANK precedes SAVE_CFG, and RESTORE_DEFAULT precedes
// DEFAULT, so those read back under their first spelling. A new spelling of an existing keyword
// belongs after its preferred one.
constexpr Keyword kKeywords[] = {
    {"SYNOPTIC", DescId::SYNOPTIC},
    {"TIMING_MODE", DescId::TIMING_MODE},
    {"BINNING", DescId::BINNING},
    {"COLOR_MODE", DescId::COLOR_MODE},
    {"GAIN", DescId::GAIN},
    {"CHANNEL_GAINS", DescId::CHANNEL_GAINS},
    {"COLOR_GAINS", DescId::COLOR_GAINS},
    {"CDS_GAIN", DescId::CDS_GAIN},
    {"DIGITAL_GAIN", DescId::DIGITAL_GAIN},
    {"OFFSET", DescId::OFFSET},
    {"CHANNEL_OFFSETS", DescId::CHANNEL_OFFSETS},
    {"DIGITAL_OFFSET", DescId::DIGITAL_OFFSET},
    {"CONT_EXP_GAIN", DescId::CONT_EXP_GAIN},
    {"CONT_EXP_OFFSET", DescId::CONT_EXP_OFFSET},
    {"SHUTTER", DescId::SHUTTER},
    {"SHUT_DELAY", DescId::SHUT_DELAY},
    {"ANTI_BLOOMING", DescId::ANTI_BLOOMING},
    {"INTEG_TIME", DescId::INTEG_TIME},
    {"LINE_PERIOD", DescId::LINE_PERIOD},
    {"COLOR_INTEG_TIMES", DescId::COLOR_INTEG_TIMES},
    {"ROI", DescId::ROI},
    {"PATTERN", DescId::PATTERN},
    {"OUTPUT_FORMAT", DescId::OUTPUT_FORMAT},
    {"OUTPUT_NUMBER", DescId::OUTPUT_NUMBER},
    {"OUTPUT_MODE", DescId::OUTPUT_MODE},
    {"SPECIAL_MODE", DescId::SPECIAL_MODE},
    {"FRAME_RATE", DescId::FRAME_RATE},
    {"EXT_CLOCK", DescId::EXT_CLOCK},
    {"INT_CLOCK", DescId::INT_CLOCK},
    {"CLOCK_SPEED", DescId::CLOCK_SPEED},
    {"CLOCK_SRC", DescId::CLOCK_SRC},
    {"DIGITAL_CALIB", DescId::DIGITAL_CALIB},
    {"COLOR_MATRIX", DescId::COLOR_MATRIX},
    {"AUTO_CALIB_WB", DescId::AUTO_CALIB_WB},
    {"AUTO_CALIB_FPN", DescId::AUTO_CALIB_FPN},
    {"AUTO_CALIB_PRNU", DescId::AUTO_CALIB_PRNU},
    {"PRNU", DescId::PRNU},
    {"SAVE_BANK", DescId::SAVE_BANK},
    {"SAVE_CFG", DescId::SAVE_BANK},
    {"RESTORE_BANK", DescId::RESTORE_BANK},
    {"RESTORE_CFG", DescId::RESTORE_BANK},
    {"RESTORE_DEFAULT", DescId::RESTORE_DEFAULT},
    {"DEFAULT", DescId::RESTORE_DEFAULT},
    {"RESTORE_DEF_CFG", DescId::RESTORE_DEFAULT},
    {"SAVE_WB", DescId::SAVE_WB},
    {"RESTORE_WB", DescId::RESTORE_WB},
    {"SAVE_MATRIX", DescId::SAVE_MATRIX},
    {"RESTORE_MATRIX", DescId::RESTORE_MATRIX},
    {"SAVE_FPN", DescId::SAVE_FPN},
    {"RESTORE_FPN", DescId::RESTORE_FPN},
    {"SAVE_PRNU", DescId::SAVE_PRNU},
    {"RESTORE_PRNU", DescId::RESTORE_PRNU},
    {"CAMERA_ID", DescId::CAMERA_ID},
    {"CLAMP", DescId::CLAMP},
    {"SENSOR_WIDTH", DescId::SENSOR_WIDTH},
    {"SHUTTER_TIME", DescId::SHUTTER_TIME},
    {"TRIGGER_SOURCE", DescId::TRIGGER_SOURCE},
    {"ANALOG_GAIN", DescId::ANALOG_GAIN},
    {"NUMERIC_GAIN", DescId::NUMERIC_GAIN},
    {"NUMERIC_OFFSET", DescId::NUMERIC_OFFSET},
    {"ENABLE_NUMERIC_GAIN", DescId::ENABLE_NUMERIC_GAIN},
    {"ENABLE_NUMERIC_OFFSET", DescId::ENABLE_NUMERIC_OFFSET},
    {"GAMMA", DescId::GAMMA},
    {"ENABLE_LOOK_UP_TABLE", DescId::ENABLE_LOOK_UP_TABLE},
    {"TRIGGER_ACTIVE_EDGE", DescId::TRIGGER_ACTIVE_EDGE},
    {"SHUTTER_ACTIVE_EDGE", DescId::SHUTTER_ACTIVE_EDGE},
    {"ENABLE_HOT_PIXEL", DescId::ENABLE_HOT_PIXEL},
    {"HOT_PIXEL_DETECTION", DescId::HOT_PIXEL_DETECTION},
    {"ENABLE_DEAD_PIXEL", DescId::ENABLE_DEAD_PIXEL},
    {"DEAD_PIXEL_DETECTION", DescId::DEAD_PIXEL_DETECTION},
    {"CALIBRATION_OFF_LINE", DescId::CALIBRATION_OFF_LINE},
    {"ROI_X1", DescId::ROI_X1},
    {"ROI_Y1", DescId::ROI_Y1},
    {"ROI_SIZE_X", DescId::ROI_SIZE_X},
    {"ROI_SIZE_Y", DescId::ROI_SIZE_Y},
    {"SUBSAMPLING", DescId::SUBSAMPLING},
    {"SAVE_LUT", DescId::SAVE_LUT},
    {"RESTORE_LUT", DescId::RESTORE_LUT},
    {"TEST_IMAGE", DescId::TEST_IMAGE},
    {"BINING", DescId::BINING},
};

} // namespace

// A linear scan over about eighty entries; the first spelling equal to the tag wins.
DescId LookupKeyword(std::string_view tag)
{
    for (const Keyword &keyword : kKeywords) {
        if (TagIs(tag, keyword.text))
            return keyword.id;
    }
    return DescId::None;
}

// None and any identifier without an entry find nothing and give an empty view.
std::string_view KeywordText(DescId id)
{
    for (const Keyword &keyword : kKeywords) {
        if (keyword.id == id)
            return keyword.text;
    }
    return {};
}

} // namespace camvoy::description
