#include "calibration/calibration_host.h"

namespace camvoy::calibration {

namespace {

uint32_t Field(uint32_t word, int first, int bits)
{
    return (word >> first) & ((1u << bits) - 1);
}

// 2 to the power of `width`, minus 1, for widths up to 32 bits.
uint32_t Largest(uint32_t width)
{
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

} // namespace

CoefficientFormat CoefficientFormat::FromWord(uint32_t formatWord)
{
    return {Field(formatWord, 24, 4), Field(formatWord, 18, 6), Field(formatWord, 12, 6),
        Field(formatWord, 6, 6), Field(formatWord, 0, 6)};
}

uint32_t CoefficientFormat::Word() const
{
    return (components & 0xF) << 24 | (gainWidth & 0x3F) << 18 | (gainFraction & 0x3F) << 12
        | (offsetWidth & 0x3F) << 6 | (offsetFraction & 0x3F);
}

void CCalibrationHost::GetCoefficientMaxima(
    uint32_t formatWord, uint32_t &gainMax, uint32_t &offsetMax)
{
    const CoefficientFormat format = CoefficientFormat::FromWord(formatWord);
    gainMax = Largest(format.gainWidth);
    offsetMax = Largest(format.offsetWidth);
}

} // namespace camvoy::calibration
