#pragma once

#include <cstdint>

namespace platform {

/// Sets a baud rate that termios has no constant for (14400, 56000, 128000, 256000 …) through the kernel's
/// arbitrary-rate interface; answers errno, 0 on success. Kept apart because its header clashes with <termios.h>.
int SetCustomSpeed(int fd, std::uint32_t rate);

} // namespace platform
