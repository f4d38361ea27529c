/*
 * Tests the serial-port layer against a pseudo-terminal pair. Each test gets a fresh pair: the
 * code under test opens the slave by its path, and the test reads and writes the master side
 * directly. The tests check the termios setup, standard and typed rates, the error codes for bad
 * input, opening by COM number through a given device folder, the exclusive claim, handle
 * ownership, purging at open, and how reads on a hung-up link are classified.
 */
#include "platform/SerialBaudRate.h"
#include "platform/SerialDevice.h"
#include "platform/SerialPortNumbers.h"
#include "platform/SerialReadStatus.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace slate::platform;

namespace {

// Upper bound for each poll, so a broken test fails instead of hanging.
constexpr int kWaitMs = 2000;

// A pseudo-terminal pair: the test plays the processor on the master, the
// code under test opens the slave by its path.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // openpty writes the slave's path into name.
        char name[128] = {};
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0) << std::strerror(errno);
        m_path = QString::fromLocal8Bit(name);
    }
    void TearDown() override
    {
        // The descriptors are reset to -1, so a test that closed one early is not closed twice.
        closeFd(m_master);
        closeFd(m_slave);
    }

    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    static bool waitReadable(int fd, int timeoutMs = kWaitMs)
    {
        pollfd p{fd, POLLIN, 0};
        // Only the single descriptor polled can make this 1; a timeout (0) or an error (-1) gives
        // false.
        return ::poll(&p, 1, timeoutMs) == 1;
    }
    static int pendingInput(int fd)
    {
        int count = -1;
        ::ioctl(fd, FIONREAD, &count);
        return count;
    }
    static bool isExclusive(int fd)
    {
        int exclusive = 0;
        // False both when the tty is not exclusive and when the query fails.
        return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    }
    static void writeAll(int fd, const QByteArray &bytes)
    {
        // An ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size()) << std::strerror(errno);
    }
    static QByteArray readBytes(int fd, qsizetype count)
    {
        QByteArray bytes;
        // Stops on the count, a poll timeout or a read that gives nothing, so fewer bytes than
        // asked can come back.
        while (bytes.size() < count && waitReadable(fd)) {
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }
    SerialHandle openSlave(int baudRate = 115200)
    {
        std::error_code error;
        SerialHandle handle = openSerialDevice(m_path, baudRate, error);
        // Uses EXPECT because this function returns a value; callers ASSERT on the handle.
        EXPECT_TRUE(handle.isOpen()) << error.message();
        EXPECT_FALSE(error) << error.message();
        return handle;
    }

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

TEST_F(PtyTest, OpensRaw8N1WithoutFlowControlInBlockingMode)
{
    SerialHandle port = openSlave(115200);
    ASSERT_TRUE(port);

    termios tio{};
    ASSERT_EQ(::tcgetattr(port.fd(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B115200));
    EXPECT_EQ(::cfgetispeed(&tio), speed_t(B115200));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // Raw 8N1: CS8, no parity, one stop bit, no RTS/CTS, no XON/XOFF, non-canonical with no echo
    // or signals, and VMIN 1, so a read blocks for at least one byte.
    EXPECT_EQ(tio.c_cc[VMIN], 1);
    EXPECT_EQ(currentBaudRate(port.fd()), 115200);

    // The port is blocking and closes on exec.
    EXPECT_EQ(::fcntl(port.fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(port.fd(), F_GETFD) & FD_CLOEXEC, 0);

    // Control characters and CR/LF pass unchanged both ways. Non-blocking,
    // so a stray XOFF fails the test instead of stalling the write.
    const QByteArray bytes("\r\n\x03\x11\x13\x7f\xff\x00", 8);
    // Master to port first, then the same bytes back from port to master.
    writeAll(m_master, bytes);
    EXPECT_EQ(readBytes(port.fd(), bytes.size()), bytes);
    ASSERT_EQ(::fcntl(port.fd(), F_SETFL, O_NONBLOCK), 0);
    writeAll(port.fd(), bytes);
    EXPECT_EQ(readBytes(m_master, bytes.size()), bytes);
}

TEST_F(PtyTest, SetsStandardAndTypedRates)
{
    for (int rate : {9600, 921600, 250000, 12345, 1843200}) {
        std::error_code error;
        SerialHandle port = openSerialDevice(m_path, rate, error);
        ASSERT_TRUE(port) << rate << ": " << error.message();
        const int actual = currentBaudRate(port.fd());
        // 9600 and 921600 must always hold. Only the other typed rates may be skipped, and the
        // first one not kept ends the test.
        if (actual != rate && rate != 9600 && rate != 921600)
            GTEST_SKIP() << "this pty driver does not keep the typed rate " << rate << " (reports "
                         << actual << ")";
        EXPECT_EQ(actual, rate);
    }
}

TEST_F(PtyTest, RefusesBadArguments)
{
    std::error_code error;
    // error is overwritten by each call, so each check sees that call's result.
    for (int rate : {0, -9600}) {
        EXPECT_FALSE(openSerialDevice(m_path, rate, error)) << rate;
        EXPECT_EQ(error, std::errc::invalid_argument);
    }
    for (int port : {0, -1}) {
        EXPECT_FALSE(openSerialPort(port, 115200, error)) << port;
        EXPECT_EQ(error, std::errc::invalid_argument);
    }
    // 100 lies past the top of the COM range, so it gives no_such_device, not invalid_argument.
    EXPECT_FALSE(openSerialPort(100, 115200, error));
    EXPECT_EQ(error, std::errc::no_such_device);

    QTemporaryDir dir;
    EXPECT_FALSE(openSerialDevice(dir.filePath("ttyS0"), 115200, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);

    QFile plain(dir.filePath("ttyS0"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // In this folder, port 1 resolves to the plain file ttyS0, which opens but is no tty.
    EXPECT_FALSE(openSerialPort(1, 115200, error, dir.path()));
    EXPECT_EQ(error, std::errc::inappropriate_io_control_operation);
}

TEST_F(PtyTest, OpensByComNumberThroughTheDeviceFolder)
{
    QTemporaryDir dir;
    // COM 43 is ttyUSB2, since ttyUSB0 is 41, so the link makes the pty reachable by number.
    ASSERT_TRUE(QFile::link(m_path, dir.filePath("ttyUSB2")));
    std::error_code error;
    SerialHandle port = openSerialPort(43, 57600, error, dir.path());
    ASSERT_TRUE(port) << error.message();
    EXPECT_EQ(currentBaudRate(port.fd()), 57600);
}

TEST_F(PtyTest, SecondOpenerIsRefusedUntilTheFirstCloses)
{
    SerialHandle first = openSlave();
    ASSERT_TRUE(first);
    // The claim belongs to the tty, so the test's own slave descriptor sees it.
    EXPECT_TRUE(isExclusive(m_slave));

    std::error_code error;
    EXPECT_FALSE(openSerialDevice(m_path, 115200, error));
    EXPECT_EQ(error, std::errc::device_or_resource_busy);
    // The refused opener leaves the holder's claim alone.
    EXPECT_TRUE(isExclusive(m_slave));

    // Root gets past the exclusive claim, so the raw open is checked only for other users.
    if (::geteuid() != 0) {
        const int raw = ::open(m_path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        EXPECT_LT(raw, 0);
        EXPECT_EQ(errno, EBUSY);
        if (raw >= 0)
            ::close(raw);
    }

    first.close();
    EXPECT_FALSE(isExclusive(m_slave));
    EXPECT_TRUE(openSlave());
}

TEST_F(PtyTest, ReleaseHandsTheDescriptorOver)
{
    SerialHandle port = openSlave();
    // After release the handle is empty but the descriptor stays open; the new owner and the
    // moved-to handle take over closing it.
    const int fd = port.release();
    EXPECT_FALSE(port);
    EXPECT_GE(::fcntl(fd, F_GETFD), 0);
    SerialHandle owner(fd);
    SerialHandle moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.fd(), fd);
}

TEST_F(PtyTest, PurgeDropsPendingInput)
{
    // Input that arrived before the open is gone after it.
    writeAll(m_master, "stale\n");
    // Waits until the stale input has reached the slave, so the purge at open really has something
    // to drop.
    ASSERT_TRUE(waitReadable(m_slave));
    SerialHandle port = openSlave();
    ASSERT_TRUE(port);
    EXPECT_EQ(pendingInput(port.fd()), 0);

    writeAll(m_master, "abc");
    ASSERT_TRUE(waitReadable(port.fd()));
    EXPECT_EQ(pendingInput(port.fd()), 3);
    std::error_code error;
    ASSERT_TRUE(purgeSerial(port.fd(), error)) << error.message();
    EXPECT_EQ(pendingInput(port.fd()), 0);
    // A short poll confirms nothing comes back after the purge.
    EXPECT_FALSE(waitReadable(port.fd(), 50));
}

TEST_F(PtyTest, ClosedMasterTakesTheSlaveLinkDown)
{
    SerialHandle port = openSlave();
    ASSERT_TRUE(port);
    ASSERT_EQ(::fcntl(port.fd(), F_SETFL, O_NONBLOCK), 0);
    char buffer[16];
    // A non-blocking read with no data fails with EAGAIN, which counts as transient.
    ssize_t n = ::read(port.fd(), buffer, sizeof buffer);
    EXPECT_EQ(classifySerialRead(n, errno), SerialReadStatus::Transient);

    closeFd(m_master);
    ASSERT_TRUE(waitReadable(port.fd()));
    n = ::read(port.fd(), buffer, sizeof buffer);
    const int readError = errno;
    // Linux hangs the slave up: reads return 0 (older kernels gave EIO).
    EXPECT_TRUE(n == 0 || (n < 0 && readError == EIO)) << n << " " << std::strerror(readError);
    EXPECT_EQ(classifySerialRead(n, readError), SerialReadStatus::Fatal);
}

TEST_F(PtyTest, ClosedSlaveTakesTheMasterLinkDown)
{
    {
        SerialHandle port = openSlave();
        ASSERT_TRUE(port);
    }
    closeFd(m_slave);
    // Non-blocking, so a read can't stall even if poll reports too early.
    ASSERT_EQ(::fcntl(m_master, F_SETFL, O_NONBLOCK), 0);
    ASSERT_TRUE(waitReadable(m_master));
    char buffer[16];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    const int readError = errno;
    EXPECT_EQ(n, -1);
    EXPECT_EQ(readError, EIO);
    EXPECT_EQ(classifySerialRead(n, readError), SerialReadStatus::Fatal);
}

} // namespace
