/*
 * Turns the text of a register profile into a RegisterProfile. ParseRegisterProfile hands each
 * line to a Reader through ForEachLine. Reader::Line picks a handler from the line's first word,
 * and each handler checks its words and appends an entry to the profile under construction. A bad
 * line makes its handler record a message through Fail and return false. ParseRegisterProfile
 * gives nullopt whenever ForEachLine reports failure, and otherwise returns what Finish gives once
 * the last line is read. Only the form of each directive is checked here, not whether its
 * addresses exist in the map.
 */
#include "models/register_profile.h"

namespace camsim {
namespace {

// Rates above 4 Mbaud are beyond any serial line the simulator stands in for.
constexpr int64_t kLargestFactor = 4'000'000 / 9600;
// The most bytes a text directive may carry after its address; 4097 bytes of text fail the line.
constexpr int64_t kLongestText = 4096;

// Gives the address and word handlers an optional uint32_t, empty when ParseHex rejects the word.
std::optional<uint32_t> Hex(std::string_view word)
{
    const auto value = ParseHex(word);
    return value ? std::optional<uint32_t>(static_cast<uint32_t>(*value)) : std::nullopt;
}

// Builds one RegisterProfile across successive Line calls and is used once, since Finish moves the
// profile out. error_ may be null, in which case failures only show as false returns.
class Reader {
public:
    explicit Reader(ProfileError *error)
        : error_(error)
    {
    }

    // NextWord takes the directive off the front of rest. map and text get the unsplit remainder
    // so a file name or text keeps its inner blanks; the other directives get it split by Words. A
    // first word starting with "#" skips the line, so "#x" and "# x" are both comments.
    bool Line(std::string_view line, int number)
    {
        // Set before dispatch so every entry a handler creates is stamped with its own line, and
        // Finish can report the last line read.
        line_ = number;
        std::string_view rest = line;
        const std::string_view directive = NextWord(rest);
        if (directive.empty() || directive.front() == '#') {
            return true;
        }
        if (directive == "protocol") {
            // The remainder must be exactly "registers". Nothing here requires this directive to
            // come first, to appear at all, or to appear only once.
            return rest == "registers" || Fail("this reader takes \"protocol registers\" only");
        }
        if (directive == "map") {
            return Map(rest);
        }
        if (directive == "text") {
            return Text(rest);
        }
        if (directive == "value") {
            return Value(Words(rest));
        }
        if (directive == "baud") {
            return Baud(Words(rest));
        }
        if (directive == "group") {
            return Group(Words(rest));
        }
        if (directive == "save" || directive == "restore") {
            return Bank(Words(rest), directive == "save");
        }
        if (directive == "sequence") {
            return Sequence(Words(rest));
        }
        return Fail("unknown directive \"" + std::string(directive) + "\"");
    }

    // A missing map belongs to no line, so the error is stamped with the last line read.
    std::optional<RegisterProfile> Finish()
    {
        if (profile_.map.empty()) {
            Fail("the profile names no register map (map FILE)");
            if (error_ != nullptr) {
                error_->line = line_;
            }
            return std::nullopt;
        }
        return std::move(profile_);
    }

private:
    // Always returns false, so handlers can write return Fail(...) and the protocol check can
    // write cond || Fail(...).
    bool Fail(std::string message)
    {
        if (error_ != nullptr) {
            error_->message = std::move(message);
        }
        return false;
    }

    // Fails on an empty name and on a second map directive, so a profile has one map.
    bool Map(std::string_view file)
    {
        if (file.empty() || !profile_.map.empty()) {
            return Fail("a profile names one register map: map FILE");
        }
        profile_.map = file;
        return true;
    }

    bool Text(std::string_view rest)
    {
        // After the address, the whole remainder is stored verbatim as the bytes; an empty
        // remainder or one longer than kLongestText fails.
        const auto address = Hex(NextWord(rest));
        if (!address || rest.empty() || static_cast<int64_t>(rest.size()) > kLongestText) {
            return Fail("a text takes ADDRESS TEXT");
        }
        RegisterValue value;
        value.line = line_;
        value.address = *address;
        value.text = true;
        value.bytes = rest;
        profile_.values.push_back(std::move(value));
        return true;
    }

    // Needs an address and at least one word. The entry is only appended after every word parses,
    // so a bad word leaves the profile unchanged.
    bool Value(const std::vector<std::string_view> &words)
    {
        RegisterValue value;
        value.line = line_;
        const auto address = words.empty() ? std::nullopt : Hex(words[0]);
        if (!address || words.size() < 2) {
            return Fail("a value takes ADDRESS WORD...");
        }
        value.address = *address;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto word = Hex(words[i]);
            if (!word) {
                return Fail("\"" + std::string(words[i]) + "\" is no hexadecimal word");
            }
            value.words.push_back(*word);
        }
        profile_.values.push_back(std::move(value));
        return true;
    }

    // Only one baud line is allowed. Factors are decimal from 1 to kLargestFactor (416), and the
    // set drops duplicates: "baud 20 1 2 4 2" gives factors {1, 2, 4}, that is 9600, 19200 and
    // 38400 baud.
    bool Baud(const std::vector<std::string_view> &words)
    {
        const auto address = words.empty() ? std::nullopt : Hex(words[0]);
        if (!address || words.size() < 2 || profile_.rate) {
            return Fail("one baud register: baud ADDRESS FACTOR...");
        }
        RateRegister rate;
        rate.line = line_;
        rate.address = *address;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto factor = ParseDecimal(words[i]);
            if (!factor || *factor < 1 || *factor > kLargestFactor) {
                return Fail("bad rate factor \"" + std::string(words[i]) + "\"");
            }
            rate.factors.insert(static_cast<uint32_t>(*factor));
        }
        if (rate.factors.count(1) == 0) {
            return Fail("the camera powers up at 9600 baud, so factor 1 must be accepted");
        }
        profile_.rate = std::move(rate);
        return true;
    }

    // Exactly NAME FIRST LAST with FIRST not above LAST, and names must be unique. A group must
    // come before any save or restore line that names it, because Bank looks it up at the moment
    // it is read.
    bool Group(const std::vector<std::string_view> &words)
    {
        const auto first = words.size() == 3 ? Hex(words[1]) : std::nullopt;
        const auto last = words.size() == 3 ? Hex(words[2]) : std::nullopt;
        if (!first || !last || *first > *last) {
            return Fail("a group takes NAME FIRST LAST");
        }
        if (profile_.FindGroup(words[0]) != nullptr) {
            return Fail("group " + std::string(words[0]) + " given twice");
        }
        profile_.groups.push_back({std::string(words[0]), *first, *last});
        return true;
    }

    // Serves both save and restore; `save` tells them apart in the stored entry. Example: "save 40
    // cfg 1 3" needs group cfg defined earlier and gives banks 1 to 3.
    bool Bank(const std::vector<std::string_view> &words, bool save)
    {
        if (words.size() != 4) {
            return Fail("a bank register takes ADDRESS GROUP FIRST LAST");
        }
        const auto address = Hex(words[0]);
        const auto first = ParseDecimal(words[2]);
        const auto last = ParseDecimal(words[3]);
        if (!address) {
            return Fail("bad address \"" + std::string(words[0]) + "\"");
        }
        if (profile_.FindGroup(words[1]) == nullptr) {
            return Fail("unknown group \"" + std::string(words[1]) + "\"");
        }
        // Bank numbers are decimal, from 0 to 0xFFFF, with FIRST not above LAST.
        if (!first || !last || *first < 0 || *first > *last || *last > 0xFFFF) {
            return Fail("bad bank range for register " + std::string(words[0]));
        }
        profile_.banks.push_back({line_, *address, save, std::string(words[1]),
            static_cast<uint32_t>(*first), static_cast<uint32_t>(*last)});
        return true;
    }

    bool Sequence(const std::vector<std::string_view> &words)
    {
        // At least three words are demanded, so a sequence always has one WORD or more for STATUS.
        const auto trigger = words.size() >= 3 ? Hex(words[0]) : std::nullopt;
        const auto status = words.size() >= 3 ? Hex(words[1]) : std::nullopt;
        if (!trigger || !status) {
            return Fail("a sequence takes TRIGGER STATUS WORD...");
        }
        RegisterSequence sequence;
        sequence.line = line_;
        sequence.trigger = *trigger;
        sequence.status = *status;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto word = Hex(words[i]);
            if (!word) {
                return Fail("\"" + std::string(words[i]) + "\" is no hexadecimal word");
            }
            sequence.words.push_back(*word);
        }
        profile_.sequences.push_back(std::move(sequence));
        return true;
    }

    ProfileError *error_;
    RegisterProfile profile_;
    int line_ = 0;
};

} // namespace

// Linear search that returns the first group with the name. The pointer is into `groups`, so a
// later push_back onto it can leave the pointer dangling.
const RegisterGroup *RegisterProfile::FindGroup(std::string_view name) const
{
    for (const auto &group : groups) {
        if (group.name == name) {
            return &group;
        }
    }
    return nullptr;
}

std::optional<RegisterProfile> ParseRegisterProfile(std::string_view text, ProfileError *error)
{
    Reader reader(error);
    const auto line
        = [&reader](std::string_view current, int number) { return reader.Line(current, number); };
    // ForEachLine gets `error` as well, so it can fill it for failures of its own.
    if (!ForEachLine(text, line, error)) {
        return std::nullopt;
    }
    return reader.Finish();
}

} // namespace camsim
