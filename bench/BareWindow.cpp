// The baseline of the idle and start-up figures: a Qt window of the main
// window's size (--size, as the main window's run printed it; 1150x674, its
// size with the English menu bar, unless told) with one label in it; with
// --blink it also blinks a 10x10 lamp every 300 ms, as the main window's
// link lamp does (the idle baseline). With --titles N,M it also alternates
// its title every 5 s between texts of N and M characters, as the main window
// alternates its banner and the project path (the baseline of what the
// program must do while idle).
// With --menu and --bar it is the start-up's floor instead: only what the
// operator's complete window is made of, with nothing in it. --menu adds a
// plain menu bar with the main menu's English titles; --bar shows, within
// the window's first paint, a second window as the navigation bar is (a
// dialog of the window, 253x242) with its ten English captions drawn bold on
// 108x32 buttons, each at 18 pixels made smaller until it fits, as the bar
// fits them; "shown" then waits for that window's paint too.
//   BareWindow [--size WxH] [--blink] [--titles N,M] [--menu] [--bar] [--idle-seconds N] [--settle-ms MS]
#include "WindowRun.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>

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

// A text of `length` characters, different from any other length's.
QString TitleOfLength(int length)
{
    const QString words = QStringLiteral("Orrin Slate window title ");
    QString title;
    while (title.size() < length)
        title += words;
    title.truncate(length);
    return title;
}

void AlternateTitle(QWidget &window, int firstLength, int secondLength)
{
    auto *timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window,
                     [&window, texts = std::array{TitleOfLength(firstLength), TitleOfLength(secondLength)},
                      phase = 0]() mutable {
                         window.setWindowTitle(texts[phase]);
                         phase = 1 - phase;
                     });
    timer->start(5000);
}

class CaptionButton : public QWidget {
public:
    CaptionButton(QWidget *parent, const QString &caption) : QWidget(parent), m_caption(caption)
    {
        m_font = QFont(QStringLiteral("Microsoft YaHei"));
        m_font.setPixelSize(18);
        m_font.setBold(true);
        resize(108, 32);
        while (m_font.pixelSize() > 10 && QFontMetrics(m_font).horizontalAdvance(m_caption) > width() - 8)
            m_font.setPixelSize(m_font.pixelSize() - 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 200, 200));
        painter.setFont(m_font);
        painter.drawText(rect(), Qt::AlignCenter, m_caption);
    }

private:
    QString m_caption;
    QFont m_font;
};

class Bar : public QDialog {
public:
    explicit Bar(QWidget *owner) : QDialog(owner)
    {
        setWindowTitle(QStringLiteral("Navigation"));
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                       | Qt::WindowCloseButtonHint);
        resize(253, 242);
        const char *captions[] = {"Layer Info", "Scenes",     "Output Info", "Scene Switch", "Input Info",
                                  "Multi Preview", "Layer List", "Net Inputs", "Sources",     "Close All"};
        for (int i = 0; i < 10; ++i)
            (new CaptionButton(this, QString::fromLatin1(captions[i])))->move(15 + i % 2 * 126, 29 + i / 2 * 40);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(40, 40, 40)); }
};

// Opens the bar within its first paint, as the main window does.
class Window : public QWidget {
public:
    std::function<void(QWidget &bar)> withBar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (withBar && !m_bar) {
            m_bar = new Bar(this);
            m_bar->move(x() + 30, y() + 80);
            m_bar->show();
            withBar(*m_bar);
        }
    }

private:
    Bar *m_bar = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    QSize size(1150, 674);
    bool blink = false;
    bool menu = false;
    bool bar = false;
    int titleLengths[2] = {0, 0};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--blink") == 0)
            blink = true;
        else if (std::strcmp(argv[i], "--menu") == 0)
            menu = true;
        else if (std::strcmp(argv[i], "--bar") == 0)
            bar = true;
        else if (std::strcmp(argv[i], "--titles") == 0 && i + 1 < argc
                 && std::sscanf(argv[++i], "%d,%d", &titleLengths[0], &titleLengths[1]) != 2)
            return 2;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc
                 && std::sscanf(argv[++i], "%dx%d", &size.rwidth(), &size.rheight()) != 2)
            return 2;
    }
    window.resize(size);
    QLabel label(QStringLiteral("Orrin Slate"), &window);
    label.move(20, 20);
    if (menu) {
        auto *menuBar = new QMenuBar(&window);
        for (const char *title : {"File", "Configuration", "Function", "Schedule", "Connection", "Language", "Help"})
            menuBar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Exit"));
        menuBar->setGeometry(0, 0, size.width(), menuBar->sizeHint().height());
        label.move(20, 20 + menuBar->height());
    }
    if (blink)
        (new Lamp(&window))->move(size.width() - 80, size.height() - 40);
    if (titleLengths[0] > 0 && titleLengths[1] > 0)
        AlternateTitle(window, titleLengths[0], titleLengths[1]);
    const slate::bench::RunOptions options = slate::bench::ParseRunOptions(argc, argv);
    window.show();
    if (bar)
        // The window is painting when the bar opens: the bar's paint is the last.
        window.withBar = [options](QWidget &shownBar) { slate::bench::ScheduleRun(shownBar, options); };
    else
        slate::bench::ScheduleRun(window, options);
    return app.exec();
}
