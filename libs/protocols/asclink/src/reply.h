// Splitting a camera reply into answer text and status, apart from any I/O so that it can be
// tested and fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace asclink {

// The most bytes of one reply that are examined.
constexpr size_t kMaxReply = 1024;

// Collects reply bytes one at a time and knows when the status line is complete.
class ReplyScanner {
public:
    // Takes the next byte; returns true once the reply is complete (closing carriage return
    // after the prompt, or the buffer full).
    bool Push(char byte);

    bool Complete() const { return complete_; }
    bool Full() const { return length_ == kMaxReply; }
    bool HasPrompt() const { return prompt_ != kNoPrompt; }
    // The status line ended with its carriage return.
    bool Closed() const { return complete_ && end_ < length_; }

    // Text before the prompt, without one carriage return directly before it. Without a
    // prompt: everything received.
    std::string_view Answer() const;
    // Text from the prompt to the closing carriage return (exclusive); empty without prompt.
    std::string_view StatusText() const;

private:
    static constexpr size_t kNoPrompt = static_cast<size_t>(-1);

    char buffer_[kMaxReply] = {};
    size_t length_ = 0;
    size_t prompt_ = kNoPrompt;
    size_t end_ = 0; // position of the closing carriage return, or length_ when cut
    bool complete_ = false;
};

// ">OK" is 0; otherwise the decimal number after ">" (leading blanks, one sign), 0 when the
// text does not begin with a number. Saturates instead of overflowing.
int32_t ParseStatus(std::string_view statusText);

// Copies at most capacity - 1 bytes and a terminator; nothing for a null buffer or capacity 0.
void CopyAnswer(std::string_view answer, char *target, uint32_t capacity);

} // namespace asclink
