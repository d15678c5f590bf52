/*
 * Reads and writes coefficient text files with one line per pixel: its 1-based number, then for
 * each component a gain and an offset, each after a tab and padded to five characters. Gains are
 * left out in offset-only mode. Loading checks each line's number against its position, clamps
 * values to the given maxima and fills the caller's arrays in place. Saving builds the whole text
 * in memory and writes it through an atomic file, which is replaced only after every earlier step
 * returned 0.
 */
#include "calibration/coefficient_file.h"

#include "camvoy/atomic_file.h"
#include "camvoy/errors.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

namespace camvoy::calibration {

namespace {

constexpr uint32_t kFileCorrupt = 1392;
constexpr size_t kLongestLine = 199; // longer lines go on as the next line, which fails

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// Skips blanks and tabs, then reads an unsigned decimal number; false when there is none.
bool NextNumber(std::string_view &text, uint64_t &value)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return false;
    // Leading blanks and tabs are skipped; a line ending or any other character there fails the
    // read.
    text.remove_prefix(start);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too large for 64 bits still count as a number. The end then points past all of them,
    // so the next read starts after it.
    if (error == std::errc::result_out_of_range) {
        value = UINT64_MAX; // clamped like any other value above its maximum
    } else if (error != std::errc()) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

uint32_t Clamp(uint64_t value, uint32_t maximum, bool &clamped)
{
    if (value > maximum) {
        clamped = true;
        return maximum;
    }
    return static_cast<uint32_t>(value);
}

void AppendPadded(std::string &line, uint32_t value)
{
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<size_t>(end - digits);
    line += '\t';
    // Numbers shorter than five digits get leading spaces, e.g. gain 4096 and offset 12 give "\t
    // 4096\t   12"; longer ones are written in full.
    if (length < 5)
        line.append(5 - length, ' ');
    line.append(digits, length);
}

} // namespace

LoadOutcome LoadCoefficientFile(
    const std::string &path, const CoefficientArrays &arrays, uint32_t gainMax, uint32_t offsetMax)
{
    LoadOutcome outcome;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        outcome.error = support::ErrorFromErrno(errno);
        return outcome;
    }
    // One extra byte holds the terminator fgets always writes.
    char buffer[kLongestLine + 1];
    for (size_t pixel = 0; pixel < arrays.pixelCount; ++pixel) {
        if (std::fgets(buffer, sizeof buffer, file.get()) == nullptr)
            break; // the rest keeps its values
        std::string_view text(buffer);
        uint64_t number = 0;
        // Example: the third line must start with 3; a missing, repeated or out-of-order number
        // rejects the file.
        if (!NextNumber(text, number) || number != pixel + 1) {
            outcome.error = kFileCorrupt;
            return outcome;
        }
        for (uint32_t c = 0; c < arrays.components; ++c) {
            // Values are interleaved per pixel, component after component.
            const size_t index = pixel * arrays.components + c;
            uint64_t gain = 0, offset = 0;
            // A value missing from its line is a damaged file, not a zero.
            if ((!arrays.offsetOnly && !NextNumber(text, gain)) || !NextNumber(text, offset)) {
                outcome.error = kFileCorrupt;
                return outcome;
            }
            if (!arrays.offsetOnly)
                arrays.gains[index] = Clamp(gain, gainMax, outcome.clamped);
            arrays.offsets[index] = Clamp(offset, offsetMax, outcome.clamped);
        }
        // Counts the complete lines read, which tells a caller how far a short file got.
        outcome.pixels = pixel + 1;
    }
    return outcome;
}

uint32_t SaveCoefficientFile(const std::string &path, const CoefficientArrays &arrays)
{
    std::string text;
    text.reserve(arrays.pixelCount * (8 + arrays.components * 12));
    for (size_t pixel = 0; pixel < arrays.pixelCount; ++pixel) {
        char number[24];
        const auto [end, error] = std::to_chars(number, number + sizeof number, pixel + 1);
        text.append(number, end);
        for (uint32_t c = 0; c < arrays.components; ++c) {
            const size_t index = pixel * arrays.components + c;
            if (!arrays.offsetOnly)
                AppendPadded(text, arrays.gains[index]);
            AppendPadded(text, arrays.offsets[index]);
        }
        // Lines end in CR LF. The reader stops parsing numbers at the CR, so files with either
        // ending load.
        text += "\r\n";
    }
    support::AtomicFile file;
    // Each step runs only if the previous one returned 0. The first nonzero result discards the
    // temporary file and is translated as an errno value.
    int result = file.Create(path);
    if (result == 0)
        result = file.WriteAt(0, text.data(), text.size());
    if (result == 0)
        result = file.Finish(0644);
    if (result == 0)
        result = file.Replace();
    if (result != 0) {
        file.Discard();
        return support::ErrorFromErrno(result);
    }
    return 0;
}

} // namespace camvoy::calibration
