#pragma once

#include "device/link/CSerialPort.h"

#include <atomic>

namespace slate {

class CFXSocket;

// The communication object's listener on its serial port: received bytes go
// to the command log and the serial parser, a lost port takes the link down.
class FXSerialPort final : public SerialPort_Event {
public:
    // Null until the serial link is first opened; nothing is passed on before.
    void SetOwner(CFXSocket *owner) { m_pOwner.store(owner); }
    CFXSocket *Owner() const { return m_pOwner.load(); }

    void OnReceive(const std::uint8_t *data, int length) override;
    void OnPortLost(CSerialPort *port) override;

private:
    std::atomic<CFXSocket *> m_pOwner{nullptr};
};

} // namespace slate
