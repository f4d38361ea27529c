#pragma once

namespace slate::platform {

// Rates without a termios speed constant go through the kernel's termios2
// interface (BOTHER), which takes any rate in bits per second. Kept apart from
// <termios.h>, whose definitions clash with the kernel's.

// Sets input and output rate of an open tty to baudRate; false with errno set.
bool setCustomBaudRate(int fd, int baudRate);

// The output rate the tty reports, in bits per second; -1 with errno set.
int currentBaudRate(int fd);

} // namespace slate::platform
