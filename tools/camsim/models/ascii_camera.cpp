/*
 * Simulates an ASCII-family camera driven by a profile. Receive gathers bytes into a pending
 * command until a carriage return, then Execute dispatches it by the text before '=' to queries,
 * the lock guard, identity, lock, coefficient blocks, settings or banks. Settings live in three
 * maps: factory values from the profile, current values, and power-up values that saves and bank
 * saves update and PowerCycle restores. Coefficient stores per group follow the same pattern. A
 * calibration run ends by clock time and is settled when its status is next asked for. Spoil
 * rewrites a finished reply to commit an injected fault.
 */
#include "models/ascii_camera.h"

#include "models/coefficient_blocks.h"

#include <algorithm>
#include <cstdio>

namespace camsim {
namespace {

// Longer commands are not kept; the camera answers them as unknown.
constexpr size_t kLongestCommand = 256;

// A bare success is only the status line; an answer goes on its own line before it, so "abc"
// becomes "abc\r>OK\r".
std::string Ok(const std::string &answer)
{
    return answer.empty() ? ">OK\r" : answer + "\r>OK\r";
}

// A refusal carries no answer text: status 34 becomes ">34" and a carriage return.
std::string Error(int status)
{
    return ">" + std::to_string(status) + "\r";
}

// Upper-case hex with no prefix; a negative value prints as its 64-bit two's complement, and 24
// characters hold the 16 digits at most plus the terminator.
std::string FormatHex(int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

// Control characters and DEL fail; an empty text passes.
bool Printable(std::string_view text)
{
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

// Factory values come from the profile settings, a later entry for the same code overwriting an
// earlier one; current and power-up values start as copies. Each coefficient store starts as
// pixels zeros, plus two for the base pair when the store has bases.
AsciiCamera::AsciiCamera(AsciiProfile profile)
    : profile_(std::move(profile))
{
    for (const auto &setting : profile_.settings) {
        factory_[setting.code] = setting.value;
    }
    current_ = factory_;
    powerUp_ = factory_;
    for (const auto &store : profile_.coefficients) {
        coefficients_[store.group].assign(
            static_cast<size_t>(store.pixels + (store.bases ? 2 : 0)), 0);
    }
    powerUpCoefficients_ = coefficients_;
    identity_ = profile_.identity;
    locked_ = profile_.locked;
    calibrationStatus_ = profile_.calibration.status;
}

// Returns one exchange per carriage return; a command spread over several reads builds up in
// pending_ across calls. Line() is taken before Execute runs, so a command that changes the baud
// rate is answered at the old rate.
std::vector<Exchange> AsciiCamera::Receive(std::string_view bytes)
{
    std::vector<Exchange> exchanges;
    // Bytes of one read arrived back to back: a slow input keeps only what its buffer holds.
    size_t arrived = 0;
    for (char c : bytes) {
        // The counter is per call and counts only when fifo is set: with fifo 16, bytes 17 onward
        // of this read are dropped unless they are carriage returns, so a command is cut short but
        // still closed.
        const bool lost = profile_.fifo != 0 && arrived++ >= profile_.fifo;
        if (lost && c != '\r') {
            continue;
        }
        if (c == '\r') {
            Exchange exchange;
            exchange.command = pending_;
            exchange.line = Line();
            // An overflowed command is answered as unknown without being run, whatever its kept
            // prefix holds.
            exchange.reply = overflow_ ? Error(kUnknownCommand) : Execute(pending_);
            exchanges.push_back(std::move(exchange));
            // Both are reset only here, so an overflow flag set in one read lasts until the
            // carriage return arrives in a later one.
            pending_.clear();
            overflow_ = false;
        } else if (c == '\n') {
            // Terminals that close lines with CR LF: the LF carries nothing.
        } else if (pending_.size() < kLongestCommand) {
            // Past 256 bytes the command is marked overflowed rather than kept truncated.
            pending_.push_back(c);
        } else {
            overflow_ = true;
        }
    }
    return exchanges;
}

// Restores what was saved, not factory values; identity, lock, banks and calibration state are
// kept.
void AsciiCamera::PowerCycle()
{
    current_ = powerUp_;
    coefficients_ = powerUpCoefficients_;
    pending_.clear();
    overflow_ = false;
}

// Baud comes from each setting with a baud table whose current value is one of its keys; if
// several match, the last in profile order wins, and none leaves the default line settings.
LineSettings AsciiCamera::Line() const
{
    LineSettings line;
    for (const auto &setting : profile_.settings) {
        if (!setting.baudRates.empty()) {
            const auto value = ParseDecimal(Value(setting.code));
            const auto rate = value ? setting.baudRates.find(*value) : setting.baudRates.end();
            if (rate != setting.baudRates.end()) {
                line.baud = rate->second;
            }
        }
    }
    return line;
}

std::string AsciiCamera::Value(const std::string &code) const
{
    const auto found = current_.find(code);
    return found == current_.end() ? std::string {} : found->second;
}

// The '!' query code is checked before the lock guard, and the guard before everything else, so a
// guarded code is refused even when it would be a valid setting. An empty line answers OK; a line
// without '=' is unknown.
std::string AsciiCamera::Execute(const std::string &command)
{
    if (command.empty()) {
        return Ok({});
    }
    const auto equals = command.find('=');
    if (equals == std::string::npos) {
        return Error(kUnknownCommand);
    }
    // Splits at the first '=': "ab=c=d" gives code "ab" and value "c=d".
    const std::string code = command.substr(0, equals);
    const std::string_view value = std::string_view(command).substr(equals + 1);
    if (code == "!") {
        const AsciiQuery *query = profile_.FindQuery(value);
        return query != nullptr ? RunQuery(*query) : Error(kUnknownCommand);
    }
    if (Guarded(code)) {
        return Error(kLocked);
    }
    if (!profile_.identifyCode.empty() && code == profile_.identifyCode) {
        return Identify(value);
    }
    if (profile_.lock && code == profile_.lock->code) {
        return Lock(value);
    }
    if (const AsciiCoefficients *store = profile_.FindCoefficients(code)) {
        // A store is found by any of its codes; only its write code writes, every other code
        // reads.
        return code == store->write ? WriteBlock(*store, value) : ReadBlock(*store, value);
    }
    if (const AsciiSetting *setting = profile_.FindSetting(code)) {
        return Set(*setting, value);
    }
    if (const AsciiBank *bank = profile_.FindBank(code)) {
        return UseBank(*bank, value);
    }
    return Error(kUnknownCommand);
}

std::string AsciiCamera::RunQuery(const AsciiQuery &query)
{
    switch (query.action) {
    case AsciiQuery::Action::Identity:
        return Ok(identity_);
    case AsciiQuery::Action::Info:
        return Ok(profile_.info);
    case AsciiQuery::Action::Software:
        return Ok(profile_.software);
    case AsciiQuery::Action::State:
        return Ok(StateLines());
    case AsciiQuery::Action::Versions:
        return Ok(profile_.versions);
    case AsciiQuery::Action::Ok:
        return Ok({});
    case AsciiQuery::Action::Answer:
        return Ok(query.argument);
    case AsciiQuery::Action::Save:
        // Save copies the group's current values into power-up, taking effect at the next
        // PowerCycle.
        for (const auto &[code, value] : GroupOf(current_, query.argument)) {
            powerUp_[code] = value;
        }
        return Ok({});
    case AsciiQuery::Action::Factory:
        Apply(GroupOf(factory_, query.argument));
        return Ok({});
    case AsciiQuery::Action::Restore:
        Apply(GroupOf(powerUp_, query.argument));
        return Ok({});
    case AsciiQuery::Action::Calibrate:
        // Starting a run only records its kind and end time; its effects land when the status is
        // asked for after it ends.
        runKind_ = query.argument;
        runEnds_ = std::chrono::steady_clock::now()
            + std::chrono::milliseconds(profile_.calibration.runMs);
        return Ok({});
    case AsciiQuery::Action::CalibrationStatus:
        return CalibrationStatus();
    case AsciiQuery::Action::Abort:
        // Sets 0x0100 for a run still going or ended but not yet settled by a status query;
        // otherwise only answers OK.
        if (runEnds_) {
            runEnds_.reset();
            calibrationStatus_ = 0x0100;
        }
        return Ok({});
    case AsciiQuery::Action::Refuse:
        // The argument is the status to refuse with, or unknown when it does not parse.
        return Error(static_cast<int>(ParseDecimal(query.argument).value_or(kUnknownCommand)));
    }
    return Error(kUnknownCommand);
}

// Status settings are read-only. The strips rule is checked only after the basic checks pass, and
// numbers are stored re-formatted from the parsed value rather than as sent.
std::string AsciiCamera::Set(const AsciiSetting &setting, std::string_view value)
{
    switch (setting.kind) {
    case AsciiSetting::Kind::Status:
        return Error(kUnknownCommand);
    case AsciiSetting::Kind::Text:
        // For text, max bounds the length in characters.
        if (static_cast<int64_t>(value.size()) > setting.max || !Printable(value)) {
            return Error(kValueOutOfRange);
        }
        if (const int status = CheckStrips(setting.code, value)) {
            return Error(status);
        }
        current_[setting.code] = value;
        return Ok({});
    case AsciiSetting::Kind::Number:
    case AsciiSetting::Kind::Hex: {
        const bool hex = setting.kind == AsciiSetting::Kind::Hex;
        const auto number = hex ? ParseHex(value) : ParseDecimal(value);
        // A setting without a baud table allows any number in range; with one, only its keys are
        // allowed, so an in-range value that is not a key is refused.
        const bool named
            = setting.baudRates.empty() || (number && setting.baudRates.count(*number));
        if (!number || *number < setting.min || *number > setting.max || !named) {
            return Error(kValueOutOfRange);
        }
        if (const int status = CheckStrips(setting.code, value)) {
            return Error(status);
        }
        current_[setting.code] = hex ? FormatHex(*number) : std::to_string(*number);
        return Ok({});
    }
    }
    return Error(kUnknownCommand);
}

namespace {

// The "start/stop/" pairs of a strips text; nullopt when malformed, out of 0..last or not
// ascending.
std::optional<int64_t> CountStrips(std::string_view text, int64_t last)
{
    // previous starts at -1 so 0 may come first; every number, starts and stops alike, must exceed
    // the one before, and each needs its trailing slash. With last 100, "0/5/10/20/" gives 2,
    // "0/5/10/" fails as odd, "0/5" fails for the missing slash, and empty text gives 0.
    int64_t previous = -1;
    int64_t numbers = 0;
    while (!text.empty()) {
        const size_t slash = text.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const auto number = ParseDecimal(text.substr(0, slash));
        // A strip's stop lies after its start, and the next start after that stop.
        if (!number || *number < 0 || *number > last || *number <= previous) {
            return std::nullopt;
        }
        previous = *number;
        ++numbers;
        text.remove_prefix(slash + 1);
    }
    if (numbers % 2 != 0) {
        return std::nullopt;
    }
    return numbers / 2;
}

} // namespace

// Keeps the stored count no larger than the number of strips the stored text holds, checked from
// whichever side is being set; profiles without strips pass everything.
int AsciiCamera::CheckStrips(const std::string &code, std::string_view value) const
{
    if (!profile_.strips) {
        return 0;
    }
    const AsciiStrips &strips = *profile_.strips;
    if (code == strips.text) {
        const auto count = CountStrips(value, strips.lastLine);
        // A stored count that does not parse sets no minimum.
        const auto held = ParseDecimal(Value(strips.count));
        if (!count) {
            return kValueOutOfRange;
        }
        // Fewer strips than the count would leave the camera masking strips it lost.
        return held && *count < *held ? kValueOutOfRange : 0;
    }
    if (code == strips.count) {
        const auto count = ParseDecimal(value);
        const auto held = CountStrips(Value(strips.text), strips.lastLine);
        // An unreadable stored text counts as 0 strips, so any positive count is refused.
        return count && *count > held.value_or(0) ? kValueOutOfRange : 0;
    }
    return 0;
}

// Saving copies the group's current values into that bank and into power-up, so the camera powers
// up with the last bank saved. Loading bank 0 or a never-saved bank applies the group's factory
// values.
std::string AsciiCamera::UseBank(const AsciiBank &bank, std::string_view value)
{
    const auto number = ParseDecimal(value);
    if (!number || *number < bank.first || *number > bank.last) {
        return Error(kValueOutOfRange);
    }
    if (bank.save) {
        const Values saved = GroupOf(current_, bank.group);
        banks_[bank.group][*number] = saved;
        for (const auto &[code, setting] : saved) {
            powerUp_[code] = setting; // the camera starts with what was saved last
        }
        UseCoefficientBank(bank, *number);
        return Ok({});
    }
    const auto &stored = banks_[bank.group];
    const auto found = *number == 0 ? stored.end() : stored.find(*number);
    Apply(found != stored.end() ? found->second : GroupOf(factory_, bank.group));
    UseCoefficientBank(bank, *number);
    return Ok({});
}

void AsciiCamera::UseCoefficientBank(const AsciiBank &bank, int64_t number)
{
    // Groups without a coefficient store have only settings to switch.
    const auto current = coefficients_.find(bank.group);
    if (current == coefficients_.end()) {
        return;
    }
    auto &stored = coefficientBanks_[bank.group];
    // Saving mirrors the settings: the coefficients go into the bank and into the power-up copy.
    if (bank.save) {
        stored[number] = current->second;
        powerUpCoefficients_[bank.group] = current->second;
        return;
    }
    // Bank 0, or a bank never saved, holds the factory coefficients: no correction.
    const auto found = number == 0 ? stored.end() : stored.find(number);
    if (found != stored.end()) {
        current->second = found->second;
    } else {
        std::fill(current->second.begin(), current->second.end(), uint16_t {0});
    }
}

// Answers "0" while a run is going. The first query after its end settles it: the status becomes
// the profile's, and a "wb" run writes the profile's white balance values into the current
// settings. Later queries repeat that status, which is the profile's at start and 0x0100 after an
// abort.
std::string AsciiCamera::CalibrationStatus()
{
    if (runEnds_ && std::chrono::steady_clock::now() < *runEnds_) {
        return Ok("0");
    }
    if (runEnds_) {
        runEnds_.reset();
        calibrationStatus_ = profile_.calibration.status;
        if (runKind_ == "wb") {
            for (const auto &[code, value] : profile_.calibration.whiteBalance) {
                current_[code] = value;
            }
        }
    }
    return Ok(std::to_string(calibrationStatus_));
}

bool AsciiCamera::BlockFits(const AsciiCoefficients &store, int64_t position, int64_t count)
{
    // Positions start at 1: with 100 pixels, position 91 with 10 values fits, 92 with 10 does not.
    if (position - 1 + count <= store.pixels) {
        return true;
    }
    // The base pair can only be reached whole, at pixels plus one with count 2.
    return store.bases && position == store.pixels + 1 && count == 2;
}

// Placement is checked before the check number, so a misplaced block answers 34 even if its check
// is also wrong; nothing is written unless both pass.
std::string AsciiCamera::WriteBlock(const AsciiCoefficients &store, std::string_view value)
{
    const auto block = ParseBlockWrite(value);
    Coefficients &values = coefficients_[store.group];
    if (!block || !BlockFits(store, block->position, static_cast<int64_t>(block->values.size()))) {
        return Error(kValueOutOfRange);
    }
    // A block spoilt on the line is refused whole.
    if (BlockCheck(block->values) != block->check) {
        return Error(kCheckMismatch);
    }
    std::copy(block->values.begin(), block->values.end(),
        values.begin() + static_cast<std::ptrdiff_t>(block->position - 1));
    return Ok({});
}

std::string AsciiCamera::ReadBlock(const AsciiCoefficients &store, std::string_view value)
{
    auto block = ParseBlockRead(value);
    // The base pair is asked for without the check flag and answered with its check.
    if (!block && store.bases) {
        block = ParseBlockRead(std::string(value) + "1");
    }
    const Coefficients &values = coefficients_[store.group];
    if (!block || !BlockFits(store, block->position, block->count)) {
        return Error(kValueOutOfRange);
    }
    const auto first = values.begin() + static_cast<std::ptrdiff_t>(block->position - 1);
    // The answer holds count values from the 1-based position, with the check number when the
    // request asked for it.
    return Ok(FormatBlock(Coefficients(first, first + block->count), block->withCheck));
}

namespace {

// A part number and three serial groups of 10, 9 and 2 characters, joined by "-".
bool IdentityLayout(std::string_view text)
{
    // The dashes sit 3, 13 and 24 places from the end, leaving 2, 9 and 10 characters between and
    // after them; a length over 24 puts at least one part-number character before the first dash.
    const size_t length = text.size();
    return length > 24 && text[length - 3] == '-' && text[length - 13] == '-'
        && text[length - 24] == '-';
}

} // namespace

// The identity changes only when it fits identityLength, is printable and has the serial layout;
// it survives PowerCycle.
std::string AsciiCamera::Identify(std::string_view value)
{
    if (static_cast<int64_t>(value.size()) > profile_.identityLength || !Printable(value)
        || !IdentityLayout(value)) {
        return Error(kValueOutOfRange);
    }
    identity_ = value;
    return Ok({});
}

// Only "0" locks, and nothing in this class clears locked_ afterwards.
std::string AsciiCamera::Lock(std::string_view value)
{
    if (value != "0") {
        return Error(kValueOutOfRange);
    }
    locked_ = true;
    return Ok({});
}

bool AsciiCamera::Guarded(const std::string &code) const
{
    // Listed codes are refused only once locked and only when the profile defines a lock.
    if (!locked_ || !profile_.lock) {
        return false;
    }
    const auto &guarded = profile_.lock->guarded;
    return std::find(guarded.begin(), guarded.end(), code) != guarded.end();
}

// One code=value per setting in profile order, joined by carriage returns; a locked camera leaves
// out the lock's status setting, and an unset code shows an empty value.
std::string AsciiCamera::StateLines() const
{
    std::string lines;
    for (const auto &setting : profile_.settings) {
        if (locked_ && profile_.lock && setting.code == profile_.lock->status) {
            continue;
        }
        if (!lines.empty()) {
            lines += '\r';
        }
        lines += setting.code + "=" + Value(setting.code);
    }
    return lines;
}

// A group code absent from values is left out rather than emptied, so Apply leaves it unchanged.
AsciiCamera::Values AsciiCamera::GroupOf(const Values &values, const std::string &group) const
{
    Values selected;
    for (const auto &setting : profile_.settings) {
        if (setting.group == group) {
            const auto found = values.find(setting.code);
            if (found != values.end()) {
                selected[setting.code] = found->second;
            }
        }
    }
    return selected;
}

void AsciiCamera::Apply(const Values &values)
{
    for (const auto &[code, value] : values) {
        current_[code] = value;
    }
}

std::string AsciiCamera::Spoil(std::string reply, const Fault &fault) const
{
    // The last '>' starts the status line; fault kinds not handled here leave the reply unchanged.
    const auto prompt = reply.rfind('>');
    switch (fault.kind) {
    case FaultKind::WrongStatus:
        if (prompt != std::string::npos) {
            // Everything from the prompt on is replaced, so "x\r>OK\r" with status 16 becomes
            // "x\r>16\r".
            reply.replace(prompt, std::string::npos, Error(fault.status));
        }
        break;
    case FaultKind::MissingCarriageReturn:
        // Only the final carriage return, the one closing the status line, is dropped.
        if (!reply.empty() && reply.back() == '\r') {
            reply.pop_back();
        }
        break;
    case FaultKind::BadChecksum:
        // The check number that closes an answer (a coefficient block) loses its low bit.
        if (prompt != std::string::npos && prompt > 0 && reply[prompt - 1] == '\r') {
            const size_t end = prompt - 1;
            const size_t blank = reply.rfind(' ', end);
            const size_t start = blank == std::string::npos ? 0 : blank + 1;
            const auto check = ParseDecimal(std::string_view(reply).substr(start, end - start));
            if (check) {
                reply.replace(start, end - start, std::to_string(*check ^ 1));
            }
        }
        break;
    case FaultKind::LongReply:
        if (prompt != std::string::npos && fault.length > reply.size()) {
            // Padding goes into the answer text, ahead of its closing carriage return.
            static constexpr char kFiller[] = "0123456789ABCDEF";
            // Padding goes before the answer's carriage return, or before the prompt with a new
            // carriage return when there is no answer, so the reply grows to exactly length bytes:
            // ">OK\r" with length 10 becomes "01234\r>OK\r", and "ab\r>OK\r" becomes
            // "ab012\r>OK\r".
            const size_t at = prompt > 0 && reply[prompt - 1] == '\r' ? prompt - 1 : prompt;
            std::string padding(fault.length - reply.size() - (at == prompt ? 1 : 0), ' ');
            for (size_t i = 0; i < padding.size(); ++i) {
                padding[i] = kFiller[i % 16];
            }
            if (at == prompt) {
                padding += '\r';
            }
            reply.insert(at, padding);
        }
        break;
    default:
        break;
    }
    return reply;
}

} // namespace camsim
