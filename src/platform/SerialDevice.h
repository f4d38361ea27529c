#pragma once

#include "platform/SerialHandle.h"

#include <QString>

#include <system_error>

namespace slate::platform {

// Opens a serial device for the device link: read/write, not the controlling
// terminal, held exclusively (TIOCEXCL, and an flock so a second instance of
// the program is refused even when it runs as root), 8 data bits, no parity,
// 1 stop bit, raw bytes, no flow control, both directions purged. The
// descriptor is left in blocking mode with VMIN 1 / VTIME 0; asio switches it
// to non-blocking itself when it wraps it.
// On failure the handle is closed and error holds the reason
// (std::errc::device_or_resource_busy when another opener holds the port).

// COM number as stored in the settings (see SerialPortNumbers.h).
SerialHandle openSerialPort(int portNumber, int baudRate, std::error_code &error,
                            const QString &deviceFolder = QStringLiteral("/dev"));

// Any tty path, e.g. a pseudo-terminal's slave.
SerialHandle openSerialDevice(const QString &devicePath, int baudRate, std::error_code &error);

// 8N1 raw, no flow control, at baudRate: a termios speed constant where one
// exists, otherwise the rate as typed (setCustomBaudRate).
bool applySerialLineSettings(int fd, int baudRate, std::error_code &error);

// Drops unsent output and unread input.
bool purgeSerial(int fd, std::error_code &error);

} // namespace slate::platform
