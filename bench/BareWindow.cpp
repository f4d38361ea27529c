// The baseline of the idle and start-up figures: a Qt window of the main
// window's size (--size, as the main window's run printed it; 1150x674, its
// size with the English menu bar, unless told) with one label in it; with
// --blink it also blinks a 10x10 lamp every 300 ms, as the main window's
// link lamp does (the idle baseline).
//   BareWindow [--size WxH] [--blink] [--idle-seconds N] [--settle-ms MS]
#include "WindowRun.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class Lamp : public QWidget {
public:
    explicit Lamp(QWidget *parent) : QWidget(parent)
    {
        resize(10, 10);
        auto *timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            m_on = !m_on;
            update();
        });
        timer->start(300);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_on ? Qt::green : Qt::black); }

private:
    bool m_on = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    QSize size(1150, 674);
    bool blink = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--blink") == 0)
            blink = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc
                 && std::sscanf(argv[++i], "%dx%d", &size.rwidth(), &size.rheight()) != 2)
            return 2;
    }
    window.resize(size);
    QLabel label(QStringLiteral("Orrin Slate"), &window);
    label.move(20, 20);
    if (blink)
        (new Lamp(&window))->move(size.width() - 80, size.height() - 40);
    window.show();
    slate::bench::ScheduleRun(window, slate::bench::ParseRunOptions(argc, argv));
    return app.exec();
}
