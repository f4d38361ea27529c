/*
 * Tests how device names map to COM numbers and how a device folder is listed. Each fixture lists
 * its own temporary device folder and uses a second temporary folder in place of the per-device
 * class tree, where a "type" file can mark a device. Names map onto fixed ranges of 1–99. Listing
 * keeps only names with a number, drops class entries of type 0, sorts by number and keeps one
 * entry per number.
 */
#include "platform/SerialPortList.h"
#include "platform/SerialPortNumbers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pty.h>
#include <unistd.h>

using namespace slate::platform;

namespace {

struct NameCase {
    const char *name;
    int number;
};

TEST(SerialPortNumbers, DeviceNamesMapToFixedRanges)
{
    // ttyS0–39 map to 1–40, ttyUSB0–29 to 41–70 and ttyACM0–28 to 71–99. Leading zeros, a name
    // with no digits, trailing text, a sign, other prefixes and numbers out of range all give 0,
    // and a /dev/ path is accepted.
    const NameCase cases[] = {
        {"ttyS0", 1},        {"ttyS39", 40},       {"ttyS40", 0},        {"ttyUSB0", 41},
        {"ttyUSB29", 70},    {"ttyUSB30", 0},      {"ttyACM0", 71},      {"ttyACM28", 99},
        {"ttyACM29", 0},     {"/dev/ttyUSB3", 44}, {"ttyS01", 0},        {"ttyS", 0},
        {"ttySAC0", 0},      {"ttyS1x", 0},        {"ttyUSB-1", 0},      {"tty0", 0},
        {"ttyAMA0", 0},      {"", 0},              {"ttyS99999999", 0},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(serialPortNumber(QString::fromLatin1(c.name)), c.number) << c.name;
}

TEST(SerialPortNumbers, EveryNumberRoundTripsThroughItsPath)
{
    for (int number = kFirstSerialPortNumber; number <= kLastSerialPortNumber; ++number) {
        const QString path = serialDevicePath(number);
        ASSERT_TRUE(path.startsWith("/dev/tty")) << number;
        EXPECT_EQ(serialPortNumber(path), number) << path.toStdString();
    }
    // Numbers outside 1–99 give no path.
    for (int number : {-1, 0, 100, 1000})
        EXPECT_TRUE(serialDevicePath(number).isEmpty()) << number;
    // The folder works with or without its trailing slash.
    EXPECT_EQ(serialDevicePath(41, "/tmp/devs/"), "/tmp/devs/ttyUSB0");
    EXPECT_EQ(serialDevicePath(1, "/tmp/devs"), "/tmp/devs/ttyS0");
}

class SerialPortListTest : public ::testing::Test {
protected:
    void addDevice(const QString &name)
    {
        // An empty regular file stands in for a device node, and the listing accepts it.
        QFile file(m_dev.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void setUartType(const QString &name, const QByteArray &type)
    {
        // Writes <class>/<name>/type, the value by which ttyS3 is left out and ttyS4 kept below.
        ASSERT_TRUE(QDir(m_class.path()).mkpath(name));
        QFile file(m_class.filePath(name + "/type"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(type);
    }
    bool enumerate(QList<SerialPortEntry> &ports) { return EnumSerialPorts(ports, m_dev.path(), m_class.path()); }

    QTemporaryDir m_dev;
    QTemporaryDir m_class;
};

TEST_F(SerialPortListTest, ListsSerialDevicesByNumberAndSkipsTheRest)
{
    // Created out of order on purpose, so that the expected list shows the sort by number.
    for (const char *name : {"ttyUSB1", "ttyS10", "ttyACM0", "ttyS2", "ttyS0", "ttyS4", "ttyS3",
                             // no COM number or not serial at all
                             "ttyS40", "ttyUSB30", "ttyS1a", "tty0", "console", "ptmx", "ttyAMA0"})
        addDevice(name);
    ASSERT_TRUE(QDir(m_dev.path()).mkdir("ttyS5")); // a folder is no device
    setUartType("ttyS3", "0\n");                    // placeholder without a UART
    setUartType("ttyS4", "4\n");

    QList<SerialPortEntry> ports;
    ASSERT_TRUE(enumerate(ports));
    const QList<SerialPortEntry> expected{
        {"COM1", 1, m_dev.filePath("ttyS0")},      {"COM3", 3, m_dev.filePath("ttyS2")},
        {"COM5", 5, m_dev.filePath("ttyS4")},      {"COM11", 11, m_dev.filePath("ttyS10")},
        {"COM42", 42, m_dev.filePath("ttyUSB1")},  {"COM71", 71, m_dev.filePath("ttyACM0")},
    };
    EXPECT_EQ(ports, expected);
}

TEST_F(SerialPortListTest, OneEntryPerNumber)
{
    // ttyS01 maps to no number at all, so only ttyS1 can take COM2.
    addDevice("ttyS01"); // not a kernel name, would collide with ttyS1
    addDevice("ttyS1");
    QList<SerialPortEntry> ports;
    ASSERT_TRUE(enumerate(ports));
    ASSERT_EQ(ports.size(), 1);
    EXPECT_EQ(ports[0].devicePath, m_dev.filePath("ttyS1"));
}

// How a pseudo-terminal (the simulator's serial side) reaches the COM dialog.
TEST_F(SerialPortListTest, ALinkToAPseudoTerminalIsListedUnderTheLinksName)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // The entry keeps the link's own path and the number from its name, COM70, and not the pty's
    // real path.
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), m_dev.filePath("ttyUSB29")));
    QList<SerialPortEntry> ports;
    EXPECT_TRUE(enumerate(ports));
    EXPECT_EQ(ports, QList<SerialPortEntry>({{"COM70", 70, m_dev.filePath("ttyUSB29")}}));
    ::close(slave);
    ::close(master);
}

TEST_F(SerialPortListTest, NoSerialDeviceGivesFalseAndAnEmptyList)
{
    addDevice("tty1");
    QList<SerialPortEntry> ports{{"COM9", 9, "/dev/ttyS8"}};
    // An earlier list is cleared and false is returned, both when the folder has no serial device
    // and when it does not exist.
    EXPECT_FALSE(enumerate(ports));
    EXPECT_TRUE(ports.isEmpty());

    ports = {{"COM9", 9, "/dev/ttyS8"}};
    EXPECT_FALSE(EnumSerialPorts(ports, m_dev.filePath("missing"), m_class.path()));
    EXPECT_TRUE(ports.isEmpty());
}

} // namespace
