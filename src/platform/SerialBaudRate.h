#pragma once

#include <cstddef>
#include <cstdint>

namespace slate::platform {

// Bits one byte takes on the line as the program sets it up (8N1: a start
// bit, eight data bits, a stop bit).
inline constexpr int kSerialBitsPerByte = 10;

// How long `bytes` take on a line at `baudRate`, in microseconds; 0 when the
// rate is not above 0 (no line speed to keep).
constexpr std::int64_t serialWireMicros(std::size_t bytes, int baudRate)
{
    return baudRate > 0 ? std::int64_t(bytes) * kSerialBitsPerByte * 1'000'000 / baudRate : 0;
}

// Rates without a termios speed constant go through the kernel's termios2
// interface (BOTHER), which takes any rate in bits per second. Kept apart from
// <termios.h>, whose definitions clash with the kernel's.

// Sets input and output rate of an open tty to baudRate; false with errno set.
bool setCustomBaudRate(int fd, int baudRate);

// The output rate the tty reports, in bits per second; -1 with errno set.
int currentBaudRate(int fd);

} // namespace slate::platform
