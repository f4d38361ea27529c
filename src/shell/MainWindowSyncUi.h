#pragma once

#include "shell/sync/SyncUi.h"

#include <functional>

class QWidget;

namespace slate {

class BusyDisplay;
class COPInfoDlg;
class MainMenu;
class ReplyHandlerHost;

// The main window's parts the state sync's questions and displays go to.
// The windows are made after the sync: each getter gives null until then.
struct SyncUiParts {
    QWidget *window = nullptr;       // owner of the message boxes
    ReplyHandlerHost *host = nullptr; // link lamp, watchdog, status window
    std::function<bool()> ensureLogin;
    std::function<bool()> isLinkUp;
    std::function<bool()> isPoweredUp;
    std::function<BusyDisplay *()> busy;
    std::function<COPInfoDlg *()> workArea;
    std::function<MainMenu *()> menu;
};

// The sync's SyncUi as the main window answers it.
SyncUi MainWindowSyncUi(SyncUiParts parts);

} // namespace slate
