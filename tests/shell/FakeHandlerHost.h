#pragma once

#include "device/link/LinkRecords.h"
#include "shell/BusyDisplay.h"
#include "shell/CProgressDlg.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/StatusArea.h"

#include <QWidget>

#include <map>
#include <vector>

namespace slate::testing_support {

// The main window as a reply handler group sees it, without the window:
// a real status area and busy display on a plain widget, and a record of
// everything else that was asked.
struct FakeHandlerHost : ReplyHandlerHost {
    QWidget window;
    StatusArea status{&window};
    BusyDisplay busy{&window, [this](bool on) { guarded.push_back(on); }};
    CProgressDlg *progress() { return busy.Progress(); }

    std::map<int, bool> timers; // id -> running
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> sent;
    std::vector<bool> guarded;
    int linkIndicator = -1;
    int watchdogRearms = 0;
    int readBacks = 0;
    int lostChangesTold = 0;
    int nothingAnsweredTold = 0;
    std::function<void()> closeLostChangesBox; // the operator's answer to the last box
    std::function<void(int connected)> lampChanged; // what the window does with the lamp
    int packagesSent = 0;
    int linkDownReports = 0;
    int closedReports = 0; // of them, the program's own closes
    int waitsEnded = 0;
    std::vector<DeviceFound> found;
    std::vector<QByteArray> networkConfigs;
    bool serial = false;
    bool linkOpen = true;
    std::uint64_t serialChanges = 0;
    bool lostChangesUnanswered = false; // how the last box told them
    bool workerRunning = true;

    void SetTimer(int id, int) override { timers[id] = true; }
    void KillTimer(int id) override { timers[id] = false; }
    void ReArmWatchdog() override
    {
        ++watchdogRearms;
        linkIndicator = 1;
    }
    void UpdateLinkIndicator(int connected) override
    {
        linkIndicator = connected;
        if (lampChanged)
            lampChanged(connected);
    }
    bool IsWorkerRunning() const override { return workerRunning; }
    BusyDisplay &Busy() override { return busy; }
    StatusArea &Status() override { return status; }
    bool IsSerialLink() const override { return serial; }
    bool IsLinkOpen() const override { return linkOpen; }
    std::uint64_t SerialChangesSent() const override { return serialChanges; }
    void SendCommand(std::uint16_t id, std::initializer_list<std::uint8_t> first) override
    {
        sent.emplace_back(id, std::vector<std::uint8_t>(first));
    }
    void RequestReadBack() override { ++readBacks; }
    void TellLostChanges(std::function<void()> closed, bool unanswered) override
    {
        ++lostChangesTold;
        lostChangesUnanswered = unanswered;
        closeLostChangesBox = std::move(closed);
    }
    void TellNothingAnswered() override { ++nothingAnsweredTold; }
    void ReportPackageSent() override { ++packagesSent; }
    void ReportLinkDown(bool closed) override
    {
        ++linkDownReports;
        closedReports += closed ? 1 : 0;
    }
    void EndWaitsForLostLink() override { ++waitsEnded; }
    void ReportDeviceFound(const DeviceFound &f) override { found.push_back(f); }
    void ReportNetworkConfig(const QByteArray &bytes) override { networkConfigs.push_back(bytes); }
};

} // namespace slate::testing_support
