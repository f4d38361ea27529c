#pragma once

#include "shell/sync/ShownLayout.h"
#include "workarea/BusyWait.h"

#include <QString>

#include <functional>

namespace slate {

// The operator's answer after a cut download, once the link is back.
enum class CutDownloadChoice { DownloadAgain, ReadProcessor, Later };

// What the state-sync sequences ask of the main window. Each may be left
// empty (tests, a window that does not show that part).
struct SyncUi {
    std::function<bool()> ensureLogin;
    std::function<bool()> isLinkUp;  // the main window's link flag, no message
    std::function<bool()> isPoweredUp;
    std::function<bool(const QString &text, const QString &caption)> confirm; // OK pressed
    // A question answered Yes or No, No (leave the processor as it is) the
    // default: true for Yes.
    std::function<bool(const QString &text, const QString &caption)> askYesOrNo;
    std::function<void(const QString &text, const QString &caption)> message;
    // The busy display shown for `wait` with its text, the rest of the
    // program taking no input. With onlyIfHidden a window shown for another
    // wait is left as it is. `stop`, when given, is offered to the operator
    // on the window.
    std::function<void(BusyWait wait, const QString &text, bool onlyIfHidden, std::function<void()> stop)>
        showProgress;
    // The busy display is held by `wait`.
    std::function<bool(BusyWait wait)> progressShown;
    // The display of `wait` ends; another wait's stays.
    std::function<void(BusyWait wait)> endBusy;
    std::function<void()> rearmWatchdog;
    std::function<void()> clearVersionTexts;
    std::function<void()> disableMatrixSetting;
    std::function<void()> startOutputSettingsJob;
    std::function<void(const QString &text)> log;
    // Asks, after the reply handler that brought the choice has returned,
    // whether to download the project again or read the processor's state;
    // `why` says what brought it (the link's return, the processor's
    // request, the operator's Yes after lost changes).
    std::function<void(ReadAsker why, std::function<void(CutDownloadChoice)> answered)> askAfterCutDownload;
};

} // namespace slate
