// The program's own start-up and main window, for the idle and start-up
// figures beside BareWindow. The program folder is given (its Info.ini decides
// the peer and the search address: keep both on loopback); with --connect the
// link comes up on 127.0.0.1 towards the peer, as after a connection dialog.
//   MainWindowRun --folder DIR [--connect] [--idle-seconds N] [--settle-ms MS]
#include "device/AppServices.h"
#include "WindowRun.h"

#include "device/link/CFXSocket.h"
#include "device/files/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder;
    bool connect = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--connect") == 0)
            connect = true;
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: MainWindowRun --folder DIR [--connect] [--idle-seconds N]\n");
        return 2;
    }
    slate::platform::setProgramFolder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));

    // As the application object runs it, with a hook once the window is up.
    slate::COrrin_SlateApp::PrepareServices();
    slate::AppServices services(slate::COrrin_SlateApp::ReadLinkSettings());
    slate::COrrin_SlateDlg window(services);
    window.Init();
    window.show();
    slate::bench::ScheduleRun(slate::bench::ParseRunOptions(argc, argv), [connect, &services] {
        if (!connect)
            return;
        const QString peer = slate::Settings().NetworkIp();
        if (!peer.startsWith(QLatin1String("127."))) {
            std::fprintf(stderr, "MainWindowRun: the peer must be a loopback address\n");
            std::_Exit(2);
        }
        slate::CFXSocket *link = &services.link();
        if (!link->StartCommandChannel(QStringLiteral("127.0.0.1")))
            std::fprintf(stderr, "MainWindowRun: cannot bind 127.0.0.1\n");
        link->SetPeerIp(peer);
        link->SetConnected(true);
    });
    return app.exec();
}
