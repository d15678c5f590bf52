#include "calibration/coefficient_file.h"

#include "calibration/calibration_host.h"
#include "camvoy/atomic_file.h"
#include "camvoy/errors.h"
#include "camvoy/file_image.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace camvoy::calibration {

namespace {

// Longer lines are cut here, as the reader of the first files did.
constexpr size_t kLongestLine = 199;

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

std::optional<uint64_t> NextNumber(std::string_view &line)
{
    while (!line.empty() && Blank(line.front()))
        line.remove_prefix(1);
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    if (error == std::errc::result_out_of_range)
        number = UINT64_MAX;
    else if (error != std::errc())
        return std::nullopt;
    line.remove_prefix(static_cast<size_t>(end - line.data()));
    return number;
}

uint32_t Clamp(uint64_t value, uint32_t maximum, bool &clamped)
{
    if (value <= maximum)
        return static_cast<uint32_t>(value);
    clamped = true;
    return maximum;
}

std::optional<uint32_t> Width(std::string_view text, uint32_t &fraction)
{
    const size_t colon = text.find(':');
    uint32_t width = 0;
    const std::string_view head = text.substr(0, colon);
    if (std::from_chars(head.data(), head.data() + head.size(), width).ec != std::errc())
        return std::nullopt;
    fraction = 0;
    if (colon != std::string_view::npos) {
        const std::string_view tail = text.substr(colon + 1);
        if (std::from_chars(tail.data(), tail.data() + tail.size(), fraction).ec != std::errc())
            fraction = 0;
    }
    return width;
}

} // namespace

std::string FormatCoefficientText(const CoefficientSet &set)
{
    std::string text;
    char field[16];
    for (size_t pixel = 0; pixel < set.pixelCount; ++pixel) {
        text += std::to_string(pixel + 1);
        for (uint32_t component = 0; component < set.components; ++component) {
            const size_t at = pixel * set.components + component;
            if (!set.offsetOnly) {
                std::snprintf(field, sizeof field, "\t%5u", set.gains[at]);
                text += field;
            }
            std::snprintf(field, sizeof field, "\t%5u", set.offsets[at]);
            text += field;
        }
        text += "\r\n";
    }
    return text;
}

LoadResult ReadCoefficientText(
    std::string_view text, const CoefficientSet &set, uint32_t gainMax, uint32_t offsetMax)
{
    LoadResult result;
    for (size_t pixel = 0; pixel < set.pixelCount && !text.empty(); ++pixel) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, std::min(end, kLongestLine));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::optional<uint64_t> number = NextNumber(line);
        if (!number || *number != pixel + 1) {
            result.code = support::kErrorFileCorrupt;
            return result;
        }
        for (uint32_t component = 0; component < set.components; ++component) {
            const size_t at = pixel * set.components + component;
            if (!set.offsetOnly) {
                const std::optional<uint64_t> gain = NextNumber(line);
                if (!gain) {
                    result.code = support::kErrorFileCorrupt;
                    return result;
                }
                set.gains[at] = Clamp(*gain, gainMax, result.clamped);
            }
            const std::optional<uint64_t> offset = NextNumber(line);
            if (!offset) {
                result.code = support::kErrorFileCorrupt;
                return result;
            }
            set.offsets[at] = Clamp(*offset, offsetMax, result.clamped);
        }
        ++result.pixels;
    }
    return result;
}

uint32_t SaveCoefficientFile(const std::string &path, const CoefficientSet &set)
{
    // A file being replaced is never left half written.
    const std::string text = FormatCoefficientText(set);
    support::AtomicFile file;
    int error = file.Create(path);
    if (error == 0)
        error = file.WriteAt(0, text.data(), text.size());
    if (error == 0)
        error = file.Finish(0644);
    if (error == 0)
        error = file.Replace();
    if (error != 0)
        file.Discard();
    return error == 0 ? 0 : support::ErrorFromErrno(error);
}

LoadResult LoadCoefficientFile(
    const std::string &path, const CoefficientSet &set, uint32_t gainMax, uint32_t offsetMax)
{
    support::FileImage file;
    if (const uint32_t code = file.Open(path))
        return {code, false, 0};
    return ReadCoefficientText(file.Text(), set, gainMax, offsetMax);
}

uint32_t FormatFromDescription(const description::CControlDescription &entry)
{
    std::string gain;
    std::string offset;
    entry.GetTextAttribute("FmtA", gain);
    entry.GetTextAttribute("FmtB", offset);
    if (gain.empty() && offset.empty())
        return 0;
    CoefficientFormat format;
    format.components = 1;
    if (const auto width = Width(gain, format.gainFraction))
        format.gainWidth = *width;
    if (const auto width = Width(offset, format.offsetFraction))
        format.offsetWidth = *width;
    return format.Word();
}

} // namespace camvoy::calibration
