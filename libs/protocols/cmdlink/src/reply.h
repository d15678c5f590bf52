// What a DORVIK reply must look like, apart from any I/O so that it can be tested and fuzzed
// on its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cmdlink {

constexpr uint8_t kInfoCommand = 0xBC;
constexpr uint8_t kSerialText = 0xBB;
constexpr uint8_t kSyncByte = 0xBB;
constexpr uint8_t kErrorReply = 0x65; // 'e'
constexpr uint32_t kLongestReply = 128;

// Bytes the camera answers a command with: 10, 128 or 2.
uint32_t ReplyLength(uint8_t command, uint8_t parameter);

// The pause the camera needs before the command's first byte, in milliseconds.
uint32_t PauseBeforeMs(uint8_t command);

// The error of the error reply whose second byte is `digit`.
uint32_t ErrorOfDigit(uint8_t digit);

// 0 when `reply` (length bytes, at least 2) is a good answer to the command, otherwise its
// error: the camera's error reply, or 1359 for an information command not answered with 0xBC.
uint32_t CheckReply(uint8_t command, uint8_t parameter, const uint8_t *reply, size_t length);

// 0 when the 2-byte acknowledge of a block transfer begins with the command byte, otherwise
// the camera's error reply or 1359.
uint32_t CheckAcknowledge(uint8_t command, const uint8_t *acknowledge);

// Copies the reply into the caller's buffer when a buffer, a size and a nonzero room are given,
// lowering the size to the reply length when the room is larger.
void CopyReply(const uint8_t *reply, uint32_t length, void *buffer, uint32_t *size);

} // namespace cmdlink
