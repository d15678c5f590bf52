/*
 * Provides the parts of the calibration host that don't depend on the family. They pack and unpack
 * the coefficient format word, derive a format from a description's PRNU entry, compute the
 * coefficient maxima, and forward file load and save to the coefficient file code. The word keeps
 * the component count in four bits and each width and fraction in six, so every operation reads
 * them back through FromWord.
 */
#include "calibration/calibration_host.h"

#include "calibration/coefficient_file.h"

#include "camvoy/ui/host.h"
#include "core/error_display.h"
#include "core/string_table.h"
#include <charconv>

namespace camvoy::calibration {

namespace {

// String shown as a warning when a load had to clamp values.
constexpr uint32_t kCoefficientClamped = 13014;

uint32_t Field(uint32_t word, int first, int bits)
{
    // Extracts `bits` bits starting at bit `first`; e.g. Field(0x138C200, 18, 6) gives 14.
    return (word >> first) & ((1u << bits) - 1);
}

// 2 to the power of `width`, minus 1, for widths up to 32 bits.
uint32_t Largest(uint32_t width)
{
    // The 32 check avoids shifting by the full word width, since a six-bit width field can hold up
    // to 63. Width 14 gives 16383; width 0 gives 0.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

// "width" or "width:fraction", both decimal and within their 6-bit fields.
bool ParseWidthAndFraction(const std::string &text, uint32_t &width, uint32_t &fraction)
{
    const size_t colon = text.find(':');
    const std::string widthText = text.substr(0, colon);
    // Without a colon the fraction is 0, so "8" reads as width 8, fraction 0. "14:" has an empty
    // fraction and fails.
    const std::string fractionText = colon == std::string::npos ? "0" : text.substr(colon + 1);
    const auto number = [](const std::string &digits, uint32_t &value) {
        const auto [end, error]
            = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return !digits.empty() && error == std::errc() && end == digits.data() + digits.size()
            && value <= 0x3F;
    };
    return number(widthText, width) && number(fractionText, fraction);
}

} // namespace

uint32_t FormatFromDescription(const description::CControlDescription &entry)
{
    // Any other entry gives no format.
    if (entry.id != description::DescId::PRNU)
        return 0;
    CoefficientFormat format;
    format.components = 1;
    std::string text;
    bool usable = false;
    if (entry.GetTextAttribute("FmtA", text) == 0)
        usable |= ParseWidthAndFraction(text, format.gainWidth, format.gainFraction);
    if (entry.GetTextAttribute("FmtB", text) == 0)
        usable |= ParseWidthAndFraction(text, format.offsetWidth, format.offsetFraction);
    // Example: FmtA "14:12" and FmtB "8" pack to 1<<24 | 14<<18 | 12<<12 | 8<<6, which is
    // 0x138C200.
    return usable ? format.Word() : 0;
}

CoefficientFormat CoefficientFormat::FromWord(uint32_t formatWord)
{
    return {Field(formatWord, 24, 4), Field(formatWord, 18, 6), Field(formatWord, 12, 6),
        Field(formatWord, 6, 6), Field(formatWord, 0, 6)};
}

uint32_t CoefficientFormat::Word() const
{
    // The masks keep an oversized field from spilling into its neighbour.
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

uint32_t CCalibrationHost::LoadCoefficients(const std::string &path, uint32_t *gains,
    uint32_t *offsets, uint32_t formatWord, size_t pixelCount, bool offsetOnly, ui::Host &host)
{
    uint32_t gainMax = 0, offsetMax = 0;
    GetCoefficientMaxima(formatWord, gainMax, offsetMax);
    const CoefficientArrays arrays {
        gains, offsets, pixelCount, CoefficientFormat::FromWord(formatWord).components, offsetOnly};
    const LoadOutcome outcome = LoadCoefficientFile(path, arrays, gainMax, offsetMax);
    // The clamp warning is shown only for a load that otherwise succeeded. The error code still
    // goes back to the caller for its own display.
    if (outcome.error == 0 && outcome.clamped)
        core::ShowStringMessage(host, kCoefficientClamped, ui::mb::kIconWarning);
    return outcome.error;
}

uint32_t CCalibrationHost::SaveCoefficients(const std::string &path, const uint32_t *gains,
    const uint32_t *offsets, uint32_t formatWord, size_t pixelCount, bool offsetOnly)
{
    // The arrays are only read; the file writer takes them as the loader does.
    const CoefficientArrays arrays {const_cast<uint32_t *>(gains), const_cast<uint32_t *>(offsets),
        pixelCount, CoefficientFormat::FromWord(formatWord).components, offsetOnly};
    return SaveCoefficientFile(path, arrays);
}

} // namespace camvoy::calibration
