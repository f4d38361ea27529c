#pragma once

#include <system_error>

#include <sys/types.h>

namespace slate::platform {

// What a read on a serial descriptor means for the link.
//  Data:      bytes arrived.
//  Transient: nothing yet (EAGAIN, EWOULDBLOCK, EINTR); read again.
//  Fatal:     the device is gone or unusable; reading stops until the port
//             is opened again. EIO, ENXIO, ENODEV (an unplugged USB adapter;
//             a pty master whose slave closed), end of file (a hung-up tty:
//             an unplugged adapter, a pty slave whose master closed), and
//             any other error.
enum class SerialReadStatus { Data, Transient, Fatal };

// The result of read(2) and the errno it left.
SerialReadStatus classifySerialRead(ssize_t result, int errnoValue);

// The error of a completed asynchronous read: system errors by their errno;
// anything else (asio's end of file among them) takes the link down.
SerialReadStatus classifySerialReadError(const std::error_code &error);

} // namespace slate::platform
