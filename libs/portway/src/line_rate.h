// The line's bit rate in bits per second, standard or not. Kept apart from the termios code
// because the kernel's arbitrary-rate interface and <termios.h> cannot share a source file.
#pragma once

#include <cstdint>
#include <optional>

namespace camvoy::portway {

// Sets both directions to `baud`; false (errno set) when the driver refuses it.
bool SetLineRate(int fd, uint32_t baud);
std::optional<uint32_t> LineRate(int fd);

} // namespace camvoy::portway
