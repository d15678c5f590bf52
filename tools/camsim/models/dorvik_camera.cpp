/*
 * Simulates one DORVIK camera that answers two-byte commands. Receive runs each incoming byte
 * through a state machine held in expect_: it pairs a command byte with a parameter, hands the
 * complete command to Execute, collects coefficient data blocks, and with echo on sends long
 * replies out one byte per host echo. Execute passes each command to Set, Information, State, the
 * bank commands or Coefficient. Settings live in current_ and saved banks in banks_. PowerCycle
 * restores the power-up settings and the stored coefficients, then Reset drops any half-received
 * command, block or reply. Bytes that follow up an earlier command come back as unlogged
 * Exchanges.
 */
#include "models/dorvik_camera.h"

namespace camsim {
namespace {

constexpr uint8_t kInfo = 0xBC;
constexpr uint8_t kSync = 0xBB;
constexpr uint8_t kReadState = 0xBD;
constexpr uint8_t kRestoreBank = 0xBE;
constexpr uint8_t kSaveBank = 0xBF;
constexpr uint8_t kCoefficients = 0xB5;
constexpr uint8_t kSendBlock = 0xB6;
constexpr uint8_t kStoreBlock = 0xB7;
constexpr uint8_t kReadBlock = 0xB8;
// Each coefficient packs into three bytes, and the block holds kComponents coefficients per sensor
// pixel; together they set BlockLength().
constexpr size_t kCoefficientBytes = 3;
constexpr size_t kComponents = 3;

// The two-byte form of most short replies: command byte, then parameter byte.
std::string Bytes(uint8_t first, uint8_t second)
{
    return {static_cast<char>(first), static_cast<char>(second)};
}

// The error reply is 'e' followed by an ASCII digit from the class constants, e.g.
// kValueOutOfRange gives "e4".
std::string Error(char digit)
{
    return Bytes('e', static_cast<uint8_t>(digit));
}

// The largest value a setting takes: 2-bit low parts of the 10-bit values, 3-bit digital
// gains and shifter position, 6-bit preamp gains; any byte for the others.
uint8_t Largest(uint8_t command)
{
    switch (command) {
    case 0xC2:
    case 0xC3:
    case 0xC6:
    case 0xC7:
    case 0xCA:
    case 0xCB:
    case 0xE0:
    case 0xE2:
    case 0xE4:
        return 3;
    case 0xCD:
    case 0xCE:
    case 0xCF:
    case 0xD1:
        return 7;
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7:
    case 0xD8:
        return 63;
    default:
        return 0xFF;
    }
}

// Unity gain and no offset for every coefficient, packed as the camera keeps them.
std::string FactoryCoefficients(size_t count)
{
    // The count is in coefficients, not bytes: the constructor passes BlockLength() / 3, so a
    // 2048-pixel sensor gets 6144 coefficients, 18432 bytes.
    std::string block;
    block.reserve(count * kCoefficientBytes);
    for (size_t i = 0; i < count; ++i) {
        block += static_cast<char>(0x40); // gain 4096 >> 6
        block += '\0';
        block += '\0';
    }
    return block;
}

} // namespace

DorvikCamera::DorvikCamera(DorvikProfile profile)
    : profile_(std::move(profile))
    , current_(profile_.factory)
    , powerUp_(profile_.factory)
{
    // The working and stored blocks both start at factory values, so a PowerCycle before any store
    // still restores a full-length block.
    coefficients_ = FactoryCoefficients(BlockLength() / kCoefficientBytes);
    storedCoefficients_ = coefficients_;
}

std::vector<Exchange> DorvikCamera::Receive(std::string_view bytes)
{
    std::vector<Exchange> exchanges;
    // A command, a block or an echo sequence may span several calls; expect_, command_ and the
    // block and echo state carry it from one call to the next.
    for (char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        switch (expect_) {
        case Expect::Command:
            command_ = byte;
            expect_ = Expect::Parameter;
            break;
        case Expect::Parameter: {
            expect_ = Expect::Command;
            Exchange exchange;
            exchange.command = Bytes(command_, byte);
            exchange.line = Line();
            exchange.reply = Execute(command_, byte);
            // Only replies longer than two bytes are metered by echoes (serial text, the 128-byte
            // state, the coefficient block); acknowledges and errors always go out whole.
            if (profile_.echo && exchange.reply.size() > 2) {
                // One byte at a time, each once the host has echoed the one before.
                longReply_ = std::move(exchange.reply);
                exchange.reply = longReply_.substr(0, 1);
                // The count includes the byte just sent, so the host must echo every byte, the
                // last one too, before a new command is read. For a 10-byte reply the first echo
                // leaves 9 and sends byte 1, and the tenth echo leaves 0 and ends the reply.
                echoesDue_ = longReply_.size();
                expect_ = Expect::HostEcho;
            }
            exchanges.push_back(std::move(exchange));
            break;
        }
        case Expect::Block:
            // Block bytes are taken as raw data, never as commands, until BlockLength() bytes have
            // arrived; PowerCycle drops a partial block.
            block_ += c;
            if (profile_.echo) {
                exchanges.push_back(Unlogged(std::string(1, c)));
            }
            if (block_.size() == BlockLength()) {
                // The new block replaces only coefficients_; it survives a power cycle only after
                // kStoreBlock copies it to storedCoefficients_.
                coefficients_ = std::move(block_);
                block_.clear();
                expect_ = Expect::Command;
                if (!profile_.echo) {
                    // Without echo, the acknowledge for kSendBlock is held back until this point,
                    // after the last block byte.
                    exchanges.push_back(Unlogged(Bytes(kCoefficients, kSendBlock)));
                }
            }
            break;
        case Expect::HostEcho:
            // What the host echoes is not checked: a wrong echo is the host's problem.
            --echoesDue_;
            if (echoesDue_ == 0) {
                longReply_.clear();
                expect_ = Expect::Command;
            } else {
                // The next byte to send sits at the reply's size minus the echoes still due.
                exchanges.push_back(Unlogged(longReply_.substr(longReply_.size() - echoesDue_, 1)));
            }
            break;
        }
    }
    return exchanges;
}

Exchange DorvikCamera::Unlogged(std::string reply) const
{
    Exchange exchange;
    exchange.reply = std::move(reply);
    exchange.line = Line();
    exchange.logged = false;
    return exchange;
}

std::string DorvikCamera::Execute(uint8_t command, uint8_t parameter)
{
    // Every command byte from 0xC0 up is a setting, so the info, bank and coefficient commands all
    // lie below it.
    if (command >= DorvikProfile::kFirstSetting) {
        return Set(command, parameter);
    }
    switch (command) {
    case kInfo:
        return Information(parameter);
    case kSync:
        return Bytes(kSync, parameter); // does nothing: it only completes a half command
    case kReadState:
        return State();
    case kRestoreBank:
        if (parameter > kLastBank) {
            return Error(kNumberOutOfRange);
        } else {
            const auto bank = banks_.find(parameter);
            // Bank 0 and a bank never saved both load the factory settings; the reply is the full
            // state after the restore.
            current_ = parameter == 0 || bank == banks_.end() ? profile_.factory : bank->second;
            return State();
        }
    case kSaveBank:
        if (parameter > kLastBank) {
            return Error(kNumberOutOfRange);
        }
        // Saving also sets powerUp_, so the next PowerCycle loads the settings saved last,
        // whatever bank number they went to.
        banks_[parameter] = current_;
        powerUp_ = current_; // the camera starts with what was saved last
        return Bytes(command, parameter);
    case kCoefficients:
        return Coefficient(parameter);
    default:
        return Error(kUnknownCommand);
    }
}

std::string DorvikCamera::Information(uint8_t item) const
{
    switch (item) {
    case 0xBA:
        return Bytes(item, profile_.model);
    // The serial reply is always kSerialLength bytes, with shorter text padded with NULs.
    case 0xBB: {
        std::string serial = profile_.serial;
        serial.resize(DorvikProfile::kSerialLength, '\0');
        return serial;
    }
    case 0xBC:
        return Bytes(profile_.sensor, 0);
    case 0xC0:
        return Bytes(kInfo, profile_.logic1);
    case 0xC1:
        return Bytes(kInfo, profile_.logic2);
    case 0xC2:
        return Bytes(kInfo, profile_.mcu);
    default:
        return Error(kNumberOutOfRange);
    }
}

std::string DorvikCamera::Set(uint8_t command, uint8_t value)
{
    // For example, 0xCD with value 8 exceeds its largest value 7, so the reply is "e4" and the
    // setting is left as it was.
    if (value > Largest(command)) {
        return Error(kValueOutOfRange);
    }
    // The command is at least 0xC0 here, so the index lies in 0 to 63, inside current_.
    current_[command - DorvikProfile::kFirstSetting] = value;
    return Bytes(command, value);
}

std::string DorvikCamera::Coefficient(uint8_t action)
{
    switch (action) {
    case kSendBlock:
        // Behind a Camera Link port the host waits for the acknowledge before it sends the
        // block; on a COM port it reads the acknowledge after the block, and the camera gives it
        // only once the whole block has arrived, so a flush cannot cut the block short.
        block_.clear();
        expect_ = Expect::Block;
        return profile_.echo ? Bytes(kCoefficients, action) : std::string {};
    case kStoreBlock:
        // Only this command updates the copy that a power cycle restores.
        storedCoefficients_ = coefficients_;
        return Bytes(kCoefficients, action);
    case kReadBlock:
        // The whole block goes out as one reply; with echo on it exceeds two bytes, so Receive
        // sends it one byte at a time.
        return coefficients_;
    default:
        return Error(kNumberOutOfRange);
    }
}

std::string DorvikCamera::State() const
{
    std::string state;
    for (size_t i = 0; i < DorvikProfile::kSettings; ++i) {
        // The reply lists all 64 settings as command and value pairs, 128 bytes in command order
        // from 0xC0 to 0xFF.
        state += static_cast<char>(DorvikProfile::kFirstSetting + i);
        state += static_cast<char>(current_[i]);
    }
    return state;
}

uint32_t DorvikCamera::BlockLength() const
{
    // For example, 2048 pixels × 3 components × 3 bytes gives 18432 bytes.
    return profile_.SensorWidth() * static_cast<uint32_t>(kComponents * kCoefficientBytes);
}

void DorvikCamera::PowerCycle()
{
    // Unless a bank save changed powerUp_, this reverts to the profile's factory values.
    current_ = powerUp_;
    coefficients_ = storedCoefficients_;
    Reset();
}

void DorvikCamera::Reset()
{
    expect_ = Expect::Command;
    block_.clear();
    longReply_.clear();
    echoesDue_ = 0;
}

LineSettings DorvikCamera::Line() const
{
    LineSettings line;
    // Only the rate comes from the profile; data bits, parity and stop bits keep the LineSettings
    // defaults of 8, none and 1.
    line.baud = profile_.baud;
    return line;
}

std::string DorvikCamera::Spoil(std::string reply, const Fault &fault) const
{
    switch (fault.kind) {
    case FaultKind::WrongStatus:
        // For example, status 4 gives "e4"; a status outside 0 to 9 is sent as its own byte after
        // 'e'.
        return Bytes('e',
            static_cast<uint8_t>(
                fault.status >= 0 && fault.status <= 9 ? '0' + fault.status : fault.status));
    case FaultKind::LongReply:
        // A longer length pads the reply with NULs and a shorter one cuts it.
        reply.resize(fault.length, '\0');
        return reply;
    default:
        return reply;
    }
}

void DorvikCamera::SetEcho(bool echo)
{
    profile_.echo = echo;
}

uint8_t DorvikCamera::Value(uint8_t command) const
{
    // Commands below 0xC0 have no setting and read as 0.
    return command >= DorvikProfile::kFirstSetting
        ? current_[command - DorvikProfile::kFirstSetting]
        : 0;
}

std::unique_ptr<CameraModel> DorvikCameraFromText(
    std::string_view text, std::string_view origin, std::string *error)
{
    ProfileError problem;
    auto profile = ParseDorvikProfile(text, &problem);
    if (!profile) {
        // `error` may be null, in which case the nullptr alone reports the failure.
        if (error != nullptr) {
            *error
                = std::string(origin) + ":" + std::to_string(problem.line) + ": " + problem.message;
        }
        return nullptr;
    }
    return std::make_unique<DorvikCamera>(std::move(*profile));
}

} // namespace camsim
