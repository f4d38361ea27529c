// The baseline of the idle and start-up figures: a Qt window of the main
// window's size with one label in it.
//   BareWindow [--idle-seconds N] [--settle-ms MS]
#include "WindowRun.h"

#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 800);
    QLabel label(QStringLiteral("Orrin Slate"), &window);
    label.move(20, 20);
    window.show();
    slate::bench::ScheduleRun(window, slate::bench::ParseRunOptions(argc, argv));
    return app.exec();
}
