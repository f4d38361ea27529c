#pragma once

#include "device/protocol/CommandFrame.h"

#include <QObject>

#include <functional>

class QTimer;

namespace slate {

// The queries around the Ethernet input boards after the processor reported
// its inputs: timer 11 asks for the ports (0x0175) 100 ms after the last
// input report; once every port reported its layout (0x0173), timer 13 asks
// for the status (0x0176) a second after the cameras that are off were asked
// for; timer 16 asks both when 2 s pass after a layout without all of them.
class EthernetQueryTimers : public QObject {
public:
    enum TimerId : int { kTimerPortQuery = 11, kTimerStatusQuery = 13, kTimerLayoutWait = 16 };

    struct Hooks {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params)> send;
    };

    explicit EthernetQueryTimers(Hooks hooks, QObject *parent = nullptr);

    // The last input report arrived; ethernetPorts of them are Ethernet inputs.
    void OnInputPortsComplete(int ethernetPorts);
    // A layout reply; the panel knows portCount ports.
    void OnPortTypeReply(int portCount);
    // The port list is reported anew: the count starts again.
    void Reset();
    // The ports were set up again after the device data was cleared: when
    // the port query went out before, what the boards answered (addresses,
    // ready) went into the ports cleared, so it is asked again, as after the
    // input report.
    void OnPortsSetUpAgain(int ethernetPorts);
    void Stop();

    int PortTypeReplies() const { return m_nEthPortTypeReplies; }
    bool IsActive(int timerId) const;
    void Fire(int timerId);
    void SetPeriod(int timerId, int ms);

private:
    QTimer *Timer(int timerId) const;
    void Start(int timerId);
    void Send(std::uint16_t id, const CommandFrame::Params &params);

    Hooks m_hooks;
    QTimer *m_portQuery;
    QTimer *m_statusQuery;
    QTimer *m_layoutWait;
    int m_nEthPortTypeReplies = 0;
    // The port query went out since the last input report.
    bool m_bPortQuerySent = false;
};

} // namespace slate
