#include "shell/COrrin_SlateApp.h"

#include "device/CFXSocket.h"
#include "device/LanguageFile.h"
#include "device/PathText.h"
#include "device/SettingsFile.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/DefaultFiles.h"

#include <QApplication>

namespace slate {

void COrrin_SlateApp::PrepareServices(const QLocale &system)
{
    InstallDefaultFiles(GetExePath());
    SetInfoIniPath(GetExePath() + QStringLiteral("Info.ini"));
    InitLanguage(GetSystemLanguageName(system));
}

int COrrin_SlateApp::InitInstance()
{
    PrepareServices();
    // Where the device search broadcasts: [NetWork] Broadcast of the settings
    // file, so a run on a test network never reaches a real one.
    LinkSettings link;
    const QString broadcast = Settings().Read(u"NetWork", u"Broadcast", link.broadcastAddress, 15);
    if (IsValidIPText(broadcast))
        link.broadcastAddress = broadcast;
    CFXSocket::ConfigureInstance(std::move(link));
    COrrin_SlateDlg window;
    window.Init();
    window.show();
    // The window ends the program only through its orderly close.
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    return qApp->exec();
}

} // namespace slate
