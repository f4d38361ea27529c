#pragma once

#include "platform/SerialPortList.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace slate {

class CFXSocket;

// What the COM connection needs of the device link, so the dialog's steps
// can run against a fake link or a pseudo-terminal.
struct ComLinkOps {
    // Closes the TCP link (reported down) and any serial port held, then
    // opens this one at baud; true when the link is up on it (connected,
    // link type serial, reported up).
    std::function<bool(const platform::SerialPortEntry &port, int baud)> openSerial;
    // Closes the serial port handle; the serial link is down (reported).
    std::function<void()> closeSerial;

    // The communication object's own calls.
    static ComLinkOps Default(CFXSocket &link);
};

// The machine's serial ports; EnumSerialPorts unless a test gives its own.
using SerialPortSource = std::function<QList<platform::SerialPortEntry>()>;
SerialPortSource DefaultSerialPortSource();

// The COM connection without its window: the port list, the stored port and
// time-out, and the connect and disconnect sequences.
class ComConnection {
public:
    static constexpr int kDefaultBaud = 115200;
    static constexpr int kTimeoutChars = 4;
    static inline const QString kIniName = QStringLiteral("Info.ini");

    ComConnection(ComLinkOps link, SerialPortSource ports);

    // Lists the ports and reads [COM]: the stored port is chosen, the first
    // one when it is gone; none when there is no port.
    void Load();

    const QList<platform::SerialPortEntry> &Ports() const { return m_ports; }
    int Selection() const { return m_selection; }
    void Select(int index);
    const QString &StoredTimeout() const { return m_timeout; }
    // The baud rate always starts at the default; it is never stored.
    static QString InitialBaudText() { return QString::number(kDefaultBaud); }

    enum class Outcome {
        NothingSelected,
        BadBaud,        // the rate is no whole number above 0: nothing opened or stored
        TimeoutTooLong, // more than kTimeoutChars characters: nothing opened or stored
        Opened,
        OpenFailed,
    };
    // Opens the chosen port at the typed rate and stores [COM] port and
    // timeout whether or not it opened. The rate is used for this opening only.
    Outcome Connect(const QString &baudText, const QString &timeoutText);
    // False when the last port and time-out could not be stored for the next start.
    bool SettingsSaved() const { return m_settingsSaved; }
    // The typed rate: a whole number above 0 (blanks around it allowed).
    static std::optional<int> ParseBaud(const QString &text);
    // Closes the serial port handle: the serial link is not connected any more.
    void Disconnect();

private:
    ComLinkOps m_link;
    SerialPortSource m_source;
    QList<platform::SerialPortEntry> m_ports;
    int m_selection = -1;
    bool m_settingsSaved = true;
    QString m_timeout;
};

} // namespace slate
