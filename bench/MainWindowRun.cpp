// The program's own start-up and main window, for the idle and start-up
// figures beside BareWindow. The program folder is given (its Info.ini decides
// the peer and the search address: keep both on loopback); with --connect the
// link comes up on the --bind address (default: the first loopback address
// from 127.0.31.1 on whose command port is free, so several runs on one
// machine never collide) towards the peer, as after a connection dialog.
//   MainWindowRun --folder DIR [--connect] [--bind ADDRESS] [--idle-seconds N] [--settle-ms MS]
#include "device/AppServices.h"
#include "WindowRun.h"

#include "device/link/CFXSocket.h"
#include "device/files/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/StartupWarmUp.h"

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// True when nothing holds the UDP port on that address.
bool PortFree(const QString &address, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    const bool parsed = ::inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr) == 1;
    const bool bound = parsed && ::bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) == 0;
    ::close(fd);
    return bound;
}

QString FreeLoopbackAddress(std::uint16_t port)
{
    for (int host = 1; host < 255; ++host) {
        const QString address = QStringLiteral("127.0.31.%1").arg(host);
        if (PortFree(address, port))
            return address;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString folder;
    QString bind;
    bool connect = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--bind") == 0 && i + 1 < argc)
            bind = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--connect") == 0)
            connect = true;
    }
    if (folder.isEmpty() || (!bind.isEmpty() && !bind.startsWith(QLatin1String("127.")))) {
        std::fprintf(stderr, "usage: MainWindowRun --folder DIR [--connect] [--bind 127.x.y.z] [--idle-seconds N]\n");
        return 2;
    }
    slate::platform::setProgramFolder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));

    // As the application object runs it, with a hook once the window is up.
    const slate::StartupWarmUp warmUp;
    slate::COrrin_SlateApp::PrepareServices();
    slate::AppServices services(slate::COrrin_SlateApp::ReadLinkSettings());
    slate::COrrin_SlateDlg window(services);
    window.Init();
    window.show();
    slate::bench::ScheduleRun(window, slate::bench::ParseRunOptions(argc, argv), [connect, bind, &services] {
        if (!connect)
            return;
        const QString peer = slate::Settings().NetworkIp();
        if (!peer.startsWith(QLatin1String("127."))) {
            std::fprintf(stderr, "MainWindowRun: the peer must be a loopback address\n");
            std::_Exit(2);
        }
        slate::CFXSocket *link = &services.link();
        const QString local = bind.isEmpty() ? FreeLoopbackAddress(link->Settings().commandPort) : bind;
        if (local.isEmpty() || !link->StartCommandChannel(local))
            std::fprintf(stderr, "MainWindowRun: cannot bind %s\n", qPrintable(local));
        link->SetPeerIp(peer);
        link->SetConnected(true);
    });
    return app.exec();
}
