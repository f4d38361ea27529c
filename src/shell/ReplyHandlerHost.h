#pragma once

#include "shell/MainTimerIds.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace slate {

class BusyDisplay;
class CSystemInfoDlg;
class StatusArea;
struct DeviceFound;

// What the reply handler groups may ask of the main window. The window is
// the one implementation; tests give a fake.
class ReplyHandlerHost : public MainTimerIds {
public:
    virtual ~ReplyHandlerHost() = default;

    virtual void SetTimer(int timerId, int periodMs) = 0; // periodMs < 0: the timer's own period
    virtual void KillTimer(int timerId) = 0;
    // Kill the watchdog, show the link up, arm the watchdog again.
    virtual void ReArmWatchdog() = 0;
    virtual void UpdateLinkIndicator(int connected) = 0;
    virtual bool IsWorkerRunning() const = 0;
    virtual BusyDisplay &Busy() = 0;
    virtual StatusArea &Status() = 0;
    // The system status window; null while there is none.
    virtual CSystemInfoDlg *SystemInfo() { return nullptr; }
    virtual bool IsSerialLink() const = 0;
    // The operator's link is open (whether or not the processor answers).
    virtual bool IsLinkOpen() const = 0;
    // Changes (not questions) written on a serial line so far, counted up
    // as they go: a serial processor acknowledges nothing.
    virtual std::uint64_t SerialChangesSent() const = 0;
    // A command whose first parameter bytes are given, the rest 0x55.
    virtual void SendCommand(std::uint16_t id, std::initializer_list<std::uint8_t> first) = 0;

    // What the window announces to the parts that attach to it.
    virtual void RequestReadBack() = 0;
    // Changes were given up unconfirmed: the operator is told, once the
    // handler has returned, and may read the processor back while it
    // answers. `closed` runs once the box is gone. `unanswered`: they went
    // while the processor did not answer, whose return reads it back.
    virtual void TellLostChanges(std::function<void()> closed, bool unanswered = false) = 0;
    // A network link opened got no answer in the watchdog's time: the
    // operator is told, once the handler has returned, that nothing answered
    // at the processor's address.
    virtual void TellNothingAnswered() = 0;
    virtual void ReportPackageSent() = 0;
    // The link reported itself down (a socket or port closed, a connect
    // failed); `closed`: the program closed it (a Disconnect), nothing was lost.
    virtual void ReportLinkDown(bool closed) = 0;
    // The processor is gone (silent past the watchdog): every wait for it
    // ends, and the operator is told once what was cut.
    virtual void EndWaitsForLostLink() = 0;
    virtual void ReportDeviceFound(const DeviceFound &found) = 0;
    virtual void ReportNetworkConfig(const QByteArray &bytes) = 0;
};

} // namespace slate
