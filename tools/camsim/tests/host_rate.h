// Setting a line rate as a number (BOTHER), the way the port library does.
#pragma once

#include <cstdint>

namespace camsim::testing {

bool SetRateNumber(int fd, uint32_t baud);

} // namespace camsim::testing
