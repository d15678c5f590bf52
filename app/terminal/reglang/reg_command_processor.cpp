/*
 * ExecuteCommand checks that a command carries the register or field it needs, then hands it to a
 * handler that checks access rights and range and builds tRegAccessRequest records. Every request
 * goes through Send, which clears m_lastResult, calls the channel, and expects the answer to
 * arrive through SetResult during that call; a nonzero status ends the command with a printed
 * error. Reads are cut into groups of whole words that fit kRegAccessMaxBytes, then decoded and
 * formatted one request at a time. Report is the only path that sets the error ExecuteCommand
 * returns, and it prints it too.
 */
#include "terminal/reglang/reg_command_processor.h"

#include "core/string_table.h"
#include "terminal/reglang/reg_help.h"
#include "terminal/reglang/reg_output.h"
#include "terminal/regmap/map_listing.h"
#include "terminal/regmap/regmap_types.h"

#include "camvoy/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

namespace camvoy::terminal {
namespace {

// Word size in bytes from the size in bits, never below 1: 32 bits give 4, 12 bits give 1, and 4
// bits also give 1, so the divisions by it elsewhere cannot divide by zero.
uint32_t BytesOf(const CRegister &reg)
{
    return std::max<uint32_t>(reg.GetDataSize() / 8, 1);
}

// Statuses up to 10000 are the system's, which the terminal does not name.
uint32_t ErrorOfStatus(uint32_t status)
{
    // Example: a status of 5 is reported as kRegCmdTransmission, while 30016 is passed on
    // unchanged.
    return status > 10000 ? status : kRegCmdTransmission;
}

// The text as 8-bit characters; what has no 8-bit form becomes "?".
std::string EightBit(const std::string &text)
{
    // When the conversion yields nothing, the text goes out unchanged as typed.
    std::optional<std::u16string> wide = support::Utf8ToUtf16(text);
    if (!wide)
        return text;
    std::string narrow;
    for (char16_t unit : *wide)
        narrow += unit <= 0xFF ? char(unit) : '?';
    return narrow;
}

// Stores the low `bytes` bytes of value least significant first: 0x1234 with 2 bytes gives 34 12.
void PutWord(uint8_t *data, uint32_t value, uint32_t bytes)
{
    for (uint32_t b = 0; b < bytes; ++b)
        data[b] = uint8_t(value >> (8 * b));
}

uint16_t FormatType(uint32_t code)
{
    switch (code) {
    case kCmdBinary:
        return REGTYPE_BIN;
    case kCmdCharacter:
        return REGTYPE_STR;
    case kCmdHexa:
        return REGTYPE_HEX;
    case kCmdDecimal:
        return REGTYPE_DEC;
    default:
        // Only reached from the default branch of ExecuteCommand, so kCmdSigned and any other
        // display-format code not listed above all select the signed form.
        return REGTYPE_SIGNED;
    }
}

} // namespace

CRegCommandProcessor::RequestChannel HostRequestChannel(ui::Host &host)
{
    // The lambda keeps a reference to host, so the host must outlive every processor holding this
    // channel.
    return [&host](tRegAccessRequest &request, bool notifyPages) {
        SendTerminalRequest(host, RegisterAccess {&request, notifyPages});
    };
}

CRegCommandProcessor::CRegCommandProcessor(
    CTerminalSink &sink, CRegisterMap *map, RequestChannel channel)
    : m_sink(sink)
    , m_map(map)
    , m_channel(std::move(channel))
{
}

uint32_t CRegCommandProcessor::ExecuteCommand(const tParsedCommand &command, bool notifyPages)
{
    // Cleared first so that a command which reports nothing returns 0, even after an earlier
    // failure.
    m_lastError = 0;
    m_notifyPages = notifyPages;
    // Commands come from the parser, but ExecuteText callers may hand over one built by hand.
    bool needsRegister = command.code != kCmdHelp && command.code != kCmdMap
        && command.code != kCmdDump && command.code != kCmdDumpWrite;
    if (needsRegister && command.reg == nullptr) {
        Report(kRegCmdRegisterExpected);
        return m_lastError;
    }
    bool needsField = command.code == kCmdFieldRead || command.code == kCmdFieldSet;
    if (needsField && command.field == nullptr) {
        Report(kRegCmdNoField);
        return m_lastError;
    }
    switch (command.code) {
    case kCmdRead:
        Read(command);
        break;
    case kCmdWrite:
        Write(command);
        break;
    case kCmdFieldSet:
        FieldSet(command);
        break;
    case kCmdFieldRead:
        FieldRead(command);
        break;
    case kCmdDump:
    case kCmdDumpWrite:
        Dump(command);
        break;
    case kCmdHelp:
        Print(MSGCLASS_INFO, RegHelpText(command.helpTopic));
        break;
    case kCmdMap:
        if (m_map == nullptr) {
            // Listing needs a loaded map; with none, the command fails instead of printing an
            // empty listing.
            Report(kRegCmdInvalidParameter);
        } else {
            MapListing listing = FormatMapListing(*m_map);
            Print(MSGCLASS_INFO, listing.heading);
            Print(MSGCLASS_INFO, listing.body);
        }
        break;
    default:
        command.reg->SetDisplayType(FormatType(command.code));
        break;
    }
    return m_lastError;
}

void CRegCommandProcessor::Read(const tParsedCommand &command)
{
    const CRegister &reg = *command.reg;
    if (!(reg.GetAccessRight() & REG_ACCESS_READ))
        return Report(kRegCmdAccessRight);
    uint32_t bytes = BytesOf(reg);
    // The offset is in bytes and the length in words. With 4-byte words, a length of 8 and an
    // offset of 8 (word 2), a count of 6 reaches word 8 and passes, but 7 is out of range. The
    // 64-bit sum keeps a huge count from wrapping.
    if (command.count < 0
        || uint64_t(command.offset / bytes) + uint64_t(command.count) > reg.GetLength())
        return Report(kRegCmdRange);
    ReadWords(reg, reg.GetAddress() + command.offset, uint32_t(command.count), true, false);
}

bool CRegCommandProcessor::ReadWords(
    const CRegister &reg, uint32_t address, uint32_t words, bool fieldLines, bool writeForm)
{
    uint32_t bytes = BytesOf(reg);
    // Whole words per request. With 2-byte words, each request carries kRegAccessMaxBytes / 2
    // words, and the last request carries whatever remains.
    uint32_t perRequest = kRegAccessMaxBytes / bytes;
    for (uint32_t done = 0; done < words;) {
        uint32_t piece = std::min(perRequest, words - done);
        tRegAccessRequest request;
        request.operation = kRegAccessRead;
        request.address = address + done * bytes;
        request.byteCount = piece * bytes;
        if (!Send(request))
            return false;
        // m_lastResult was filled by the driver during Send, so it has to be decoded before the
        // next Send clears it.
        std::vector<uint32_t> values = DecodeRegWords(m_lastResult.data, piece, reg.GetDataSize());
        if (writeForm) {
            tRegOutput out = FormatRegWriteGroup(reg, request.address, values);
            Print(out.messageClass, out.text);
        } else {
            for (const tRegOutput &out : FormatRegGroup(reg, request.address, values, fieldLines))
                Print(out.messageClass, out.text);
        }
        done += piece;
    }
    return true;
}

void CRegCommandProcessor::Write(const tParsedCommand &command)
{
    const CRegister &reg = *command.reg;
    if (!(reg.GetAccessRight() & REG_ACCESS_WRITE))
        return Report(kRegCmdAccessRight);
    if (command.values.empty() || command.values.size() != command.valueKinds.size())
        return Report(kRegCmdValueExpected);
    uint32_t bytes = BytesOf(reg);
    // The range check below uses the parsed count, not the number of values given; a negative
    // count counts as 0.
    uint64_t end = uint64_t(command.offset / bytes) + uint64_t(std::max(command.count, 0));
    uint32_t address = reg.GetAddress() + command.offset;
    bool text = command.valueKinds[0] == RegValueKind::Text;
    if (!text) {
        if (end > reg.GetLength())
            return Report(kRegCmdRange);
        for (RegValueKind kind : command.valueKinds) {
            if (kind != RegValueKind::Number)
                return Report(kRegCmdValueCount);
        }
        uint32_t perRequest = (kRegAccessMaxBytes / bytes) * bytes;
        tRegAccessRequest request;
        request.operation = kRegAccessWrite;
        request.address = address;
        for (size_t i = 0; i < command.values.size(); ++i) {
            const std::string &hex = command.values[i];
            uint32_t value = 0;
            // The parser hands numbers over as hexadecimal text; if the text does not parse, the
            // value stays 0.
            std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
            PutWord(request.data + request.byteCount, value, bytes);
            request.byteCount += bytes;
            // Sends when one more word would not fit in the whole-word limit, or after the last
            // value. Each send moves the address past the bytes just written.
            if (request.byteCount + bytes > perRequest || i + 1 == command.values.size()) {
                if (!Send(request))
                    return;
                request.address += request.byteCount;
                request.byteCount = 0;
            }
        }
        return;
    }
    // Counted as sent: a character typed as several UTF-8 bytes is one byte on the camera.
    std::string characters = EightBit(command.values[0]);
    end = uint64_t(command.offset / bytes) + characters.size();
    // Text is measured against the register's size in bytes, less one byte kept for the ending
    // zero.
    if (end > uint64_t(reg.GetLength()) * bytes - 1)
        return Report(kRegCmdRange);
    if (command.values.size() != 1)
        return Report(kRegCmdValueCount);
    // The ending zero goes with the last piece, or alone when that piece is already full.
    characters.push_back('\0');
    uint32_t perRequest = (kRegAccessMaxBytes / bytes) * bytes;
    size_t sent = 0;
    while (sent < characters.size()) {
        size_t left = characters.size() - sent;
        // The whole rest goes in one request when it fits both the byte limit and one byte past
        // the word-rounded limit, so that the ending zero can ride with the last piece. Otherwise
        // a word-rounded piece is sent.
        size_t piece = left <= kRegAccessMaxBytes && left <= perRequest + 1
            ? left
            : std::min<size_t>(perRequest, left);
        tRegAccessRequest request;
        request.operation = kRegAccessWrite;
        request.address = address + uint32_t(sent);
        request.byteCount = uint32_t(piece);
        std::memcpy(request.data, characters.data() + sent, piece);
        if (!Send(request))
            return;
        sent += piece;
    }
}

void CRegCommandProcessor::FieldRead(const tParsedCommand &command)
{
    const CRegister &reg = *command.reg;
    if (!(reg.GetAccessRight() & REG_ACCESS_READ))
        return Report(kRegCmdAccessRight);
    tRegAccessRequest request;
    request.operation = kRegAccessRead;
    request.address = reg.GetAddress() + command.offset;
    request.byteCount = BytesOf(reg);
    if (!Send(request))
        return;
    uint32_t word = DecodeRegWords(m_lastResult.data, 1, reg.GetDataSize())[0];
    tRegOutput out = FormatRegField(reg, request.address, *command.field, word);
    Print(out.messageClass, out.text);
}

void CRegCommandProcessor::FieldSet(const tParsedCommand &command)
{
    const CRegister &reg = *command.reg;
    uint16_t access = reg.GetAccessRight();
    // Both rights are needed because the field is written back as part of a read-modify-write of
    // the whole word.
    if (!(access & REG_ACCESS_READ) || !(access & REG_ACCESS_WRITE))
        return Report(kRegCmdAccessRight);
    uint32_t bytes = BytesOf(reg);
    tRegAccessRequest request;
    request.operation = kRegAccessRead;
    request.address = reg.GetAddress() + command.offset;
    request.byteCount = bytes;
    if (!Send(request))
        return;
    uint32_t word = DecodeRegWords(m_lastResult.data, 1, reg.GetDataSize())[0];
    uint32_t first = command.field->FirstBit();
    uint32_t size = command.field->GetBitSize();
    uint64_t mask = ((size >= 32 ? 0xFFFFFFFFull : (uint64_t(1) << size) - 1) << first);
    uint64_t updated = (word & ~mask) | ((uint64_t(command.fieldValue) << first) & mask);
    // Reuses the read request's address and byte count, so the write covers exactly the word that
    // was read.
    request.operation = kRegAccessWrite;
    PutWord(request.data, uint32_t(updated), bytes);
    Send(request);
}

void CRegCommandProcessor::Dump(const tParsedCommand &command)
{
    std::vector<const CRegisterZone *> zones;
    if (command.zone != nullptr) {
        zones.push_back(command.zone);
    } else if (m_map != nullptr) {
        for (size_t i = 0; i < m_map->GetZoneCount(); ++i)
            zones.push_back(m_map->GetZoneAt(i));
    }
    if (zones.empty())
        return Report(kRegCmdNoRegister);
    bool writeForm = command.code == kCmdDumpWrite;
    // The count limits words, not registers, and is shared by all registers and zones in order.
    // kCountAll or a negative count means no limit.
    bool limited = command.count != kCountAll && command.count >= 0;
    uint64_t left = limited ? uint64_t(command.count) : 0;
    uint32_t error = 0;
    for (const CRegisterZone *zone : zones) {
        if (!writeForm)
            Print(MSGCLASS_VALUE, "Zone : " + zone->GetName());
        for (size_t i = 0; i < zone->GetRegisterCount() && !(limited && left == 0); ++i) {
            const CRegister &reg = *zone->GetRegisterAt(i);
            // Registers without read right are skipped silently rather than reported.
            if (!(reg.GetAccessRight() & REG_ACCESS_READ))
                continue;
            uint32_t words = reg.GetLength();
            if (limited)
                words = uint32_t(std::min<uint64_t>(words, left));
            if (!ReadWords(reg, reg.GetAddress(), words, false, writeForm))
                error = m_lastError;
            if (limited)
                left -= words;
        }
    }
    // A failed register does not stop the dump, but the dump as a whole did not succeed.
    m_lastError = error;
}

bool CRegCommandProcessor::Send(tRegAccessRequest &request)
{
    // A channel that never answers must not leave the previous answer looking like this one.
    m_lastResult = tRegAccessResult {};
    // Preset to a failure, so an empty channel, or a driver that never calls SetResult, counts as
    // a transmission error.
    m_lastResult.status = kRegCmdTransmission;
    if (m_channel)
        m_channel(request, m_notifyPages);
    if (m_lastResult.status != 0) {
        Report(ErrorOfStatus(m_lastResult.status));
        return false;
    }
    return true;
}

void CRegCommandProcessor::Report(uint32_t error)
{
    m_lastError = error;
    // The message comes from the string table entry numbered by the error code.
    Print(MSGCLASS_ERROR, core::LoadString(error) + "\n");
}

void CRegCommandProcessor::Print(uint32_t messageClass, const std::string &text)
{
    m_sink.Print(messageClass, text);
}

} // namespace camvoy::terminal
