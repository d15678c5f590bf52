// Camera replies are untrusted: taking any byte stream apart as reply frames, in the pieces
// the protocol reads, must stay inside the reply buffer and the caller's buffer, whatever
// length a frame announces.
#include "frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The count a caller asked for: small buffers show off-by-one faults.
    const uint32_t room = data[0] % binlink::kMaxRun + 1;
    binlink::ReplyParser reply;
    size_t at = 1;
    while (!reply.Finished() && at + reply.Wanted() <= size) {
        std::memcpy(reply.Room(), data + at, reply.Wanted());
        at += reply.Wanted();
        reply.Arrived();
    }
    if (reply.DataCount() > binlink::kMaxRun)
        __builtin_trap();
    if (reply.Finished() && reply.Outcome() == 0) {
        std::vector<uint8_t> buffer(room);
        reply.CopyData(buffer.data(), room);
    }
    if (size >= 8) {
        std::array<uint8_t, 7> probe {};
        std::memcpy(probe.data(), data + 1, probe.size());
        (void)binlink::CheckSynchronisationReply(probe);
    }
    return 0;
}
