#include "platform/SerialPortList.h"

#include "platform/SerialPortNumbers.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace slate::platform {

namespace {

// The serial core publishes the UART type of each port; 0 means no UART
// answered at that address.
bool isPlaceholderUart(const QString &classFolder, const QString &deviceName)
{
    if (!deviceName.startsWith(QLatin1String("ttyS")))
        return false;
    QFile type(classFolder + QLatin1Char('/') + deviceName + QStringLiteral("/type"));
    if (!type.open(QIODevice::ReadOnly))
        return false;
    return type.read(16).trimmed() == "0";
}

} // namespace

bool EnumSerialPorts(QList<SerialPortEntry> &ports, const QString &deviceFolder,
                     const QString &classFolder)
{
    ports.clear();
    const QDir folder(deviceFolder);
    const QStringList names = folder.entryList(
        {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
        QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    for (const QString &name : names) {
        const int number = serialPortNumber(name);
        if (number == 0 || isPlaceholderUart(classFolder, name))
            continue;
        ports.append({serialPortName(number), number, folder.absoluteFilePath(name)});
    }
    // Names map to numbers one to one, so a folder never yields one number
    // twice; ordering by number keeps the list stable across machines.
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.number < b.number; });
    return !ports.isEmpty();
}

} // namespace slate::platform
