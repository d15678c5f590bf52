/*
 * Turns DORVIK profile text into a DorvikProfile. ParseDorvikProfile splits the text into lines
 * numbered from 1 and feeds each one to a Reader. The Reader starts from the default factory
 * settings, requires the first real directive to be the protocol line, then applies one directive
 * per line. The first failing line stops parsing, and its number goes into the error; Finish
 * catches text that holds no directive at all. The file also supplies the sensor width table and
 * the default settings.
 */
#include "models/dorvik_profile.h"

#include "models/profile_text.h"

#include <vector>

namespace camsim {
namespace {

// A hex number needs the 0x or 0X prefix and ParseHex takes at most 8 digits; anything else must
// be plain decimal, e.g. "0x1F" and "31" both give 31.
std::optional<int64_t> Number(std::string_view word)
{
    if (word.starts_with("0x") || word.starts_with("0X")) {
        return ParseHex(word.substr(2));
    }
    return ParseDecimal(word);
}

// The first line that is not blank or a comment.
std::string_view FirstDirective(std::string_view text)
{
    // Lines are trimmed before the test, so indented comments and lines of blanks are skipped as
    // well.
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        if (!line.empty() && line.front() != '#') {
            return line;
        }
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return {};
}

class Reader {
public:
    explicit Reader(ProfileError *error)
        : error_(error)
    {
        profile_.factory = DefaultDorvikSettings();
    }

    bool Line(std::string_view line)
    {
        const auto words = Words(line);
        // A line whose first word starts with '#' is a comment even after leading blanks; neither
        // comments nor blank lines count as the first directive.
        if (words.empty() || words.front().front() == '#') {
            return true;
        }
        const std::string_view directive = words.front();
        if (!seenProtocol_) {
            seenProtocol_ = true;
            // Whatever the first real line says, it must be exactly the two words "protocol
            // dorvik"; IsDorvikProfile applied to this one line checks that.
            return IsDorvikProfile(line) || Fail(kProtocolFirst);
        }
        if (directive == "serial") {
            // The serial takes the rest of the line, so blanks inside it are kept; only the
            // directive word and the outer blanks are removed.
            const std::string_view text = Trim(Trim(line).substr(directive.size()));
            if (text.size() > DorvikProfile::kSerialLength) {
                return Fail("the serial text has at most 10 characters");
            }
            profile_.serial = text;
            return true;
        }
        if (directive == "echo") {
            if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) {
                return Fail("echo takes \"on\" or \"off\"");
            }
            profile_.echo = words[1] == "on";
            return true;
        }
        // Every other directive takes numbers only, so a non-numeric argument fails even under an
        // unknown directive word.
        std::vector<int64_t> numbers;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto number = Number(words[i]);
            if (!number) {
                return Fail("\"" + std::string(words[i]) + "\" is no number");
            }
            numbers.push_back(*number);
        }
        // Each directive fixes its argument count and range; a wrong count or an out-of-range
        // value falls through to the unknown-directive message.
        if (directive == "model" && numbers.size() == 1 && Byte(numbers[0])) {
            profile_.model = static_cast<uint8_t>(numbers[0]);
        } else if (directive == "sensor" && numbers.size() == 1 && Byte(numbers[0])) {
            profile_.sensor = static_cast<uint8_t>(numbers[0]);
        } else if (directive == "versions" && numbers.size() == 3 && Byte(numbers[0])
            && Byte(numbers[1]) && Byte(numbers[2])) {
            profile_.logic1 = static_cast<uint8_t>(numbers[0]);
            profile_.logic2 = static_cast<uint8_t>(numbers[1]);
            profile_.mcu = static_cast<uint8_t>(numbers[2]);
        } else if (directive == "baud" && numbers.size() == 1 && numbers[0] >= 50
            && numbers[0] <= 4000000) {
            profile_.baud = static_cast<uint32_t>(numbers[0]);
        } else if (directive == "value" && numbers.size() == 2 && Byte(numbers[1])
            && numbers[0] >= DorvikProfile::kFirstSetting && numbers[0] <= 0xFF) {
            // For example, "value 0xD1 5" stores 5 at index 0xD1 − 0xC0 = 17.
            profile_.factory[static_cast<size_t>(numbers[0] - DorvikProfile::kFirstSetting)]
                = static_cast<uint8_t>(numbers[1]);
        } else {
            return Fail("unknown directive or wrong arguments: \"" + std::string(directive) + "\"");
        }
        return true;
    }

    // False (and the error filled) for a profile without any directive.
    bool Finish() { return seenProtocol_ || Fail(kProtocolFirst); }

    // Moves the profile out, so the Reader is not to be used afterwards.
    DorvikProfile Take() { return std::move(profile_); }

private:
    static bool Byte(int64_t value) { return value >= 0 && value <= 0xFF; }

    // Returns false every time, so callers can write `return Fail(...)` or `ok || Fail(...)`.
    bool Fail(std::string message)
    {
        if (error_ != nullptr) {
            error_->message = std::move(message);
        }
        return false;
    }

    static constexpr const char *kProtocolFirst = "the first directive must be \"protocol dorvik\"";

    ProfileError *error_;
    DorvikProfile profile_;
    bool seenProtocol_ = false;
};

} // namespace

uint32_t DorvikProfile::SensorWidth() const
{
    static constexpr uint32_t kWidths[] = {1024, 2048, 4096, 512};
    // Only the low two bits pick the width: the default sensor byte 0x11 has low bits 1 and gives
    // 2048, and bit 4 plays no part here.
    return kWidths[sensor & 3];
}

bool IsDorvikProfile(std::string_view text)
{
    const auto words = Words(FirstDirective(text));
    return words.size() == 2 && words[0] == "protocol" && words[1] == "dorvik";
}

std::optional<DorvikProfile> ParseDorvikProfile(std::string_view text, ProfileError *error)
{
    Reader reader(error);
    // Ends as the count of lines read, so a Finish failure reports the last line, or 0 for empty
    // text.
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        if (!reader.Line(text.substr(0, end))) {
            if (error != nullptr) {
                error->line = number;
            }
            return std::nullopt;
        }
        // A trailing newline ends the loop without counting an extra empty line.
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    if (!reader.Finish()) {
        if (error != nullptr) {
            error->line = number;
        }
        return std::nullopt;
    }
    return reader.Take();
}

std::array<uint8_t, DorvikProfile::kSettings> DefaultDorvikSettings()
{
    // Any setting not set below stays 0.
    std::array<uint8_t, DorvikProfile::kSettings> values {};
    auto set = [&values](int command, uint8_t value) {
        values[static_cast<size_t>(command - DorvikProfile::kFirstSetting)] = value;
    };
    for (int gain : {0xC0, 0xC1, 0xC4, 0xC5, 0xC8, 0xC9}) {
        set(gain, 128); // analog gain 512 of 1023
    }
    set(0xD1, 3); // shifter register 2048
    for (int preamp = 0xD3; preamp <= 0xD8; ++preamp) {
        set(preamp, 32);
    }
    for (int dark = 0xD9; dark <= 0xDE; ++dark) {
        set(dark, 16);
    }
    return values;
}

} // namespace camsim
