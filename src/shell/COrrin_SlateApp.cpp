#include "shell/COrrin_SlateApp.h"

#include "controls/ApplicationFont.h"
#include "controls/ApplicationStyle.h"
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/DefaultFiles.h"
#include "shell/MessageBoxes.h"
#include "shell/StartupWarmUp.h"
#include "platform/FileAccount.h"
#include "platform/FileReplacement.h"
#include "platform/ProgramFolder.h"
#include "platform/TerminationSignal.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QThreadPool>

#include <utility>

namespace slate {

namespace {

// Which folder is not written and, where it is another account's, whose.
QString ReadOnlyFolderText(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QString owner = platform::OwnerOfPath(folder);
    if (owner.isEmpty())
        return LoadLangString(u"IDS_FOLDER_READONLY").arg(shown);
    return LoadLangString(u"IDS_FOLDER_READONLY_OWNER").arg(shown, owner);
}

} // namespace

void COrrin_SlateApp::PrepareServices(const QLocale &system, const std::function<void()> &beforeMessage)
{
    // What killed writes of the settings and of the camera list (CEthInputDlg) left.
    for (const char *file : {"Info.ini", "Defaults.ini", "UserIpList.xlsx"})
        platform::RemoveLeftTemporaries(GetExePath() + QLatin1String(file));
    const DefaultFilesResult defaults = InstallDefaultFiles(GetExePath());
    const QString infoIni = GetExePath() + QStringLiteral("Info.ini");
    const DamagedSettings damaged = SetAsideDamagedSettings(infoIni, QDateTime::currentDateTime());
    SetInfoIniPath(infoIni);
    InitLanguage(GetSystemLanguageName(system));

    // Said once here, in the operator's language, rather than at each failed write.
    const QString caption = LoadLangString(u"IDS_TIPS");
    const bool readOnly = damaged.outcome == DamagedSettings::None
                          && (!defaults.failed.isEmpty() || !platform::isProgramFolderWritable());
    if ((damaged.outcome != DamagedSettings::None || readOnly) && beforeMessage)
        beforeMessage();
    if (damaged.outcome == DamagedSettings::KeptAside)
        ShowMessage(nullptr, LoadLangString(u"IDS_SETTINGS_KEPT_ASIDE").arg(QDir::toNativeSeparators(damaged.keptAs)),
                    caption, QMessageBox::Ok, QMessageBox::Warning);
    else if (damaged.outcome == DamagedSettings::LinesLeftOut)
        ShowMessage(nullptr,
                    LoadLangString(u"IDS_SETTINGS_LINES_LEFT_OUT")
                        .arg(kMaxSettingsLineChars)
                        .arg(QDir::toNativeSeparators(damaged.keptAs)),
                    caption, QMessageBox::Ok, QMessageBox::Warning);
    else if (damaged.outcome == DamagedSettings::Unreadable)
        ShowMessage(nullptr, LoadLangString(u"IDS_SETTINGS_UNREADABLE").arg(QDir::toNativeSeparators(infoIni)),
                    caption, QMessageBox::Ok, QMessageBox::Warning);
    else if (readOnly)
        ShowMessage(nullptr, ReadOnlyFolderText(GetExePath()), caption, QMessageBox::Ok, QMessageBox::Warning);
}

LinkSettings COrrin_SlateApp::ReadLinkSettings()
{
    // A run on a test network never has to broadcast into a real one.
    LinkSettings link;
    const QString broadcast = Settings().Read(u"NetWork", u"Broadcast", link.broadcastAddress, 15);
    if (IsValidIPText(broadcast))
        link.broadcastAddress = broadcast;
    return link;
}

int COrrin_SlateApp::InitInstance(const WindowMaker &makeWindow, const ShownHook &shown,
                                  std::shared_future<void> fontConfiguration,
                                  std::unique_ptr<ApplicationFaceAhead> faceAhead)
{
    // The session's end (SIGTERM) takes the orderly way out of Exit, without
    // its question; one that comes before the window exists ends it once made,
    // and closes a start-up notice open meanwhile (nobody is there to read it).
    COrrin_SlateDlg *running = nullptr;
    bool endRequested = false;
    const platform::TerminationSignal termination([&running, &endRequested] {
        endRequested = true;
        if (running)
            running->EndWithoutAsking();
        else if (auto *notice = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            notice->reject();
    });
    QApplication::setStyle(new ApplicationStyle);
    // Qt's painting hands a large fill or copy (the first paint's backgrounds,
    // the scroll bars) to its thread pool. Those threads sleep until the next
    // such paint for as long as the program runs: left to expire (30 s) they
    // ended in the middle of an idle stretch and the next paint made them again.
    QThreadPool *paintThreads = QThreadPool::globalInstance();
    const int paintThreadExpiry = paintThreads->expiryTimeout();
    paintThreads->setExpiryTimeout(-1);
    // Prepares the first paint's fonts and picture meanwhile.
    const StartupWarmUp warmUp(std::move(fontConfiguration), std::move(faceAhead));
    bool fontSet = false;
    const auto setFont = [&] {
        if (!std::exchange(fontSet, true))
            SetApplicationFontFallback(warmUp.ApplicationFace());
    };
    PrepareServices(QLocale::system(), setFont);
    // The program ends with the window's orderly close (below), not with its
    // last window: windows that go on the way out must post no quit of their own.
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Made before the window and ended after it (its destructor's coded
    // stop order), whatever way the window went.
    AppServices services(ReadLinkSettings());
    setFont();
    int exitCode = 0;
    {
        bool closed = false;
        const std::unique_ptr<COrrin_SlateDlg> window = makeWindow(services);
        // The program ends with the window's orderly close, whatever other
        // windows are still open.
        QObject::connect(window.get(), &COrrin_SlateDlg::closed, qApp, [&closed] {
            closed = true;
            QCoreApplication::exit(0);
        });
        running = window.get();
        if (endRequested)
            window->EndWithoutAsking();
        if (!closed) {
            window->show();
            if (shown)
                shown(*window, services);
            exitCode = closed ? 0 : qApp->exec();
        }
        running = nullptr;
    }
    services.Stop();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    paintThreads->setExpiryTimeout(paintThreadExpiry);
    return exitCode;
}

} // namespace slate
