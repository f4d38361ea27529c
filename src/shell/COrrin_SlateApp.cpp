#include "shell/COrrin_SlateApp.h"

#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/DefaultFiles.h"

#include <QApplication>

namespace slate {

void COrrin_SlateApp::PrepareServices(const QLocale &system)
{
    TextFile::RemoveStaleSaves(GetExePath(), {QStringLiteral("Info.ini"), QStringLiteral("Defaults.ini")});
    InstallDefaultFiles(GetExePath());
    SetInfoIniPath(GetExePath() + QStringLiteral("Info.ini"));
    InitLanguage(GetSystemLanguageName(system));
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

int COrrin_SlateApp::InitInstance()
{
    PrepareServices();
    CFXSocket::ConfigureInstance(ReadLinkSettings());
    COrrin_SlateDlg window;
    window.Init();
    window.show();
    // The window ends the program only through its orderly close.
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    return qApp->exec();
}

} // namespace slate
