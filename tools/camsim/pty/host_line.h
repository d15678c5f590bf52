// The line settings the host gave the pseudo-terminal, read through the master.
#pragma once

#include "models/line.h"

namespace camsim {

// On Linux the master reports the slave's settings. The rate comes as a number, so rates
// set with BOTHER (any integer rate) read as well as the classic Bxxx ones. A line whose
// settings cannot be read reports rate 0, which no camera understands.
LineSettings ReadHostLine(int masterFd);

} // namespace camsim
