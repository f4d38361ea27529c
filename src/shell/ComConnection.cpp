/*
 * Runs the COM connection's steps against replaceable callables. Default ties opening and closing
 * to a CFXSocket, and DefaultSerialPortSource lists the machine's ports. Load fills the port list
 * and picks the selection from the stored port number, so it must run before Select or Connect act
 * on real ports. Connect checks the selection, the rate and the timeout length, opens the port,
 * then writes the port and timeout.
 */
#include "shell/ComConnection.h"

#include "device/link/CFXSocket.h"
#include "device/files/SettingsFile.h"

namespace slate {

ComLinkOps ComLinkOps::Default(CFXSocket &link)
{
    ComLinkOps ops;
    ops.openSerial = [&link](const platform::SerialPortEntry &port, int baud) {
        // The device the list found; a port known only by number is looked up.
        return port.devicePath.isEmpty() ? link.OpenSerial(port.number, baud)
                                         : link.OpenSerialDevice(port.devicePath, baud);
    };
    ops.closeSerial = [&link] { link.CloseSerial(); };
    return ops;
}

SerialPortSource DefaultSerialPortSource()
{
    return [] {
        QList<platform::SerialPortEntry> ports;
        platform::EnumSerialPorts(ports);
        return ports;
    };
}

ComConnection::ComConnection(ComLinkOps link, SerialPortSource ports)
    : m_link(std::move(link)), m_source(std::move(ports))
{
}

void ComConnection::Load()
{
    // Without a source the list is empty, so the selection stays -1.
    m_ports = m_source ? m_source() : QList<platform::SerialPortEntry>{};
    const int stored = ReadComSettings(kIniName, m_timeout);
    m_selection = -1;
    if (m_ports.isEmpty())
        return;
    m_selection = 0;
    // For example, with ports numbered 1, 3 and 4 and 3 stored, the selection becomes 1; with 7
    // stored, it stays 0.
    for (int i = 0; i < m_ports.size(); ++i) {
        if (m_ports[i].number == stored) {
            m_selection = i;
            break;
        }
    }
}

void ComConnection::Select(int index)
{
    // An index outside the list, such as -2 or the list's size, clears the selection, so Connect
    // answers NothingSelected.
    m_selection = index >= 0 && index < m_ports.size() ? index : -1;
}

ComConnection::Outcome ComConnection::Connect(const QString &baudText, const QString &timeoutText)
{
    if (m_selection < 0 || m_selection >= m_ports.size())
        return Outcome::NothingSelected;
    const std::optional<int> baud = ParseBaud(baudText);
    if (!baud)
        return Outcome::BadBaud;
    // Checked after the rate, so a bad rate is reported first; "12345" has 5 characters and fails
    // here.
    if (timeoutText.size() > kTimeoutChars)
        return Outcome::TimeoutTooLong;
    const platform::SerialPortEntry port = m_ports[m_selection];
    // Without an openSerial callable the opening counts as failed, but the settings are still
    // written.
    const bool opened = m_link.openSerial && m_link.openSerial(port, *baud);
    m_settingsSaved = WriteComSettings(kIniName, port.number, timeoutText);
    return opened ? Outcome::Opened : Outcome::OpenFailed;
}

std::optional<int> ComConnection::ParseBaud(const QString &text)
{
    const QString digits = text.trimmed();
    // Nine digits at most keep the value under 10^9, so 999999999 still fits in an int without
    // overflow.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // Only all-zero input such as "000" reaches this with 0.
    if (value <= 0)
        return std::nullopt;
    return value;
}

void ComConnection::Disconnect()
{
    if (m_link.closeSerial)
        m_link.closeSerial();
}

} // namespace slate
