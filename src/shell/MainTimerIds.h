#pragma once

namespace slate {

// The main window's timers, by the ids the rest of the program knows them by.
// 2 and 4 (read-back and power-up) belong to the read-back (ReadBackSequence).
struct MainTimerIds {
    enum TimerId : int {
        kTimerBackgroundLoad = 1,
        kTimerWatchdog = 3,
        // 5, 6 and 7 are the status area's own (StatusArea).
        kTimerElectrical = 5,
        kTimerLinkBlink = 6,
        kTimerStatusBlink = 7,
        kTimerTitle = 9,
        kTimerListenerRestart = 10,
        // 11, 13 and 16 are the Ethernet input queries' own (inputs/EthernetQueryTimers).
        kTimerIdleLogout = 14,
        // 15, which ended whatever busy display showed 1.5 s after the
        // Ethernet port query, ends none: the query shows none of its own.
        kTimerDevicePoll = 1669,
        // Asks a processor that fell silent, on a link still open, until it answers.
        kTimerSilentPoll = 1671,
        // Ends a busy display that waits for a processor that no longer answers.
        kTimerBusyGuard = 1670,
    };
};

} // namespace slate
