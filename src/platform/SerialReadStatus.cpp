/*
 * Turns the outcome of a serial read, blocking or asynchronous, into Data, Transient or Fatal,
 * both paths sharing one errno table.
 */
#include "platform/SerialReadStatus.h"

#include <cerrno>

namespace slate::platform {

namespace {

SerialReadStatus classifyErrno(int errnoValue)
{
    switch (errnoValue) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
        return SerialReadStatus::Transient;
    default:
        return SerialReadStatus::Fatal;
    }
}

} // namespace

SerialReadStatus classifySerialRead(ssize_t result, int errnoValue)
{
    if (result > 0)
        return SerialReadStatus::Data;
    // With VMIN 1 a blocking read returns 0 only on a hung-up tty.
    if (result == 0)
        return SerialReadStatus::Fatal;
    return classifyErrno(errnoValue);
}

SerialReadStatus classifySerialReadError(const std::error_code &error)
{
    if (!error)
        return SerialReadStatus::Data;
    // Only these categories carry errno values; others, asio's end of file among them, are Fatal.
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        return classifyErrno(error.value());
    return SerialReadStatus::Fatal;
}

} // namespace slate::platform
