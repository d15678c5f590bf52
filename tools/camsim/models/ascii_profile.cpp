/*
 * Reads an ASCII camera profile line by line into an AsciiProfile and answers lookups on it.
 * ParseAsciiProfile hands each line to a Reader, whose Line dispatches on the first word to one
 * handler per directive. Each handler checks its words, appends to or overwrites a field of the
 * profile being built, and reports the first problem through Fail. Across lines, the Reader keeps
 * three name sets so that command codes and query numbers stay unique and groups exist before
 * banks, queries or coefficient stores use them. Finish runs only after every line is accepted,
 * and the Find methods then search the finished vectors.
 */
#include "models/ascii_profile.h"

#include <cstdio>
#include <set>

namespace camsim {
namespace {

// A command code holds 1 to 8 characters; ValidCode enforces this.
constexpr size_t kLongestCode = 8;
// Upper bound for the MAXLEN of text settings and of identify.
constexpr int64_t kLongestText = 400;

// Renders a hex setting's factory value in upper-case hexadecimal with no prefix or padding, so 26
// becomes "1A"; 24 bytes hold the 16 digits of any 64-bit value plus the terminator.
std::string FormatHex(int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// A code must be 1 to 8 bytes with no blank, control byte, DEL or "=", because "=" separates a
// code from its argument in "CODE=n". The bare "!" is refused because queries are written "!=N".
bool ValidCode(std::string_view code)
{
    if (code.empty() || code.size() > kLongestCode || code == "!") {
        return false;
    }
    for (char c : code) {
        if (c == '=' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            return false;
        }
    }
    return true;
}

class Reader {
public:
    explicit Reader(ProfileError *error)
        : error_(error)
    {
    }

    // Handles one profile line: the first word picks the directive and the rest goes to its
    // handler. Blank lines and lines whose first word starts with "#" are skipped. A false return,
    // with the error set, makes the whole parse fail.
    bool Line(std::string_view line)
    {
        std::string_view rest = line;
        const std::string_view directive = NextWord(rest);
        if (directive.empty() || directive.front() == '#') {
            return true;
        }
        if (directive == "protocol") {
            // Chose this reader; nothing more to take from it.
        } else if (directive == "identity") {
            // identity, info and software keep whatever follows the directive word verbatim. A
            // later line of the same directive replaces the earlier value.
            profile_.identity = rest;
        } else if (directive == "info") {
            profile_.info = rest;
        } else if (directive == "software") {
            profile_.software = rest;
        } else if (directive == "versions") {
            return Versions(rest);
        } else if (directive == "number" || directive == "hex") {
            return Number(Words(rest), directive == "hex");
        } else if (directive == "text") {
            return Text(rest);
        } else if (directive == "status") {
            return Status(rest);
        } else if (directive == "baud") {
            return Baud(Words(rest));
        } else if (directive == "group") {
            return Group(Words(rest));
        } else if (directive == "query") {
            return Query(rest);
        } else if (directive == "save" || directive == "restore") {
            return Bank(Words(rest), directive == "save");
        } else if (directive == "strips") {
            return Strips(Words(rest));
        } else if (directive == "coefficients") {
            return Coefficients(Words(rest));
        } else if (directive == "identify") {
            return Identify(Words(rest));
        } else if (directive == "lock") {
            return Lock(Words(rest));
        } else if (directive == "calibration") {
            return Calibration(Words(rest));
        } else if (directive == "whitebalance") {
            return WhiteBalance(Words(rest));
        } else if (directive == "locked") {
            profile_.locked = true;
        } else if (directive == "fifo") {
            // Example: "fifo 64" keeps 64 characters. 0 is refused here because a fifo of 0 in
            // AsciiProfile means the input keeps up with the line.
            const auto size = ParseDecimal(rest);
            if (!size || *size < 1 || *size > 4096) {
                return Fail("a fifo holds 1 to 4096 characters");
            }
            profile_.fifo = static_cast<size_t>(*size);
        } else {
            return Fail("unknown directive \"" + std::string(directive) + "\"");
        }
        return true;
    }

    // Completes the profile. Query numbers 0 to 3, and 8 when versions was given, get their
    // standard actions unless a query line already claimed that number, so a profile can redefine
    // any of them. The profile is moved out, so the Reader is spent afterwards.
    std::optional<AsciiProfile> Finish()
    {
        AddDefaultQuery("0", AsciiQuery::Action::Identity);
        AddDefaultQuery("1", AsciiQuery::Action::Info);
        AddDefaultQuery("2", AsciiQuery::Action::Software);
        AddDefaultQuery("3", AsciiQuery::Action::State);
        if (!profile_.versions.empty()) {
            AddDefaultQuery("8", AsciiQuery::Action::Versions);
        }
        return std::move(profile_);
    }

private:
    // Records the message when an error sink was given and always returns false, so handlers can
    // return Fail(...) directly.
    bool Fail(std::string message)
    {
        if (error_ != nullptr) {
            error_->message = std::move(message);
        }
        return false;
    }

    // The version text must be one word with no blanks or tabs; its hexadecimal content is not
    // checked here.
    bool Versions(std::string_view words)
    {
        if (words.empty() || words.find_first_of(" \t") != std::string_view::npos) {
            return Fail("versions takes one word of hexadecimal words joined by \"-\"");
        }
        profile_.versions = words;
        return true;
    }

    // Every code that answers a command passes through here: settings, banks, coefficient stores,
    // identify and lock. As a result, one code can name only one thing. A code that fails
    // ValidCode is not inserted.
    bool NewCode(std::string_view code)
    {
        if (!ValidCode(code)) {
            return Fail("bad command code \"" + std::string(code) + "\"");
        }
        if (!codes_.insert(std::string(code)).second) {
            return Fail("command code \"" + std::string(code) + "\" given twice");
        }
        return true;
    }

    // Example: "hex GN 0 FF 1A" gives min 0, max 255 and factory value "1A". "number EX 1 100 0"
    // fails because 0 lies below MIN. The code is registered before the numbers are checked.
    bool Number(const std::vector<std::string_view> &words, bool hex)
    {
        if (words.size() != 4) {
            return Fail("a number setting takes CODE MIN MAX VALUE");
        }
        if (!NewCode(words[0])) {
            return false;
        }
        // ParseHex and ParseDecimal must share a signature for this conditional to yield one
        // function pointer.
        const auto parse = hex ? ParseHex : ParseDecimal;
        const auto min = parse(words[1]);
        const auto max = parse(words[2]);
        const auto value = parse(words[3]);
        if (!min || !max || !value || *min > *max || *value < *min || *value > *max) {
            return Fail("bad range or factory value for \"" + std::string(words[0]) + "\"");
        }
        AsciiSetting setting;
        setting.code = words[0];
        setting.kind = hex ? AsciiSetting::Kind::Hex : AsciiSetting::Kind::Number;
        setting.min = *min;
        setting.max = *max;
        // The factory value is kept as text in the setting's own notation, not as a number.
        setting.value = hex ? FormatHex(*value) : std::to_string(*value);
        profile_.settings.push_back(std::move(setting));
        return true;
    }

    // The value is whatever remains after CODE and MAXLEN and may be empty; its length is compared
    // in bytes. Example: "text NM 16 Line A" stores "Line A" with max 16.
    bool Text(std::string_view rest)
    {
        const std::string_view code = NextWord(rest);
        const std::string_view length = NextWord(rest);
        const auto max = ParseDecimal(length);
        if (!NewCode(code)) {
            return false;
        }
        if (!max || *max < 0 || *max > kLongestText || static_cast<int64_t>(rest.size()) > *max) {
            return Fail("a text setting takes CODE MAXLEN [VALUE] with VALUE at most MAXLEN long");
        }
        AsciiSetting setting;
        setting.code = code;
        setting.kind = AsciiSetting::Kind::Text;
        setting.max = *max;
        setting.value = rest;
        profile_.settings.push_back(std::move(setting));
        return true;
    }

    // A status line is read-only. Clearing its group keeps Group from accepting its code, and its
    // value is the rest of the line.
    bool Status(std::string_view rest)
    {
        const std::string_view code = NextWord(rest);
        if (!NewCode(code)) {
            return false;
        }
        AsciiSetting setting;
        setting.code = code;
        setting.kind = AsciiSetting::Kind::Status;
        setting.value = rest;
        setting.group.clear();
        profile_.settings.push_back(std::move(setting));
        return true;
    }

    // Example: "baud BR 2 1=9600 2=19200" maps keys 1 and 2 to those rates. Min 1 and max 2 come
    // from the map's first and last keys, and the factory value is stored as "2". A factory value
    // missing from the map fails, and a repeated key keeps the last rate.
    bool Baud(const std::vector<std::string_view> &words)
    {
        if (words.size() < 3 || !NewCode(words[0])) {
            // With fewer than three words, NewCode is never called, so the code stays free.
            // Otherwise NewCode has already set the error.
            return words.size() < 3 ? Fail("a baud setting takes CODE VALUE N=RATE...") : false;
        }
        AsciiSetting setting;
        setting.code = words[0];
        setting.group.clear(); // the rate is not part of any saved configuration
        for (size_t i = 2; i < words.size(); ++i) {
            const auto equals = words[i].find('=');
            const auto key = ParseDecimal(words[i].substr(0, equals));
            const auto rate = equals == std::string_view::npos
                ? std::nullopt
                : ParseDecimal(words[i].substr(equals + 1));
            // Each word must be KEY=RATE with RATE from 1 to 4000000. A word without "=" fails
            // because rate stays empty.
            if (!key || !rate || *rate <= 0 || *rate > 4'000'000) {
                return Fail("bad rate \"" + std::string(words[i]) + "\"");
            }
            setting.baudRates[*key] = static_cast<uint32_t>(*rate);
        }
        const auto value = ParseDecimal(words[1]);
        if (!value || setting.baudRates.count(*value) == 0) {
            return Fail("the factory value of \"" + setting.code + "\" names no rate");
        }
        setting.min = setting.baudRates.begin()->first;
        setting.max = setting.baudRates.rbegin()->first;
        setting.value = std::to_string(*value);
        profile_.settings.push_back(std::move(setting));
        return true;
    }

    // Moves already declared settings into the named group, so a group line must follow the
    // settings it lists. The name is registered even when a later code fails. A setting listed in
    // two group lines ends up in the last one.
    bool Group(const std::vector<std::string_view> &words)
    {
        if (words.empty()) {
            return Fail("a group needs a name");
        }
        groups_.insert(std::string(words[0]));
        for (size_t i = 1; i < words.size(); ++i) {
            AsciiSetting *setting = nullptr;
            // There is no break, so a later match would win, but NewCode keeps setting codes
            // unique.
            for (auto &candidate : profile_.settings) {
                if (candidate.code == words[i]) {
                    setting = &candidate;
                }
            }
            // An empty group marks status and baud settings, which are not saved, so they are
            // refused the same way as unknown codes.
            if (setting == nullptr || setting->group.empty()) {
                return Fail("\"" + std::string(words[i]) + "\" is no settable code declared above");
            }
            setting->group = words[0];
        }
        return true;
    }

    // Succeeds for "config" and for every name a group line has given so far; otherwise it fails
    // with the error set.
    bool KnownGroup(std::string_view group)
    {
        return groups_.count(std::string(group)) != 0
            || Fail("unknown group \"" + std::string(group) + "\"");
    }

    // Query numbers live in their own set, apart from command codes. Save, factory and restore
    // need a group known at this point, and refuse needs a decimal status. Other actions keep the
    // argument unchecked, so answer may carry any text. Example: "query 5 refuse 2" makes "!=5"
    // answer status 2.
    bool Query(std::string_view rest)
    {
        static const std::map<std::string_view, AsciiQuery::Action> kActions
            = {{"identity", AsciiQuery::Action::Identity}, {"info", AsciiQuery::Action::Info},
                {"software", AsciiQuery::Action::Software}, {"state", AsciiQuery::Action::State},
                {"versions", AsciiQuery::Action::Versions}, {"ok", AsciiQuery::Action::Ok},
                {"answer", AsciiQuery::Action::Answer}, {"save", AsciiQuery::Action::Save},
                {"factory", AsciiQuery::Action::Factory}, {"restore", AsciiQuery::Action::Restore},
                {"calibrate", AsciiQuery::Action::Calibrate},
                {"calibration", AsciiQuery::Action::CalibrationStatus},
                {"abort", AsciiQuery::Action::Abort}, {"refuse", AsciiQuery::Action::Refuse}};
        AsciiQuery query;
        query.number = NextWord(rest);
        const auto action = kActions.find(NextWord(rest));
        if (query.number.empty() || action == kActions.end()) {
            return Fail("a query takes N ACTION [ARGUMENT]");
        }
        query.action = action->second;
        query.argument = rest;
        const bool needsGroup = query.action == AsciiQuery::Action::Save
            || query.action == AsciiQuery::Action::Factory
            || query.action == AsciiQuery::Action::Restore;
        if (needsGroup && !KnownGroup(query.argument)) {
            return false;
        }
        if (query.action == AsciiQuery::Action::Refuse && !ParseDecimal(query.argument)) {
            return Fail("refuse takes the error status");
        }
        // Checked last, so a malformed query line never reserves its number.
        if (!queryNumbers_.insert(query.number).second) {
            return Fail("query " + query.number + " given twice");
        }
        profile_.queries.push_back(std::move(query));
        return true;
    }

    // Example: "save SV config 1 4" accepts banks 1 to 4. FIRST may be 0 and must not exceed LAST.
    // The code joins the shared code set before its range is checked.
    bool Bank(const std::vector<std::string_view> &words, bool save)
    {
        if (words.size() != 4) {
            return Fail("a bank command takes CODE GROUP FIRST LAST");
        }
        if (!NewCode(words[0]) || !KnownGroup(words[1])) {
            return false;
        }
        const auto first = ParseDecimal(words[2]);
        const auto last = ParseDecimal(words[3]);
        if (!first || !last || *first < 0 || *first > *last) {
            return Fail("bad bank range for \"" + std::string(words[0]) + "\"");
        }
        profile_.banks.push_back(
            {std::string(words[0]), save, std::string(words[1]), *first, *last});
        return true;
    }

    // COUNT and TEXT are kept as the words given. Only the last line is checked here, and it must
    // be at least 1.
    bool Strips(const std::vector<std::string_view> &words)
    {
        if (words.size() != 3) {
            return Fail("strips takes COUNT TEXT LASTLINE");
        }
        const auto last = ParseDecimal(words[2]);
        if (!last || *last < 1) {
            return Fail("bad last line for strips");
        }
        profile_.strips = AsciiStrips {std::string(words[0]), std::string(words[1]), *last};
        return true;
    }

    // The optional fifth word must be exactly "bases". WRITE and READ both become command codes,
    // so they must differ from each other and from every other code. PIXELS ranges from 1 to
    // 65535.
    bool Coefficients(const std::vector<std::string_view> &words)
    {
        const bool bases = words.size() == 5 && words[4] == "bases";
        if (words.size() != 4 && !bases) {
            return Fail("coefficients takes GROUP WRITE READ PIXELS [bases]");
        }
        if (!KnownGroup(words[0]) || !NewCode(words[1]) || !NewCode(words[2])) {
            return false;
        }
        const auto pixels = ParseDecimal(words[3]);
        if (!pixels || *pixels < 1 || *pixels > 65535) {
            return Fail("a coefficient store holds 1 to 65535 pixels");
        }
        profile_.coefficients.push_back(
            {std::string(words[0]), std::string(words[1]), std::string(words[2]), *pixels, bases});
        return true;
    }

    // Both numbers are required. A repeated calibration line replaces the run time and status;
    // without any calibration line, the AsciiCalibration defaults stay.
    bool Calibration(const std::vector<std::string_view> &words)
    {
        const auto runMs = words.size() == 2 ? ParseDecimal(words[0]) : std::nullopt;
        const auto status = words.size() == 2 ? ParseDecimal(words[1]) : std::nullopt;
        if (!runMs || !status || *runMs < 0 || *runMs > 600000 || *status < 0 || *status > 0xFFFF) {
            return Fail("calibration takes MS (0 to 600000) and STATUS (0 to 65535)");
        }
        profile_.calibration.runMs = *runMs;
        profile_.calibration.status = *status;
        return true;
    }

    // Each word splits at its first "=". The code must be non-empty, but the value may be empty.
    // Later whitebalance lines append to the list instead of replacing it.
    bool WhiteBalance(const std::vector<std::string_view> &words)
    {
        for (std::string_view word : words) {
            const size_t equals = word.find('=');
            if (equals == std::string_view::npos || equals == 0) {
                return Fail("whitebalance takes CODE=VALUE words");
            }
            profile_.calibration.whiteBalance.emplace_back(
                std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)));
        }
        return true;
    }

    // MAXLEN ranges from 24 to 400, and the code is registered only after the length is accepted.
    // A second identify line replaces the first, but both codes stay reserved.
    bool Identify(const std::vector<std::string_view> &words)
    {
        const auto length = words.size() == 2 ? ParseDecimal(words[1]) : std::nullopt;
        if (!length || *length < 24 || *length > kLongestText) {
            return Fail("identify takes CODE MAXLEN, MAXLEN at least 24");
        }
        if (!NewCode(words[0])) {
            return false;
        }
        profile_.identifyCode = words[0];
        profile_.identityLength = *length;
        return true;
    }

    // STATUS and the guarded codes are stored as given, and GUARDED may be empty. A later lock
    // line replaces the earlier lock.
    bool Lock(const std::vector<std::string_view> &words)
    {
        if (words.size() < 2) {
            return Fail("lock takes CODE STATUS GUARDED...");
        }
        if (!NewCode(words[0])) {
            return false;
        }
        AsciiLock lock {std::string(words[0]), std::string(words[1]), {}};
        for (size_t i = 2; i < words.size(); ++i) {
            lock.guarded.emplace_back(words[i]);
        }
        profile_.lock = std::move(lock);
        return true;
    }

    // Adds a standard query only when its number is still free.
    void AddDefaultQuery(const char *number, AsciiQuery::Action action)
    {
        if (queryNumbers_.insert(number).second) {
            profile_.queries.push_back({number, action, {}});
        }
    }

    // May be null; Fail then only returns false.
    ProfileError *error_;
    AsciiProfile profile_;
    // Every command code claimed so far, shared by all directives that define codes.
    std::set<std::string> codes_;
    // Starts with "config", the group that settings belong to until a group line moves them.
    std::set<std::string> groups_ {"config"};
    // Query numbers claimed first by query lines, then by Finish.
    std::set<std::string> queryNumbers_;
};

} // namespace

// Linear search that returns the first setting with this code, or null. The pointer stays valid
// only while settings is not resized.
const AsciiSetting *AsciiProfile::FindSetting(std::string_view code) const
{
    for (const auto &setting : settings) {
        if (setting.code == code) {
            return &setting;
        }
    }
    return nullptr;
}

const AsciiQuery *AsciiProfile::FindQuery(std::string_view number) const
{
    for (const auto &query : queries) {
        if (query.number == number) {
            return &query;
        }
    }
    return nullptr;
}

// Save and restore banks are found by code alike; the save flag tells them apart.
const AsciiBank *AsciiProfile::FindBank(std::string_view code) const
{
    for (const auto &bank : banks) {
        if (bank.code == code) {
            return &bank;
        }
    }
    return nullptr;
}

// Matches either the store's write code or its read code, so one lookup serves both directions.
const AsciiCoefficients *AsciiProfile::FindCoefficients(std::string_view code) const
{
    for (const auto &store : coefficients) {
        if (store.write == code || store.read == code) {
            return &store;
        }
    }
    return nullptr;
}

// The line number ForEachLine passes is ignored here. Finish runs only when every line was
// accepted; otherwise the error holds the failure.
std::optional<AsciiProfile> ParseAsciiProfile(std::string_view text, ProfileError *error)
{
    Reader reader(error);
    const auto line = [&reader](std::string_view current, int) { return reader.Line(current); };
    if (!ForEachLine(text, line, error)) {
        return std::nullopt;
    }
    return reader.Finish();
}

} // namespace camsim
