// The ASCII driver's commands: sending and reporting, the camera state, saving and
// restoring the configuration, the identity texts.
#include "families/common/ascii_family_driver.h"

#include "asclink.h"
#include "camvoy/text.h"
#include "core/error_numbers.h"
#include "core/string_table.h"
#include "families/common/camera_texts.h"
#include "families/common/family_page.h"
#include "terminal/terminal_sink.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace camvoy::families {

namespace {

// The same number serves as an error code and as the string-table id of its message in
// ReportError.
constexpr uint32_t kAddressBeyondWidth = 13012;
constexpr size_t kStateAnswer = 500;
constexpr size_t kVersionAnswer = 255;
// ParseStatusLineW cuts the narrowed text to this many bytes before parsing it.
constexpr size_t kLongestStatusLine = 300;

bool StartsWith(const char *text, const char *prefix)
{
    // Only the prefix's length is compared, so an empty prefix matches any text.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void CopyText(char *buffer, size_t size, std::string_view text)
{
    if (buffer == nullptr || size == 0)
        return;
    // At most size-1 bytes are copied and the text is always terminated; size 4 with "ABCDEF"
    // gives "ABC".
    const size_t length = std::min(text.size(), size - 1);
    if (length > 0)
        std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

void CAsciiFamilyDriver::Print(uint32_t messageClass, const std::string &text)
{
    if (sink_ != nullptr)
        sink_->Print(messageClass, text);
}

bool CAsciiFamilyDriver::SendRaw(const char *command, char *reply, size_t size)
{
    // The library reports success as nonzero; the buffer size is narrowed to 32 bits for the call.
    return CPA_SendCommandW(handle_, command, reply, static_cast<uint32_t>(size), kTimeoutMs) != 0;
}

uint32_t CAsciiFamilyDriver::LastError(int32_t protocolHandle)
{
    const uint32_t error = CPA_GetLastErrorW(protocolHandle);
    // Codes at or above the camera status base move into this family's range. With ErrorBase
    // 40000, base+5 becomes 40005; lower codes pass through unchanged.
    return error < core::kCameraStatusBase ? error : error - core::kCameraStatusBase + ErrorBase();
}

uint32_t CAsciiFamilyDriver::SendCommand(const char *command, char *reply, size_t size)
{
    // The reply is emptied first so that every early return leaves no stale text. With a null
    // buffer or size 0, nothing is written.
    CopyText(reply, size, {});
    if (!connected_)
        return core::kErrorDeviceNotConnected;
    if (command == nullptr)
        return 87;
    // The echo setting belongs to the driver, which restores it at Close.
    if (StartsWith(command, "E="))
        return core::kErrorNotSupported;
    if (!SendRaw(command, reply, size))
        return LastError(handle_);
    // "!=4" (as SaveConfig kind 1 sends) only clears the changed flag, and "!=5" (as
    // RestoreFactory sends) rereads the state first. Other "!=" queries leave the flag alone, and
    // every other command marks settings as changed.
    if (StartsWith(command, "!=")) {
        if (command[2] == '4') {
            statusFlags_ &= ~kFlagSettingsChanged;
        } else if (command[2] == '5') {
            ReadCameraState();
            statusFlags_ &= ~kFlagSettingsChanged;
        }
    } else {
        statusFlags_ |= kFlagSettingsChanged;
    }
    return 0;
}

void CAsciiFamilyDriver::ReportError(uint32_t code, const char *reply)
{
    if (sink_ == nullptr)
        return;
    if (code == 0) {
        if (reply != nullptr && reply[0] != '\0')
            Print(terminal::MSGCLASS_REPLY, reply);
        Print(terminal::MSGCLASS_REPLY, ">OK");
    } else if (code < core::kCameraStatusBase) {
        Print(terminal::MSGCLASS_ERROR, ">Error");
    } else if (code == kAddressBeyondWidth) {
        Print(terminal::MSGCLASS_ERROR, ">" + core::LoadString(kAddressBeyondWidth));
    } else {
        // The number is shown relative to ErrorBase, so 40005 prints ">5". The signed arithmetic
        // lets codes between the status base and ErrorBase print as negative numbers.
        const auto number = static_cast<int64_t>(code) - static_cast<int64_t>(ErrorBase());
        Print(terminal::MSGCLASS_ERROR, ">" + std::to_string(number));
    }
}

bool CAsciiFamilyDriver::SetControlFormatted(ControlId controlId, const std::string &value)
{
    const auto found = byControl_.find(controlId);
    if (found == byControl_.end())
        return false;
    // The command is the control's code text, then "=", then the value; value 12 gives "CODE=12".
    const std::string command = found->second.code.Text() + "=" + value;
    Print(terminal::MSGCLASS_SENT, command);
    const uint32_t result = SendCommand(command.c_str(), nullptr, 0);
    ReportError(result, nullptr);
    return result == 0;
}

bool CAsciiFamilyDriver::SetControl(ControlId controlId, int32_t value)
{
    return SetControlFormatted(controlId, std::to_string(value));
}

bool CAsciiFamilyDriver::SetControlText(ControlId controlId, const char *text)
{
    return text != nullptr && SetControlFormatted(controlId, text);
}

bool CAsciiFamilyDriver::SendText(const char *text, bool report)
{
    if (text == nullptr)
        return false;
    std::array<char, kStateAnswer> reply {};
    const uint32_t result = SendCommand(text, reply.data(), reply.size());
    if (report)
        ReportError(result, reply.data());
    if (result != 0)
        return false;
    // A set command typed in the terminal also updates the control that shows it.
    ParseStatusLineW(WidenCameraText(text));
    return true;
}

bool CAsciiFamilyDriver::ReadCameraState()
{
    std::array<char, kStateAnswer> answer {};
    // SendRaw is used so that reading the state is never refused and does not mark the settings as
    // changed.
    if (!connected_ || !SendRaw("!=3", answer.data(), answer.size()))
        return false;
    for (std::string_view view : SplitAnswerLines(answer.data())) {
        const std::string line(view);
        // When the camera reports its echo off, the driver turns it on and remembers that it did,
        // so Close can switch it back.
        if (line == "E=0") {
            echoSwitched_ = true;
            SendRaw("E=1", nullptr, 0);
        }
        ParseStatusLine(line.c_str());
    }
    return true;
}

bool CAsciiFamilyDriver::ParseStatusLineW(std::u16string_view line)
{
    std::string text;
    if (auto narrow = support::Utf16ToUtf8(line))
        text = std::move(*narrow);
    else // unpaired surrogates: keep what 8-bit text can hold
        for (char16_t c : line)
            text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    if (text.size() > kLongestStatusLine)
        text.resize(kLongestStatusLine);
    return ParseStatusLine(text.c_str());
}

bool CAsciiFamilyDriver::ParseStatusLine(const char *line)
{
    return line != nullptr && ShowStatusLine(line);
}

bool CAsciiFamilyDriver::ShowStatusLine(std::string_view line)
{
    const size_t equals = line.find('=');
    // The code before "=" must be one to three characters; "GA=5" has the equals sign at index 2.
    if (equals == std::string_view::npos || equals == 0 || equals >= 4)
        return false;
    const auto found = byCode_.find(CommandCode(line.substr(0, equals)));
    // Codes whose page was removed are stored with a null page and are not shown.
    if (found == byCode_.end() || found->second.page == nullptr)
        return false;
    const std::string_view text = line.substr(equals + 1);
    int32_t value = 0;
    const char *begin = text.data();
    // std::from_chars rejects a leading '+', so it is skipped; "-5" still parses. Trailing text is
    // ignored because end is unused, so "12x" shows 12.
    if (!text.empty() && text.front() == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    (void)end;
    return found->second.page->ShowControlValue(found->second.control, value);
}

bool CAsciiFamilyDriver::SaveConfig(uint16_t kind, uint16_t /*bank*/)
{
    // Kind 1 asks the camera to save with "!=4", kind 0 rewrites the settings itself, and any
    // other kind fails. The bank is ignored.
    if (kind == 1)
        return SendCommand("!=4", nullptr, 0) == 0;
    if (kind != 0 || !connected_)
        return false;
    bool failed = false;
    // Each failed step records its error and the sequence goes on, so lastSaveError_ ends up
    // holding the last failure.
    auto send = [&](const char *command, char *reply, size_t size) {
        if (!SendRaw(command, reply, size)) {
            lastSaveError_ = LastError(handle_);
            failed = true;
        }
    };
    // The settings are written again with the echo off, then the echo comes back.
    std::array<char, kStateAnswer> answer {};
    send("!=3", answer.data(), answer.size());
    send("E=0", nullptr, 0);
    for (std::string_view view : SplitAnswerLines(answer.data())) {
        // Only lines with a one-character code before "=" are sent back, and echo lines starting
        // with 'E' are skipped.
        if (view.size() >= 2 && view[0] != 'E' && view[1] == '=')
            send(std::string(view).c_str(), nullptr, 0);
    }
    send("E=1", nullptr, 0);
    // The changed flag is cleared only when every step succeeded.
    if (!failed)
        statusFlags_ &= ~kFlagSettingsChanged;
    return !failed;
}

bool CAsciiFamilyDriver::RestoreConfig(uint16_t /*kind*/, uint16_t /*bank*/)
{
    // Kind and bank are ignored; a restore always goes back to the factory settings.
    return RestoreFactory();
}

bool CAsciiFamilyDriver::RestoreFactory()
{
    return SendCommand("!=5", nullptr, 0) == 0;
}

void CAsciiFamilyDriver::AnswerOf(const char *command, char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    if (SendCommand(command, buffer, size) != 0)
        buffer[0] = '\0';
}

void CAsciiFamilyDriver::GetIdentity(char *buffer, size_t size)
{
    AnswerOf("!=0", buffer, size);
}

void CAsciiFamilyDriver::GetInfo1(char *buffer, size_t size)
{
    AnswerOf("!=1", buffer, size);
}

void CAsciiFamilyDriver::GetVersions(char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';
    std::array<char, kVersionAnswer> answer {};
    std::string text;
    // The "!=8" words are formatted first. If that command fails or formats to empty text, the
    // "!=2" answer is used instead.
    if (SendCommand("!=8", answer.data(), answer.size()) == 0)
        text = FormatVersionWords(answer.data());
    if (text.empty()) {
        AnswerOf("!=2", buffer, size);
        return;
    }
    CopyText(buffer, size, text);
}

std::u16string CAsciiFamilyDriver::GetStatusText()
{
    // Returns empty text when there is no connection, the handle is no longer valid, or the query
    // fails.
    if (!connected_ || CPA_IsValidW(handle_) == 0)
        return {};
    std::array<char, kStateAnswer> answer {};
    if (SendCommand("!=3", answer.data(), answer.size()) != 0)
        return {};
    return WidenCameraText(answer.data());
}

} // namespace camvoy::families
