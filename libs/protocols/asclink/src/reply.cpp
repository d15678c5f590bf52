/*
 * Scans a reply byte by byte into a fixed 1024-byte buffer. The first '>' is taken as the prompt,
 * and the reply ends at the first carriage return after it or when the buffer fills. Answer and
 * StatusText then slice that buffer, ParseStatus turns the status slice into a number, and
 * CopyAnswer writes the answer into a caller's buffer.
 */
#include "reply.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace asclink {

bool ReplyScanner::Push(char byte)
{
    if (complete_)
        return true;
    buffer_[length_] = byte;
    // Only the first '>' counts as the prompt: in "a>b\r>OK\r" the status is ">b", which parses to
    // 0, and the answer is "a".
    if (prompt_ == kNoPrompt) {
        if (byte == '>')
            prompt_ = length_;
    } else if (byte == '\r') {
        end_ = length_;
        complete_ = true;
    }
    ++length_;
    // The bound is checked after the increment, so length_ never exceeds kMaxReply and the store
    // into buffer_ above stays in range.
    if (!complete_ && length_ == kMaxReply) {
        end_ = length_;
        complete_ = true;
    }
    return complete_;
}

std::string_view ReplyScanner::Answer() const
{
    size_t end = HasPrompt() ? prompt_ : length_;
    // For "12.5\r>OK\r" the prompt is at 5; the '\r' at 4 is dropped, which gives "12.5".
    if (HasPrompt() && end > 0 && buffer_[end - 1] == '\r')
        --end;
    return {buffer_, end};
}

std::string_view ReplyScanner::StatusText() const
{
    if (!HasPrompt())
        return {};
    return {buffer_ + prompt_, end_ - prompt_};
}

int32_t ParseStatus(std::string_view statusText)
{
    if (statusText == ">OK")
        return 0;
    // Index 0 is the prompt itself, so the scan starts at 1: "> +16" skips the blank and the sign
    // and gives 16.
    size_t i = statusText.empty() ? 0 : 1; // after the prompt
    while (i < statusText.size() && (statusText[i] == ' ' || statusText[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < statusText.size() && (statusText[i] == '+' || statusText[i] == '-')) {
        negative = statusText[i] == '-';
        ++i;
    }
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    int64_t value = 0;
    for (; i < statusText.size() && statusText[i] >= '0' && statusText[i] <= '9'; ++i)
        value = std::min(kLimit, value * 10 + (statusText[i] - '0'));
    return static_cast<int32_t>(negative ? -value : value);
}

void CopyAnswer(std::string_view answer, char *target, uint32_t capacity)
{
    if (target == nullptr || capacity == 0)
        return;
    const size_t count = std::min<size_t>(answer.size(), capacity - 1);
    std::memcpy(target, answer.data(), count);
    target[count] = '\0';
}

} // namespace asclink
