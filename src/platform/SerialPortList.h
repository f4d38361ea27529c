#pragma once

#include <QList>
#include <QString>

namespace slate::platform {

struct SerialPortEntry {
    QString name;        // "COM41"
    int number = 0;      // 41
    QString devicePath;  // "/dev/ttyUSB0"

    friend bool operator==(const SerialPortEntry &, const SerialPortEntry &) = default;
};

// Fills ports with the machine's serial devices (ttyS*, ttyUSB*, ttyACM* in
// deviceFolder that have a COM number, see SerialPortNumbers.h), ordered by
// number (one device per number by construction). A ttyS entry whose class folder
// reports UART type 0 is a placeholder the 8250 driver registers without
// hardware and is skipped. True when at least one port was found.
bool EnumSerialPorts(QList<SerialPortEntry> &ports,
                     const QString &deviceFolder = QStringLiteral("/dev"),
                     const QString &classFolder = QStringLiteral("/sys/class/tty"));

} // namespace slate::platform
