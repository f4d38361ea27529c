// The baseline of the idle and start-up figures: a Qt window of the main
// window's size with one label in it; with --blink it also blinks a 10x10
// lamp every 300 ms, as the main window's link lamp does (the idle baseline).
//   BareWindow [--blink] [--idle-seconds N] [--settle-ms MS]
#include "WindowRun.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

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
    window.resize(1280, 800);
    QLabel label(QStringLiteral("Orrin Slate"), &window);
    label.move(20, 20);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--blink") == 0)
            (new Lamp(&window))->move(1200, 760);
    window.show();
    slate::bench::ScheduleRun(window, slate::bench::ParseRunOptions(argc, argv));
    return app.exec();
}
