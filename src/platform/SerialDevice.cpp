/*
 * Opens a serial tty for exclusive, blocking, raw 8N1 use at any baud rate. openSerialDevice opens
 * without blocking and checks that the descriptor is a tty. It claims the tty with flock and
 * TIOCEXCL, applies the line settings and discards pending data, and only then switches to
 * blocking I/O. Every failure is reported through the error_code argument; openSerialPort first
 * turns a port number into a device path.
 */
#include "platform/SerialDevice.h"

#include "platform/SerialBaudRate.h"
#include "platform/SerialPortNumbers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace slate::platform {

namespace {

// Reads errno, so it has to be called right after the failing system call.
std::error_code lastError()
{
    return {errno, std::system_category()};
}

struct StandardRate {
    int bitsPerSecond;
    speed_t constant;
};

constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool standardSpeed(int baudRate, speed_t &speed)
{
    for (const StandardRate &rate : kStandardRates) {
        if (rate.bitsPerSecond == baudRate) {
            speed = rate.constant;
            return true;
        }
    }
    return false;
}

bool claimExclusively(int fd, std::error_code &error)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which is reported as
        // busy instead of waiting.
        error = errno == EWOULDBLOCK ? std::make_error_code(std::errc::device_or_resource_busy)
                                     : lastError();
        return false;
    }
    // TIOCEXCL makes later opens of the tty by other processes fail, which also covers programs
    // that never take the flock.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

bool setBlocking(int fd, std::error_code &error)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

} // namespace

bool applySerialLineSettings(int fd, int baudRate, std::error_code &error)
{
    if (baudRate <= 0) {
        error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        error = lastError();
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    // Software flow control is off, so XON/XOFF byte values pass through as data.
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // A read blocks until at least one byte has arrived, with no inter-byte timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;

    speed_t speed = B38400; // stands until termios2 sets a typed rate
    const bool standard = standardSpeed(baudRate, speed);
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0
        || ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = lastError();
        return false;
    }
    // This comes only after tcsetattr. A rate of 250000, which is not in the table, goes out as
    // B38400 first and is then set exactly through termios2. A rate of 9600 gets B9600 and skips
    // this step.
    if (!standard && !setCustomBaudRate(fd, baudRate)) {
        error = lastError();
        return false;
    }
    return true;
}

bool purgeSerial(int fd, std::error_code &error)
{
    // TCIOFLUSH drops both received bytes not yet read and written bytes not yet sent.
    if (::tcflush(fd, TCIOFLUSH) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

SerialHandle openSerialDevice(const QString &devicePath, int baudRate, std::error_code &error)
{
    error.clear();
    // Non-blocking so the open does not wait for carrier on a modem line.
    const int fd = ::open(QFile::encodeName(devicePath).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return {};
    }
    // Until the claim is ours, close without touching the tty's exclusive
    // flag: it may belong to the current holder.
    if (!::isatty(fd)) {
        error = std::make_error_code(std::errc::inappropriate_io_control_operation);
        ::close(fd);
        return {};
    }
    if (!claimExclusively(fd, error)) {
        ::close(fd);
        return {};
    }
    // From here on the descriptor is held by handle, so the later failures return without closing
    // it by hand.
    SerialHandle handle(fd);
    if (!applySerialLineSettings(fd, baudRate, error) || !purgeSerial(fd, error) || !setBlocking(fd, error))
        return {};
    return handle;
}

SerialHandle openSerialPort(int portNumber, int baudRate, std::error_code &error,
                            const QString &deviceFolder)
{
    // Numbers below kFirstSerialPortNumber are refused before any path is built.
    if (portNumber < kFirstSerialPortNumber) {
        error = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    const QString path = serialDevicePath(portNumber, deviceFolder);
    // An empty path from serialDevicePath is reported as no_such_device.
    if (path.isEmpty()) {
        error = std::make_error_code(std::errc::no_such_device);
        return {};
    }
    return openSerialDevice(path, baudRate, error);
}

} // namespace slate::platform
