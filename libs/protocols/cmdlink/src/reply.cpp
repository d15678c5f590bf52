/*
 * Judges DORVIK replies without any I/O: the answer length and pre-send pause per command, and the
 * mapping from an error reply's digit to a system error. CheckReply and CheckAcknowledge route
 * 'e'-led replies through ErrorOfDigit, and CopyReply hands a reply to the caller's buffer.
 */
#include "reply.h"

#include "camvoy/errors.h"

#include <cstring>

namespace cmdlink {

using namespace camvoy::support;

namespace {

constexpr uint8_t kReadState = 0xBD;
constexpr uint8_t kRestoreBank = 0xBE;
constexpr uint8_t kSaveBank = 0xBF;
constexpr uint8_t kModelNumber = 0xBA;
constexpr uint8_t kSensorInfo = 0xBC;

} // namespace

uint32_t ReplyLength(uint8_t command, uint8_t parameter)
{
    // Serial text (0xBC/0xBB) is the one 10-byte answer; state and bank restore fill 128 bytes;
    // anything else, such as 0xC0/0x10, gets 2.
    if (command == kInfoCommand && parameter == kSerialText)
        return 10;
    if (command == kReadState || command == kRestoreBank)
        return kLongestReply;
    return 2;
}

uint32_t PauseBeforeMs(uint8_t command)
{
    // Only saving a bank (0xBF) waits, 10 ms.
    return command == kSaveBank ? 10 : 0;
}

uint32_t ErrorOfDigit(uint8_t digit)
{
    switch (digit) {
    case '2':
        return kErrorBadCommand;
    case '3':
        return kErrorInvalidData;
    case '4':
    case '5':
        return kErrorInvalidParameter;
    case '6':
        return kErrorCrc;
    default:
        // Digit '1' and unlisted bytes such as 0x7F give 1359.
        return kErrorInternalError;
    }
}

uint32_t CheckReply(uint8_t command, uint8_t parameter, const uint8_t *reply, size_t length)
{
    if (length < 2)
        return kErrorInternalError;
    if (reply[0] == kErrorReply)
        return ErrorOfDigit(reply[1]);
    // The items that carry data in their first byte are the only ones not led by 0xBC.
    const bool dataFirst
        = parameter == kModelNumber || parameter == kSerialText || parameter == kSensorInfo;
    // For 0xBC/0xC0, a reply of 0x12 0x05 gives 1359; for 0xBC/0xBA, the same reply passes.
    if (command == kInfoCommand && !dataFirst && reply[0] != kInfoCommand)
        return kErrorInternalError;
    return 0;
}

uint32_t CheckAcknowledge(uint8_t command, const uint8_t *acknowledge)
{
    if (acknowledge[0] == command)
        return 0;
    return acknowledge[0] == kErrorReply ? ErrorOfDigit(acknowledge[1]) : kErrorInternalError;
}

void CopyReply(const uint8_t *reply, uint32_t length, void *buffer, uint32_t *size)
{
    // Without a buffer or size, or with zero room, both stay untouched.
    if (buffer == nullptr || size == nullptr || *size == 0)
        return;
    // Room 128 for a 2-byte reply becomes 2; room 1 copies one byte.
    if (*size > length)
        *size = length;
    std::memcpy(buffer, reply, *size);
}

} // namespace cmdlink
