// The baseline of the idle and start-up figures: a bare Qt window of the
// main window's size, nothing in it.
//   BareWindow [--idle-seconds N] [--settle-ms MS]
#include "WindowRun.h"

#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    slate::bench::ScheduleRun(slate::bench::ParseRunOptions(argc, argv));
    return app.exec();
}
