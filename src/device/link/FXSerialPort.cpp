/*
 * Passes the serial port's received bytes and port loss on to the owning communication object.
 * Until SetOwner gives it an owner, both events are dropped.
 */
#include "device/link/FXSerialPort.h"

#include "device/link/CFXSocket.h"

namespace slate {

void FXSerialPort::OnReceive(const std::uint8_t *data, int length)
{
    if (CFXSocket *owner = Owner(); owner && data && length > 0)
        owner->OnSerialBytes(std::span<const std::uint8_t>(data, std::size_t(length)));
}

void FXSerialPort::OnPortLost(CSerialPort *port)
{
    if (CFXSocket *owner = Owner())
        owner->OnSerialPortLost(port);
}

} // namespace slate
