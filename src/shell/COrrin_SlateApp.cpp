#include "shell/COrrin_SlateApp.h"

#include "controls/ApplicationFont.h"
#include "controls/ApplicationStyle.h"
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/DefaultFiles.h"
#include "shell/MessageBoxes.h"
#include "shell/StartupWarmUp.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>

#include <utility>

namespace slate {

void COrrin_SlateApp::PrepareServices(const QLocale &system, const std::function<void()> &beforeMessage)
{
    TextFile::RemoveStaleSaves(GetExePath(), {QStringLiteral("Info.ini"), QStringLiteral("Defaults.ini")});
    // The camera list's (CEthInputDlg), written beside it under another name first.
    platform::RemoveStaleWorkbookTemporaries(GetExePath() + QStringLiteral("UserIpList.xlsx"));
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
    else if (damaged.outcome == DamagedSettings::Unreadable)
        ShowMessage(nullptr, LoadLangString(u"IDS_SETTINGS_UNREADABLE").arg(QDir::toNativeSeparators(infoIni)),
                    caption, QMessageBox::Ok, QMessageBox::Warning);
    else if (readOnly)
        ShowMessage(nullptr, LoadLangString(u"IDS_FOLDER_READONLY").arg(QDir::toNativeSeparators(GetExePath())),
                    caption, QMessageBox::Ok, QMessageBox::Warning);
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
                                  std::shared_future<void> fontConfiguration)
{
    QApplication::setStyle(new ApplicationStyle);
    // Prepares the first paint's fonts and picture meanwhile.
    const StartupWarmUp warmUp(std::move(fontConfiguration));
    bool fontSet = false;
    const auto setFont = [&] {
        if (!std::exchange(fontSet, true))
            SetApplicationFontFallback(warmUp.ApplicationFace());
    };
    PrepareServices(QLocale::system(), setFont);
    // Made before the window and ended after it (its destructor's coded
    // stop order), whatever way the window went.
    AppServices services(ReadLinkSettings());
    setFont();
    int exitCode = 0;
    {
        const std::unique_ptr<COrrin_SlateDlg> window = makeWindow(services);
        window->show();
        if (shown)
            shown(*window, services);
        // The window ends the program only through its orderly close.
        QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
        exitCode = qApp->exec();
    }
    services.Stop();
    return exitCode;
}

} // namespace slate
