#include "trace.h"

#include "portway.h"

#include <mutex>

namespace camvoy::portway {

namespace {

struct Hook {
    SC_TRACEPROC proc = nullptr;
    void *context = nullptr;
};

// A lock rather than atomics: the callback and its context change together, and a trace
// is for support runs, where a lock per transfer costs nothing that matters.
std::mutex g_mutex;
Hook g_hook;

} // namespace

void TraceTransfer(int32_t port, uint32_t direction, const void *bytes, uint32_t count)
{
    if (count == 0)
        return;
    std::lock_guard lock(g_mutex);
    if (g_hook.proc != nullptr)
        g_hook.proc(g_hook.context, port, direction, bytes, count);
}

} // namespace camvoy::portway

extern "C" void SC_SetTrace(SC_TRACEPROC proc, void *context)
{
    std::lock_guard lock(camvoy::portway::g_mutex);
    camvoy::portway::g_hook = {proc, context};
}
