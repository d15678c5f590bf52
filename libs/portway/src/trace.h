// The trace hook: every byte read or written on any port, for support tools.
#pragma once

#include <cstdint>

namespace camvoy::portway {

// Hands the bytes of one transfer to the installed callback, if any.
void TraceTransfer(int32_t port, uint32_t direction, const void *bytes, uint32_t count);

} // namespace camvoy::portway
