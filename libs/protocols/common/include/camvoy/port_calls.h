// The Portway calls a protocol link makes once its port is open. The W and A handles of a
// protocol library differ only in these, so each link carries a pointer to one table and the
// exchange code is written once.
#pragma once

#include "portway.h"

#include <cstdint>

namespace camvoy {

struct PortCalls {
    int32_t (*close)(int32_t);
    int32_t (*read)(int32_t, void *, uint32_t, uint32_t *, uint32_t);
    int32_t (*write)(int32_t, const void *, uint32_t, uint32_t *, uint32_t);
    int32_t (*flush)(int32_t);
    uint32_t (*lastError)(int32_t);
    int32_t (*portType)(int32_t);
};

inline const PortCalls kWidePortCalls
    = {SC_ClosePortW, SC_ReadW, SC_WriteW, SC_FlushW, SC_GetLastErrorW, SC_GetPortTypeW};
inline const PortCalls kNarrowPortCalls
    = {SC_ClosePortA, SC_ReadA, SC_WriteA, SC_FlushA, SC_GetLastErrorA, SC_GetPortTypeA};

} // namespace camvoy
