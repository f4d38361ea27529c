#include "platform/SerialHandle.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace slate::platform {

SerialHandle::~SerialHandle()
{
    close();
}

SerialHandle &SerialHandle::operator=(SerialHandle &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.release();
    }
    return *this;
}

int SerialHandle::release() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void SerialHandle::close() noexcept
{
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        // The descriptor is gone even when close() reports EINTR on Linux.
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace slate::platform
