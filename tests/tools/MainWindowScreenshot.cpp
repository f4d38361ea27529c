// Starts the main window in a program folder of its own, lets it settle and
// writes a picture of it: slate-screenshot <out.png> [language] [delay ms].
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "device/files/LanguageFile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-screenshot <out.png> [English|Chinese|Russian] [delay ms]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const int delay = argc > 3 ? std::atoi(argv[3]) : 1500;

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

    int status = 1;
    QTimer::singleShot(delay, [&] {
        status = window.grab().save(out) ? 0 : 1;
        window.OnClose();
        app.quit();
    });
    app.exec();
    if (status == 0)
        std::printf("%s\n", qPrintable(out));
    return status;
}
