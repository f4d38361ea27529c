/*
 * Maps Linux serial device names to fixed COM numbers and back through one table of device
 * families, each a name prefix, a first number and a count. serialPortNumber strips any folder,
 * finds the family whose prefix the name starts with and adds the parsed index to its first
 * number; serialDeviceName walks the same table the other way, and serialDevicePath builds on it.
 */
#include "platform/SerialPortNumbers.h"

#include <array>

namespace slate::platform {

namespace {

struct DeviceFamily {
    QLatin1StringView prefix;
    int firstNumber;
    int count;
};

// The ranges 1..40, 41..70 and 71..99 must not overlap, or a number would map to more than one
// name.
constexpr std::array kFamilies{
    DeviceFamily{QLatin1StringView("ttyS"), 1, 40},
    DeviceFamily{QLatin1StringView("ttyUSB"), 41, 30},
    DeviceFamily{QLatin1StringView("ttyACM"), 71, 29},
};

// Decimal index as the kernel writes it: digits only, no leading zero.
int parseIndex(QStringView digits)
{
    // Over three digits is refused before the loop, which also keeps value far from overflowing.
    if (digits.isEmpty() || digits.size() > 3)
        return -1;
    if (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        return -1;
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

int serialPortNumber(const QString &deviceName)
{
    QStringView name(deviceName);
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    for (const DeviceFamily &family : kFamilies) {
        if (!name.startsWith(family.prefix))
            continue;
        // Example: "/dev/ttyUSB3" becomes "ttyUSB3", index 3, number 41 + 3 = 44; "ttyUSB30"
        // (index 30 not below 30) and "ttyUSB03" give 0.
        const int index = parseIndex(name.mid(family.prefix.size()));
        if (index >= 0 && index < family.count)
            return family.firstNumber + index;
        // No prefix starts another, so a matching prefix with a bad index ends the search.
        return 0;
    }
    return 0;
}

QString serialDeviceName(int portNumber)
{
    for (const DeviceFamily &family : kFamilies) {
        const int index = portNumber - family.firstNumber;
        if (index >= 0 && index < family.count)
            return family.prefix + QString::number(index);
    }
    return {};
}

QString serialDevicePath(int portNumber, const QString &deviceFolder)
{
    const QString name = serialDeviceName(portNumber);
    if (name.isEmpty())
        return {};
    if (deviceFolder.endsWith(QLatin1Char('/')))
        return deviceFolder + name;
    return deviceFolder + QLatin1Char('/') + name;
}

QString serialPortName(int portNumber)
{
    return QStringLiteral("COM%1").arg(portNumber);
}

} // namespace slate::platform
