/*
 * Builds the SyncUi bundle of callbacks through which the sync code reaches the main window:
 * questions, messages, the busy display, the watchdog, the output-settings download and menu
 * changes. Parts that may not exist yet (the busy display, the work area and the menu) come as
 * getters called at each use. A callback made at start-up thus finds them once they are built and
 * does nothing while a getter returns null.
 */
#include "shell/MainWindowSyncUi.h"

#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "shell/BusyDisplay.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/menu/MainMenu.h"
#include "shell/status/CSystemInfoDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

namespace slate {

SyncUi MainWindowSyncUi(SyncUiParts parts)
{
    SyncUi ui;
    QWidget *window = parts.window;
    ReplyHandlerHost *host = parts.host;
    ui.ensureLogin = std::move(parts.ensureLogin);
    ui.isLinkUp = std::move(parts.isLinkUp);
    ui.isPoweredUp = std::move(parts.isPoweredUp);
    ui.confirm = [window](const QString &text, const QString &caption) {
        return ShowMessage(window, text, caption, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ui.askYesOrNo = [window](const QString &text, const QString &caption) {
        return ShowMessage(window, text, caption, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, false,
                           QMessageBox::No)
               == QMessageBox::Yes;
    };
    ui.message = [window](const QString &text, const QString &caption) { ShowMessage(window, text, caption); };
    // With no busy display the request is dropped, and stop is never kept or called.
    ui.showProgress = [busy = parts.busy](BusyWait wait, const QString &text, bool onlyIfHidden,
                                          std::function<void()> stop) {
        BusyDisplay *display = busy();
        if (!display)
            return;
        if (onlyIfHidden)
            display->Join(wait, text, std::move(stop));
        else
            display->Show(wait, text, std::move(stop));
    };
    // The getter is called twice: the result is true only when a display exists and holds this
    // wait.
    ui.progressShown = [busy = parts.busy](BusyWait wait) { return busy() && busy()->Holds(wait); };
    ui.endBusy = [busy = parts.busy](BusyWait wait) {
        if (BusyDisplay *display = busy())
            display->End(wait);
    };
    ui.rearmWatchdog = [host] { host->ReArmWatchdog(); };
    // Nothing happens while the work area is not built.
    ui.startOutputSettingsJob = [workArea = parts.workArea] {
        // The layers go, then the canvas sends its download (its one executor).
        if (COPInfoDlg *host = workArea()) {
            host->PaintDlg()->DeleteAllLayers();
            host->PaintDlg()->DownloadOutputSettings();
        }
    };
    ui.log = [](const QString &text) { LogCommandText(text); };
    // Queued, so the question opens after the current handler returns; answered always gets
    // exactly one choice.
    ui.askAfterCutDownload = [window](ReadAsker why, std::function<void(CutDownloadChoice)> answered) {
        QMetaObject::invokeMethod(
            window,
            [window, why, answered = std::move(answered)] {
                // Escape or the window's close decide nothing: the layout stays.
                const QMessageBox::StandardButton answer =
                    ShowMessage(window, MainWindowTexts::CutDownloadQuestion(why), MainWindowTexts::Tips(),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                // Yes downloads again, No reads the processor, and any other button, Cancel
                // included, defers to Later.
                answered(answer == QMessageBox::Yes  ? CutDownloadChoice::DownloadAgain
                         : answer == QMessageBox::No ? CutDownloadChoice::ReadProcessor
                                                     : CutDownloadChoice::Later);
            },
            Qt::QueuedConnection);
    };
    // Skipped while the status window does not exist.
    ui.clearVersionTexts = [host] {
        if (CSystemInfoDlg *status = host->SystemInfo())
            status->ClearVersionTexts();
    };
    // Both the menu item and the work area are told that matrix input is gone; each is skipped on
    // its own if absent.
    ui.disableMatrixSetting = [menu = parts.menu, workArea = parts.workArea] {
        if (MainMenu *bar = menu())
            bar->EnableMatrixSetting(false);
        if (COPInfoDlg *host = workArea())
            emit host->matrixInputAvailable(false);
    };
    return ui;
}

} // namespace slate
