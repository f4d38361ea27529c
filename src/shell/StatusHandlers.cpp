/*
 * Turns the processor's state and health replies into the window's state. Device state drives the
 * busy display and asks for a read-back after a link-up. Electrical status and temperature set the
 * status area's lamps. Temperature, supply and version readings go to the system-info dialog when
 * the host has one. Electrical reports (status, voltage, current) restart the area's quiet timer,
 * and every handler except device information and job end re-arms the host's watchdog.
 */
#include "shell/StatusHandlers.h"

#include "device/protocol/RawReplies.h"
#include "shell/BusyDisplay.h"
#include "shell/MessageBoxes.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/StatusArea.h"
#include "shell/status/CSystemInfoDlg.h"

namespace slate {

StatusHandlers::StatusHandlers(ReplyHandlerHost &host) : m_host(host) {}

void StatusHandlers::OnReplyDeviceState(const DeviceStateReply &reply)
{
    m_bPoweredUp = reply.poweredUp;
    if (CSystemInfoDlg *info = m_host.SystemInfo())
        info->ClearFanErrors();
    BusyDisplay &busy = m_host.Busy();
    // Only bit 0 counts as loading: a value of 3 is loading, and a value of 2 is not.
    const bool loading = (reply.backgroundLoading & 1) != 0;
    // Only a processor that says it is still at work keeps a display that
    // waits for it: one that answers the poll but never the awaited reply
    // must not hold the window for ever.
    const bool atWork = loading || (!m_host.IsSerialLink() && reply.deviceState == 1);
    if (atWork)
        busy.ProcessorAnswered();

    // The loading wait opens on the rising edge and closes only when the whole byte is 0. A value
    // of 2 therefore neither opens nor closes it, so the flag keeps its last state.
    if (loading && !m_bDeviceLoadingBackground) {
        m_bDeviceLoadingBackground = 1;
        busy.Show(BusyWait::BackgroundLoading, ByLanguage("Loading Background...", "加载背景...", "Загрузка фона..."));
    } else if (reply.backgroundLoading == 0 && m_bDeviceLoadingBackground) {
        m_bDeviceLoadingBackground = 0;
        busy.End(BusyWait::BackgroundLoading);
    }

    // On a serial link the reported state is ignored, so m_nDeviceState keeps whatever OnLinkUp or
    // earlier replies left.
    if (!m_host.IsSerialLink()) {
        const int s = reply.deviceState;
        switch (s) {
        case 0:
            // A state of 0 or 5 asks for a read-back only on the first report after a link-up.
            // Later reports of the same state see the stored state, not kStateLinkJustUp.
            if (m_nDeviceState == kStateLinkJustUp)
                m_host.RequestReadBack();
            // Only a step from 1 straight to 0 ends the machine-busy wait that state 1 opened.
            if (m_nDeviceState == 1)
                busy.End(BusyWait::MachineBusy);
            break;
        case 1:
            busy.Show(BusyWait::MachineBusy, ByLanguage("Machine Is Busying", "机器处于繁忙状态", "Устройство занято"));
            break;
        case 5:
            if (m_nDeviceState == kStateLinkJustUp)
                m_host.RequestReadBack();
            break;
        default:
            break;
        }
        // Stored after the switch, so each case compares against the previous report's state.
        m_nDeviceState = s;
    }
    m_host.ReArmWatchdog();
}

void StatusHandlers::OnReplyDeviceInfo(const ReplyRecord &record)
{
    // Only a 20-byte raw record is taken. Any other kind of record leaves the stored info and the
    // received flag as they were.
    if (auto *raw = std::get_if<RawReply20>(&record)) {
        m_deviceInfo = raw->bytes;
        m_bDeviceInfoReceived = true;
    }
}

void StatusHandlers::OnElectricalReport()
{
    m_host.Status().RestartElectricalTimer();
}

void StatusHandlers::OnReplyDeviceStatus(const DeviceStatusReply &reply)
{
    OnElectricalReport();
    // 255 in either error field marks a fault. Only a faulty reply is kept as the last status and
    // passed to the dialog, but the lamp is set either way.
    const bool fault = reply.outputError == 255 || reply.inputError == 255;
    if (fault) {
        m_lastStatus = reply;
        if (CSystemInfoDlg *info = m_host.SystemInfo())
            info->OnStatusReply(reply);
    }
    // A report without a fault turns the lamp green at once, without waiting for the quiet time.
    m_host.Status().SetElectricalOk(!fault);
    m_host.ReArmWatchdog();
}

void StatusHandlers::OnReplyTemperature(const TemperatureReply &reply)
{
    m_lastTemperature = reply;
    if (CSystemInfoDlg *info = m_host.SystemInfo())
        info->OnTemperature(reply);
    // Only bit 0 is the alarm, so alarmBits 2 still leaves the temperature lamp green.
    m_host.Status().SetTemperatureOk((reply.alarmBits & 1) == 0);
    m_host.ReArmWatchdog();
}

void StatusHandlers::OnReplyVoltage(const SupplyReply &reply)
{
    OnElectricalReport();
    if (CSystemInfoDlg *info = m_host.SystemInfo())
        info->OnVoltageReply(reply);
    m_host.ReArmWatchdog();
}

void StatusHandlers::OnReplyCurrent(const SupplyReply &reply)
{
    OnElectricalReport();
    if (CSystemInfoDlg *info = m_host.SystemInfo())
        info->OnCurrentReply(reply);
    m_host.ReArmWatchdog();
}

void StatusHandlers::OnReplyBoardVersions(const BoardVersionsReply &reply)
{
    if (CSystemInfoDlg *info = m_host.SystemInfo())
        info->OnVersionReply(reply);
    m_host.ReArmWatchdog();
}

void StatusHandlers::OnReplyJobDone()
{
    // The waits for a job of the processor end, not a read's or a file's.
    m_host.Busy().EndJobs();
}

} // namespace slate
