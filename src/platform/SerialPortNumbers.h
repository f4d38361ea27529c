#pragma once

#include <QString>

namespace slate::platform {

// The settings file stores COM-style port numbers (1..99). Each Linux serial
// device family owns a fixed range of them, so a device keeps its number no
// matter which other devices are present:
//   ttyS<k>   -> COM<k+1>   k 0..39   (COM1..COM40, ttyS0 is the classic COM1)
//   ttyUSB<k> -> COM<41+k>  k 0..29   (COM41..COM70)
//   ttyACM<k> -> COM<71+k>  k 0..28   (COM71..COM99)
// Names outside these ranges, or with leading zeros, have no number.

inline constexpr int kFirstSerialPortNumber = 1;
inline constexpr int kLastSerialPortNumber = 99;

// COM number of a device name ("ttyUSB0" or "/dev/ttyUSB0"); 0 when it has none.
int serialPortNumber(const QString &deviceName);

// Device name ("ttyUSB0") of a COM number; empty when the number maps to none.
QString serialDeviceName(int portNumber);

// Full device path of a COM number in deviceFolder; empty when it maps to none.
QString serialDevicePath(int portNumber, const QString &deviceFolder = QStringLiteral("/dev"));

// "COM%d", the name the settings and the port list show.
QString serialPortName(int portNumber);

} // namespace slate::platform
