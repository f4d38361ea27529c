// Starts the main window in a program folder of its own, lets it settle and
// writes a picture of it or of one of its dialogs:
//   slate-screenshot <out.png> [language] [main|network|com|login|password|busy] [delay ms]
#include "device/files/LanguageFile.h"
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "shell/BusyDisplay.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CComDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/ComConnection.h"
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-screenshot <out.png> [English|Chinese|Russian] "
                             "[main|network|com|login|password|busy] [delay ms]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString which = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("main");
    const int delay = argc > 4 ? std::atoi(argv[4]) : 1500;

    QTemporaryDir folder;
    slate::platform::setProgramFolder(folder.path());
    slate::COrrin_SlateApp::PrepareServices(QLocale(QLocale::German)); // take the saved language
    slate::InitLanguage(language);

    // Nothing leaves this machine: the link binds nothing until a connection is made.
    slate::LinkSettings quiet;
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    slate::CFXSocket::ConfigureInstance(quiet);

    slate::COrrin_SlateDlg window;
    window.SetLoginPrompt([] { return true; });
    slate::SetMessageResponder([](const slate::MessageRequest &) { return QMessageBox::Ok; });
    window.Init();
    window.show();

    // The dialog to draw, shown over the main window.
    QWidget *target = &window;
    std::unique_ptr<QWidget> owned;
    slate::ComConnection com(slate::ComLinkOps{}, [] {
        return QList<slate::platform::SerialPortEntry>{{QStringLiteral("COM1"), 1, QStringLiteral("/dev/ttyS0")}};
    });
    const QString busyText = slate::LoadLangString(u"IDS_SEARCH_MACHINE");
    if (which == QLatin1String("network")) {
        target = window.NetworkDlg();
    } else if (which == QLatin1String("com")) {
        owned = std::make_unique<slate::CComDlg>(com, slate::CComDlg::Notices{}, &window);
    } else if (which == QLatin1String("login")) {
        owned = std::make_unique<slate::CUserLoginDlg>(&window);
    } else if (which == QLatin1String("password")) {
        owned = std::make_unique<slate::CChangePasswordDlg>(&window);
    } else if (which == QLatin1String("busy")) {
        window.Busy().ShowBusy(true, &busyText);
        target = window.ProgressDlg();
    } else if (which != QLatin1String("main")) {
        std::fprintf(stderr, "unknown window %s\n", qPrintable(which));
        return 2;
    }
    if (owned)
        target = owned.get();
    target->show();

    int status = 1;
    QTimer::singleShot(delay, [&] {
        status = target->grab().save(out) ? 0 : 1;
        owned.reset();
        window.Busy().ShowBusy(false);
        window.OnClose();
        app.quit();
    });
    app.exec();
    if (status == 0)
        std::printf("%s\n", qPrintable(out));
    return status;
}
