/*
 * Runs the Ethernet query sequence on three single-shot QTimers whose timeouts all go through
 * Fire, which sends frames through the send hook. OnInputPortsComplete arms the port query. Each
 * OnPortTypeReply counts one layout reply and restarts the 2 s wait. When the count equals the
 * port count, it stops the wait, arms the status query and at once asks for the cameras that are
 * off. Reset must clear the count when the ports are reported anew, since the count only grows and
 * an exact match is needed.
 */
#include "inputs/EthernetQueryTimers.h"

#include "device/protocol/CommandIds.h"
#include "inputs/EthBoardCommands.h"

#include <QTimer>

namespace slate {

EthernetQueryTimers::EthernetQueryTimers(Hooks hooks, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_portQuery(new QTimer(this)), m_statusQuery(new QTimer(this)),
      m_layoutWait(new QTimer(this))
{
    const std::pair<QTimer *, int> timers[] = {
        {m_portQuery, kTimerPortQuery}, {m_statusQuery, kTimerStatusQuery}, {m_layoutWait, kTimerLayoutWait}};
    for (auto [timer, id] : timers) {
        // QTimer::start on a running timer restarts it. So input reports 50 ms apart push the port
        // query back, and it goes out 100 ms after the last one.
        timer->setSingleShot(true);
        // Fire learns from the captured id which of the three timers elapsed.
        connect(timer, &QTimer::timeout, this, [this, id = id] { Fire(id); });
    }
    m_portQuery->setInterval(100);
    m_statusQuery->setInterval(1000);
    m_layoutWait->setInterval(2000);
}

QTimer *EthernetQueryTimers::Timer(int timerId) const
{
    switch (timerId) {
    case kTimerPortQuery: return m_portQuery;
    case kTimerStatusQuery: return m_statusQuery;
    case kTimerLayoutWait: return m_layoutWait;
    // For an unknown id, SetPeriod, IsActive and Start do nothing.
    default: return nullptr;
    }
}

void EthernetQueryTimers::SetPeriod(int timerId, int ms)
{
    if (QTimer *timer = Timer(timerId))
        timer->setInterval(ms);
}

bool EthernetQueryTimers::IsActive(int timerId) const
{
    const QTimer *timer = Timer(timerId);
    return timer && timer->isActive();
}

void EthernetQueryTimers::Start(int timerId)
{
    if (QTimer *timer = Timer(timerId))
        timer->start();
}

void EthernetQueryTimers::Send(std::uint16_t id, const CommandFrame::Params &params)
{
    if (m_hooks.send)
        m_hooks.send(id, params);
}

void EthernetQueryTimers::OnInputPortsComplete(int ethernetPorts)
{
    // Cleared so that OnPortsSetUpAgain repeats the query only once it has gone out after this
    // report.
    m_bPortQuerySent = false;
    if (ethernetPorts > 0)
        Start(kTimerPortQuery);
}

void EthernetQueryTimers::OnPortTypeReply(int portCount)
{
    ++m_nEthPortTypeReplies;
    // Restarted on each reply: if 2 s pass after the latest reply without all of them, Fire sends
    // both asks. With 3 ports, replies 1 and 2 restart the wait, and reply 3 stops it again.
    Start(kTimerLayoutWait);
    if (m_nEthPortTypeReplies == portCount) {
        m_layoutWait->stop();
        Start(kTimerStatusQuery);
        Send(CMD_ETH_DEVICE_REMOVE, EthAskAllPorts());
    }
}

void EthernetQueryTimers::Reset() { m_nEthPortTypeReplies = 0; }

void EthernetQueryTimers::OnPortsSetUpAgain(int ethernetPorts)
{
    // Not sent yet: it goes out as it is and finds the new ports.
    if (m_bPortQuerySent)
        OnInputPortsComplete(ethernetPorts);
}

void EthernetQueryTimers::Stop()
{
    m_portQuery->stop();
    m_statusQuery->stop();
    m_layoutWait->stop();
}

void EthernetQueryTimers::Fire(int timerId)
{
    // Fire is public and can be called while its timer is still pending; stopping the timer keeps
    // the same query from going out a second time.
    if (QTimer *timer = Timer(timerId))
        timer->stop();
    switch (timerId) {
    case kTimerPortQuery:
        Send(CMD_ETH_PORT_QUERY, EthPortQuery());
        m_bPortQuerySent = true;
        break;
    case kTimerStatusQuery:
        Send(CMD_ETH_PORT_STATUS, EthStatusQuery());
        break;
    case kTimerLayoutWait:
        Send(CMD_ETH_DEVICE_REMOVE, EthAskAllPorts());
        Send(CMD_ETH_PORT_STATUS, EthStatusQuery());
        break;
    default:
        break;
    }
}

} // namespace slate
