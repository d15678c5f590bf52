// Camera replies are untrusted: scanning and splitting any byte stream must stay inside the
// reply buffer and the caller's answer buffer.
#include "reply.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t capacity = data[0] % 16; // small answer buffers show off-by-one faults
    asclink::ReplyScanner reply;
    for (size_t i = 1; i < size && !reply.Complete(); ++i)
        reply.Push(static_cast<char>(data[i]));
    std::vector<char> answer(capacity);
    asclink::CopyAnswer(reply.Answer(), answer.data(), capacity);
    if (capacity > 0 && std::memchr(answer.data(), 0, capacity) == nullptr)
        __builtin_trap();
    (void)asclink::ParseStatus(reply.StatusText());
    return 0;
}
