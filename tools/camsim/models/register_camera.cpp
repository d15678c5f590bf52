/*
 * Simulates a register-protocol camera. Create writes the profile's presets into a RegisterSpace
 * and checks the rate, bank and sequence registers it names; the constructor then copies the
 * contents as factory and power-up state. Receive buffers bytes, TakeFrames cuts frames, and
 * Answer checks each one, then either writes through Write (side-effect check, bank loads and
 * saves, sequence starts) or reads, stepping sequences whose status register the read covers.
 * PowerCycle restores powerUp_, which bank saves update.
 */
#include "models/register_camera.h"

#include <algorithm>
#include <cstdio>

namespace camsim {
namespace {

constexpr uint8_t kStartOfFrame = 0x5A;
constexpr uint8_t kEndOfFrame = 0xA5;
constexpr uint8_t kWriteRegisters = 1;
constexpr uint8_t kReadRegisters = 2;
constexpr uint32_t kLongestRun = 61;
constexpr size_t kHeader = 3; // start byte and length
constexpr size_t kOverhead = 5; // header, checksum and end byte
constexpr size_t kRequestHeader = 7; // command, address and count
// A frame announcing more is no request; the camera does not wait for its end.
constexpr size_t kLongestRequest = kRequestHeader + kLongestRun;

// Byte i is shifted by 8*i, so "\x34\x12" gives 0x1234.
uint32_t LittleEndian(std::string_view bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        value |= uint32_t {static_cast<uint8_t>(bytes[i])} << (8 * i);
    }
    return value;
}

// XOR of every byte; an empty payload gives 0.
uint8_t Checksum(std::string_view bytes)
{
    uint8_t sum = 0;
    for (char c : bytes) {
        sum ^= static_cast<uint8_t>(c);
    }
    return sum;
}

// Cutting the payload to 65535 bytes keeps it matching the 16-bit length. The low length byte goes
// first: a one-byte payload 00 gives 5A 01 00 00 00 A5.
std::string Frame(std::string_view payload)
{
    payload = payload.substr(0, 0xFFFF);
    std::string frame;
    frame.push_back(static_cast<char>(kStartOfFrame));
    frame.push_back(static_cast<char>(payload.size() & 0xFF));
    frame.push_back(static_cast<char>(payload.size() >> 8));
    frame += payload;
    frame.push_back(static_cast<char>(Checksum(payload)));
    frame.push_back(static_cast<char>(kEndOfFrame));
    return frame;
}

// A status of 0 is the success reply of a write.
std::string Status(uint8_t status)
{
    return Frame(std::string(1, static_cast<char>(status)));
}

bool Fail(ProfileError *error, int line, std::string message)
{
    if (error != nullptr) {
        error->line = line;
        error->message = std::move(message);
    }
    return false;
}

// At least four uppercase digits: 0x1F gives "001F". The 12-byte buffer holds eight digits and the
// terminator.
std::string Hex(uint32_t value)
{
    char text[12];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Writes a profile value into the space; false (and the error) when it does not fit. A value
// may run on into the registers that follow, each word taking its register's size.
bool Preset(RegisterSpace &space, const RegisterValue &value, ProfileError *error)
{
    // Text is written as raw bytes across whatever registers it covers. Only an out-of-range
    // answer from Check refuses it; any other status Check gives is not a refusal here.
    if (value.text) {
        const auto size = static_cast<uint32_t>(value.bytes.size());
        if (space.Check(value.address, size, kAccessRead | kAccessWrite)
            == RegisterSpace::kOutOfRange) {
            return Fail(error, value.line, "the text runs outside the registers");
        }
        space.Write(value.address, value.bytes);
        return true;
    }
    // Keeping the address in 64 bits means running past the top of the space gives index -1
    // instead of wrapping to 0.
    uint64_t at = value.address;
    for (uint32_t word : value.words) {
        const int index = at > UINT32_MAX ? -1 : space.Find(static_cast<uint32_t>(at));
        if (index < 0) {
            return Fail(error, value.line, "no register at " + Hex(static_cast<uint32_t>(at)));
        }
        const MapRegister &reg = space.Registers()[static_cast<size_t>(index)];
        // Words must sit on the register's word grid: in a 2-byte register at 0x100, a word
        // starting at 0x101 is refused.
        if ((at - reg.address) % reg.wordBytes != 0) {
            return Fail(error, value.line, "a word starts inside a word of " + reg.name);
        }
        // 0x1FF is refused for a 1-byte register; 4-byte registers take any word.
        if (reg.wordBytes < 4 && word >> (8 * reg.wordBytes) != 0) {
            return Fail(error, value.line, "a word is too wide for register " + reg.name);
        }
        std::string bytes;
        // Stored low byte first, one byte per byte of the register's word.
        for (uint32_t i = 0; i < reg.wordBytes; ++i) {
            bytes.push_back(static_cast<char>(word >> (8 * i)));
        }
        space.Write(static_cast<uint32_t>(at), bytes);
        at += reg.wordBytes;
    }
    return true;
}

// The register that starts at `address` and can be written; -1 (and the error) otherwise.
int Writable(const RegisterSpace &space, uint32_t address, int line, ProfileError *error)
{
    // The address must be the register's first byte, not one inside it.
    const int index = space.Find(address);
    if (index < 0 || space.Registers()[static_cast<size_t>(index)].address != address
        || (space.Registers()[static_cast<size_t>(index)].access & kAccessWrite) == 0) {
        Fail(error, line, "no writable register starts at " + Hex(address));
        return -1;
    }
    return index;
}

} // namespace

std::unique_ptr<RegisterCamera> RegisterCamera::Create(
    const RegisterProfile &profile, std::vector<MapRegister> registers, ProfileError *error)
{
    RegisterSpace space(std::move(registers));
    for (const auto &value : profile.values) {
        if (!Preset(space, value, error)) {
            return nullptr;
        }
    }
    if (profile.rate) {
        const int index = Writable(space, profile.rate->address, profile.rate->line, error);
        if (index < 0) {
            return nullptr;
        }
        // Every power-up starts at 9600 baud.
        std::string bytes(space.Registers()[static_cast<size_t>(index)].Bytes(), '\0');
        // The rest stays zero, so the first word reads 1 and Line gives 1 × 9600; any preset of
        // this register is overwritten.
        bytes[0] = 1;
        space.SetBytes(static_cast<size_t>(index), std::move(bytes));
    }
    // Banks and sequences are checked here because the constructor and later methods use the
    // indices Find gives them without checking.
    for (const auto &bank : profile.banks) {
        if (Writable(space, bank.address, bank.line, error) < 0) {
            return nullptr;
        }
    }
    for (const auto &sequence : profile.sequences) {
        if (Writable(space, sequence.trigger, sequence.line, error) < 0) {
            return nullptr;
        }
        // The status register need not be writable: the camera sets it itself through SetStatus.
        const int status = space.Find(sequence.status);
        if (status < 0
            || space.Registers()[static_cast<size_t>(status)].address != sequence.status) {
            Fail(error, sequence.line, "no register starts at " + Hex(sequence.status));
            return nullptr;
        }
        // StepSequences reads words[next] with no bounds check, so an empty list must be refused
        // here.
        if (sequence.words.empty()) {
            Fail(error, sequence.line, "a sequence needs at least one word");
            return nullptr;
        }
    }
    return std::unique_ptr<RegisterCamera>(new RegisterCamera(profile, std::move(space)));
}

// factory_ and powerUp_ both copy the space after the presets and the rate reset. Later, factory_
// is only read, while bank saves update powerUp_.
RegisterCamera::RegisterCamera(const RegisterProfile &profile, RegisterSpace space)
    : space_(std::move(space))
    , rate_(profile.rate)
    , rateIndex_(rate_ ? space_.Find(rate_->address) : -1)
    , factory_(space_.Bytes())
    , powerUp_(space_.Bytes())
{
    for (const auto &sequence : profile.sequences) {
        sequences_.push_back({sequence, space_.Find(sequence.trigger), 0, false});
    }
    for (const auto &definition : profile.banks) {
        const RegisterGroup *group = profile.FindGroup(definition.group);
        Bank bank {definition, space_.Find(definition.address), {}};
        // Members are the registers whose start address lies within first..last inclusive. A
        // register that starts before first is left out even if it reaches into the range.
        for (size_t i = 0; i < space_.Registers().size(); ++i) {
            const uint32_t address = space_.Registers()[i].address;
            if (address >= group->first && address <= group->last) {
                bank.members.push_back(i);
            }
        }
        banks_.push_back(std::move(bank));
    }
}

std::vector<Exchange> RegisterCamera::Receive(std::string_view bytes)
{
    std::vector<Exchange> exchanges;
    for (auto &frame : TakeFrames(bytes)) {
        Exchange exchange;
        // Because Line is read before Answer, a write that changes the rate is answered at the old
        // speed.
        exchange.line = Line(); // a new rate applies after the reply
        exchange.reply = Answer(frame);
        exchange.command = std::move(frame);
        exchanges.push_back(std::move(exchange));
    }
    return exchanges;
}

std::vector<std::string> RegisterCamera::TakeFrames(std::string_view bytes)
{
    pending_ += bytes;
    std::vector<std::string> frames;
    while (true) {
        const auto start = pending_.find(static_cast<char>(kStartOfFrame));
        // find gives npos when there is no start byte, and erase(0, npos) clears everything; bytes
        // before a start byte are always dropped.
        pending_.erase(0, start); // everything when there is no start byte
        if (pending_.size() < kHeader) {
            return frames;
        }
        // The length is read low byte first: 5A 07 00 announces 7 payload bytes, so the frame is
        // 12 bytes.
        const size_t length = LittleEndian(std::string_view(pending_).substr(1, 2));
        // A length above 68 makes the frame just its 3 header bytes. Answer refuses it at once,
        // and scanning resumes after them instead of waiting for up to 65540 bytes.
        const size_t size = length > kLongestRequest ? kHeader : length + kOverhead;
        if (pending_.size() < size) {
            return frames;
        }
        frames.push_back(pending_.substr(0, size));
        pending_.erase(0, size);
    }
}

std::string RegisterCamera::Answer(const std::string &frame)
{
    if (frame.size() < kOverhead) {
        return Status(kBadFrame); // announced more than any request carries
    }
    const std::string_view payload
        = std::string_view(frame).substr(kHeader, frame.size() - kOverhead);
    // The checks run in order (end byte, then checksum, then size), so a frame wrong in both end
    // byte and checksum gets kBadFrame.
    if (static_cast<uint8_t>(frame.back()) != kEndOfFrame) {
        return Status(kBadFrame);
    }
    if (static_cast<uint8_t>(frame[frame.size() - 2]) != Checksum(payload)) {
        return Status(kBadChecksum);
    }
    if (payload.size() < kRequestHeader) {
        return Status(kBadFrame);
    }
    const auto command = static_cast<uint8_t>(payload[0]);
    // Payload 02 00 01 00 00 04 00 asks to read 4 bytes at 0x100: the address is bytes 1 to 4, the
    // count bytes 5 and 6.
    const uint32_t address = LittleEndian(payload.substr(1, 4));
    const uint32_t count = LittleEndian(payload.substr(5, 2));
    if (command != kReadRegisters && command != kWriteRegisters) {
        return Status(kUnknownCommand);
    }
    if (count == 0 || count > kLongestRun) {
        return Status(kOutOfRange);
    }
    // A write carries exactly `count` data bytes and a read none; any other size is a bad frame.
    if (payload.size() != kRequestHeader + (command == kWriteRegisters ? count : 0)) {
        return Status(kBadFrame);
    }
    if (command == kWriteRegisters) {
        return Write(address, payload.substr(kRequestHeader));
    }
    if (const uint8_t status = space_.Check(address, count, kAccessRead)) {
        return Status(status);
    }
    // Stepping before reading means the first read after a start already returns words[0].
    StepSequences(address, count);
    return Frame(std::string(1, '\0') + space_.Read(address, count));
}

std::string RegisterCamera::Write(uint32_t address, std::string_view bytes)
{
    const auto count = static_cast<uint32_t>(bytes.size());
    if (const uint8_t status = space_.Check(address, count, kAccessWrite)) {
        return Status(status);
    }
    // CheckSideEffects reads the new values from the space, so the bytes are written first and the
    // old ones restored on refusal.
    const std::string before = space_.Read(address, count);
    space_.Write(address, bytes);
    if (const uint8_t status = CheckSideEffects(address, count)) {
        space_.Write(address, before); // a refused value leaves the registers as they were
        return Status(status);
    }
    // Banks load after the accepted write, so a load replaces group members the same write set.
    RunBanks(address, count);
    StartSequences(address, count);
    return Status(0);
}

void RegisterCamera::StartSequences(uint32_t address, uint32_t count)
{
    for (auto &sequence : sequences_) {
        if (!Touches(address, count, sequence.trigger)) {
            continue;
        }
        const MapRegister &trigger = space_.Registers()[static_cast<size_t>(sequence.trigger)];
        // Any non-zero trigger value starts or restarts the sequence from its first word. 0 stops
        // it and clears its status to 0.
        sequence.running = LittleEndian(space_.Read(trigger.address, trigger.Bytes())) != 0;
        sequence.next = 0;
        if (!sequence.running) {
            SetStatus(sequence.definition.status, 0);
        }
    }
}

void RegisterCamera::StepSequences(uint32_t address, uint32_t count)
{
    for (auto &sequence : sequences_) {
        const int status = space_.Find(sequence.definition.status);
        if (!sequence.running || !Touches(address, count, status)) {
            continue;
        }
        const auto &words = sequence.definition.words;
        SetStatus(sequence.definition.status, words[sequence.next]);
        // With words {1, 2, 0}, three reads return 1, 2 and 0, then the sequence stops and later
        // reads keep 0.
        if (++sequence.next == words.size()) {
            sequence.running = false; // the last word stays
        }
    }
}

void RegisterCamera::SetStatus(uint32_t address, uint32_t word)
{
    const int index = space_.Find(address);
    const MapRegister &reg = space_.Registers()[static_cast<size_t>(index)];
    std::string bytes;
    for (uint32_t i = 0; i < reg.wordBytes; ++i) {
        // The word goes into the register's first word only, low byte first, with bytes beyond
        // four set to zero.
        bytes.push_back(static_cast<char>(i < 4 ? word >> (8 * i) : 0));
    }
    space_.Write(address, bytes);
}

bool RegisterCamera::Touches(uint32_t address, uint32_t count, int index) const
{
    const MapRegister &touched = space_.Registers()[static_cast<size_t>(index)];
    // This is a half-open overlap, with the sum kept in 64 bits so it cannot wrap. For a register
    // at 0x10 to 0x13, 2 bytes at 0x0F touch it, but bytes at 0x14 do not.
    return address < touched.End() && uint64_t {address} + count > touched.address;
}

uint8_t RegisterCamera::CheckSideEffects(uint32_t address, uint32_t count) const
{
    // A new rate word must be a key of the profile's factors, and a new bank number must lie
    // within first..last; otherwise the write is undone.
    if (rate_ && Touches(address, count, rateIndex_)
        && rate_->factors.count(space_.FirstWord(rateIndex_)) == 0) {
        return kOutOfRange;
    }
    for (const auto &bank : banks_) {
        const uint32_t number = space_.FirstWord(bank.index);
        if (Touches(address, count, bank.index)
            && (number < bank.definition.first || number > bank.definition.last)) {
            return kOutOfRange;
        }
    }
    return 0;
}

void RegisterCamera::RunBanks(uint32_t address, uint32_t count)
{
    for (const auto &bank : banks_) {
        if (!Touches(address, count, bank.index)) {
            continue;
        }
        const uint32_t number = space_.FirstWord(bank.index);
        auto &stored = saved_[bank.definition.group];
        // A save stores the whole space under the bank number and copies the group's members into
        // powerUp_, so the next PowerCycle starts with them.
        if (bank.definition.save) {
            stored[number] = space_.Bytes();
            for (size_t member : bank.members) {
                powerUp_[member] = space_.Bytes()[member]; // the camera starts with it
            }
            continue;
        }
        // Number 0, or a number never saved, loads the group's factory contents.
        const auto found = number == 0 ? stored.end() : stored.find(number);
        const auto &source = found == stored.end() ? factory_ : found->second;
        for (size_t member : bank.members) {
            space_.SetBytes(member, source[member]);
        }
    }
}

// saved_ is left as it is, so saved banks outlast a power cycle.
void RegisterCamera::PowerCycle()
{
    for (size_t i = 0; i < powerUp_.size(); ++i) {
        space_.SetBytes(i, powerUp_[i]);
    }
    for (auto &sequence : sequences_) {
        sequence.running = false;
    }
    pending_.clear();
}

LineSettings RegisterCamera::Line() const
{
    LineSettings line;
    if (rate_) {
        // Without a rate register the default LineSettings stay.
        line.baud = space_.FirstWord(rateIndex_) * 9600;
    }
    return line;
}

std::string RegisterCamera::Spoil(std::string reply, const Fault &fault) const
{
    if (reply.size() < kOverhead) {
        return reply;
    }
    std::string payload = reply.substr(kHeader, reply.size() - kOverhead);
    switch (fault.kind) {
    case FaultKind::WrongStatus: {
        // The camera answers an error with its status alone.
        std::string spoiled(1, static_cast<char>(fault.status));
        // Rebuilding through Frame gives a valid checksum for the new status. Read data is kept
        // only with status 0.
        if (fault.status == 0 && payload.size() > 1) {
            spoiled += payload.substr(1);
        }
        return Frame(spoiled);
    }
    case FaultKind::LongReply:
        if (fault.length > reply.size()) {
            // The frame is padded to fault.length, with the payload capped at 65535 bytes. A
            // 6-byte status reply with length 10 gets the bytes 01 02 03 04 after its status.
            const size_t padded = std::min<size_t>(fault.length - kOverhead, 0xFFFF);
            for (size_t i = payload.size(); i < padded; ++i) {
                payload.push_back(static_cast<char>(i));
            }
            return Frame(payload);
        }
        return reply;
    case FaultKind::BadStartByte:
        // Only the start byte changes; the length and checksum stay valid.
        reply.front() = '\0';
        return reply;
    case FaultKind::BadChecksum:
        // Inverting every bit makes the checksum byte always differ from the right one.
        reply[reply.size() - 2] = static_cast<char>(~reply[reply.size() - 2]);
        return reply;
    case FaultKind::BadEndByte:
        reply.back() = '\0';
        return reply;
    default:
        return reply;
    }
}

std::string RegisterCamera::Peek(uint32_t address, uint32_t count) const
{
    // As with Preset, only out of range refuses, so registers that a read request could not read
    // can still be peeked.
    if (space_.Check(address, count, kAccessRead | kAccessWrite) == kOutOfRange) {
        return {};
    }
    return space_.Read(address, count);
}

} // namespace camsim
