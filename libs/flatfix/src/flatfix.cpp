// The export: checks the caller's records, then serves the call under the library's lock so
// that concurrent callers cannot interleave inside the one accumulation.
#include "flatfix.h"

#include "accumulation.h"
#include "request.h"

#include <mutex>

namespace {

std::mutex g_mutex;
flatfix::Accumulation g_accumulation; // freed when the library is unloaded

} // namespace

extern "C" CP_API int32_t CP_FFC(tFFCIn *in, tFFCOut *out)
{
    if (in == nullptr || out == nullptr)
        return CP_FFC_INVALID_PARAMETER;
    flatfix::Request request;
    if (flatfix::ParseRequest(*in, *out, request) != 0)
        return CP_FFC_INVALID_PARAMETER;

    std::lock_guard lock(g_mutex);
    if (!g_accumulation.Accepts(request))
        return CP_FFC_INVALID_PARAMETER;
    // Sizes are checked before anything is read or reset, so a short buffer changes nothing.
    if (const int32_t sizeResult = flatfix::CountImages(request); sizeResult != 0)
        return sizeResult;
    return g_accumulation.Add(request, *out);
}
