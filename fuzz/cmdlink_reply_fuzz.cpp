// Camera replies are untrusted: any reply bytes for any command must be judged without reading
// past the reply, and copied without writing past the caller's room.
#include "reply.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t command = data[0];
    const uint8_t parameter = data[1];
    const uint32_t room = data[2] % 160; // below, at and above every reply length
    const uint32_t length = cmdlink::ReplyLength(command, parameter);
    if (length < 2 || length > cmdlink::kLongestReply)
        __builtin_trap();
    // The reply as the link reads it: exactly `length` bytes, short input padded as a line
    // would leave the buffer.
    std::vector<uint8_t> reply(length, 0);
    for (size_t i = 0; i < length && i + 3 < size; ++i)
        reply[i] = data[i + 3];
    const uint32_t error = cmdlink::CheckReply(command, parameter, reply.data(), reply.size());
    if (reply[0] == cmdlink::kErrorReply && error == 0)
        __builtin_trap(); // an error reply never passes
    (void)cmdlink::CheckAcknowledge(command, reply.data());

    std::vector<uint8_t> buffer(room);
    uint32_t stored = room;
    cmdlink::CopyReply(reply.data(), length, room == 0 ? nullptr : buffer.data(), &stored);
    if (stored > room || (room > 0 && stored != (room < length ? room : length)))
        __builtin_trap();
    return 0;
}
