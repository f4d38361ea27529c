// The program as operators run it (RunProgram, as main.cpp), for the idle and
// start-up figures beside BareWindow. The program folder is given (its Info.ini decides
// the peer and the search address: keep both on loopback); with --connect the
// link comes up on the --bind address (default: the first loopback address
// from 127.0.31.1 on whose command port is free, so several runs on one
// machine never collide) towards the peer, as after a connection dialog.
// With --language-rounds N, once painted: every work-area panel opened, the
// first switch to Chinese timed, then N interleaved rounds of a switch to
// the other language beside its baseline, one setText of every text shown
// (labels, buttons, window titles) to that language's text and back. Printed
// beside them: the first switch's CPU time on the window thread, the part of a
// switch spent in the layouts and repaints it queued, and one repaint of the
// whole window.
//   MainWindowRun --folder DIR [--connect] [--bind ADDRESS] [--idle-seconds N] [--settle-ms MS]
//                 [--language-rounds N]
#include "WindowRun.h"

#include "device/AppServices.h"
#include "device/files/SettingsFile.h"
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramRun.h"
#include "shell/COrrin_SlateDlg.h"

#include "workarea/COPInfoDlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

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

// A text of a shown widget in both languages.
struct ShownText {
    QPointer<QWidget> widget;
    QString english;
    QString chinese;
};

std::vector<QWidget *> ShownTextWidgets()
{
    std::vector<QWidget *> shown;
    for (QWidget *w : QApplication::allWidgets())
        if (w->isVisible() && (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || w->isWindow()))
            shown.push_back(w);
    return shown;
}

QString TextOf(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    return w->windowTitle();
}

void SetTextOf(QWidget *w, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
    else
        w->setWindowTitle(text);
}

// The time of a step and of what it queued (layouts, repaints), in ms; the
// second part is given in `queued` when asked. Out of line and not a tail
// call, so that a profile tells the switch's events from the baseline's.
[[gnu::noinline]] void EventsAfterSwitch()
{
    QCoreApplication::processEvents();
    asm volatile("" ::: "memory");
}
[[gnu::noinline]] void EventsAfterBaseline()
{
    QCoreApplication::processEvents();
    asm volatile("" ::: "memory");
}

void RepaintWholeWindow(QWidget &window)
{
    window.update();
    for (QWidget *child : window.findChildren<QWidget *>())
        if (child->internalWinId() && child->isVisible())
            child->update();
}

double Milliseconds(const std::function<void()> &step, void (*events)(), double *queued = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    step();
    const qint64 stepped = timer.nsecsElapsed();
    events();
    const qint64 total = timer.nsecsElapsed();
    if (queued)
        *queued = double(total - stepped) / 1e6;
    return double(total) / 1e6;
}

// CPU time of the calling thread: a wall time far above it was spent waiting.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

QString Spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1/%2/%3")
        .arg(values.front(), 0, 'f', 2)
        .arg(values[values.size() / 2], 0, 'f', 2)
        .arg(values.back(), 0, 'f', 2);
}

// Every work-area panel open, then the switches and their baseline.
void LanguageFigures(slate::COrrin_SlateDlg &window, int rounds)
{
    if (slate::COPInfoDlg *host = window.WorkArea())
        for (int type = 0; type < slate::kPanelCount; ++type)
            host->ShowPanel(true, slate::PanelType(type));
    QCoreApplication::processEvents();
    const std::vector<QWidget *> widgets = ShownTextWidgets();
    std::vector<ShownText> texts;
    for (QWidget *w : widgets)
        texts.push_back({w, TextOf(w), {}});
    const double firstCpuStart = ThreadCpuMs();
    const double first = Milliseconds([&] { window.OnLanguage(QStringLiteral("Chinese")); }, EventsAfterSwitch);
    const double firstCpu = ThreadCpuMs() - firstCpuStart;
    for (ShownText &t : texts)
        if (t.widget)
            t.chinese = TextOf(t.widget);
    std::erase_if(texts, [](const ShownText &t) { return !t.widget || t.english == t.chinese; });
    std::vector<double> switches, queuedBySwitch, repaints, baselines, ratios;
    for (int round = 0; round < rounds; ++round) {
        const bool toEnglish = round % 2 == 0;
        double queued = 0;
        const double relabel = Milliseconds(
            [&] { window.OnLanguage(toEnglish ? QStringLiteral("English") : QStringLiteral("Chinese")); },
            EventsAfterSwitch, &queued);
        // The baseline leaves the same texts shown as the switch did.
        const double there = Milliseconds([&] {
            for (const ShownText &t : texts)
                if (t.widget)
                    SetTextOf(t.widget, toEnglish ? t.chinese : t.english);
        }, EventsAfterBaseline);
        const double back = Milliseconds([&] {
            for (const ShownText &t : texts)
                if (t.widget)
                    SetTextOf(t.widget, toEnglish ? t.english : t.chinese);
        }, EventsAfterBaseline);
        // What a switch that moves the work area (the menu bar's height
        // follows the script) cannot do with less: one repaint of everything,
        // the native children too (a picture control for the previews makes
        // its panels native: the window's own update leaves them alone).
        const double repaint = Milliseconds([&] { RepaintWholeWindow(window); }, EventsAfterBaseline);
        switches.push_back(relabel);
        queuedBySwitch.push_back(queued);
        repaints.push_back(repaint);
        baselines.push_back((there + back) / 2);
        ratios.push_back(relabel / baselines.back());
    }
    std::printf("language first switch to Chinese %.2f ms (window thread CPU %.2f ms); %zu texts shown that change\n",
                first, firstCpu, texts.size());
    std::printf("language switch ms %s, one setText per text ms %s, ratio %s (min/median/max of %d rounds)\n",
                qPrintable(Spread(switches)), qPrintable(Spread(baselines)), qPrintable(Spread(ratios)), rounds);
    std::printf("language switch's layouts and repaints after its relabelling ms %s; a repaint of the whole window ms %s\n",
                qPrintable(Spread(queuedBySwitch)), qPrintable(Spread(repaints)));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QString folder;
    QString bind;
    bool connect = false;
    int languageRounds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--bind") == 0 && i + 1 < argc)
            bind = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--connect") == 0)
            connect = true;
        else if (std::strcmp(argv[i], "--language-rounds") == 0 && i + 1 < argc)
            languageRounds = std::max(2, std::atoi(argv[++i]));
    }
    if (folder.isEmpty() || (!bind.isEmpty() && !bind.startsWith(QLatin1String("127.")))) {
        std::fprintf(stderr, "usage: MainWindowRun --folder DIR [--connect] [--bind 127.x.y.z] [--idle-seconds N]\n");
        return 2;
    }
    slate::platform::setProgramFolder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));

    const slate::bench::RunOptions options = slate::bench::ParseRunOptions(argc, argv);
    return slate::RunProgram(argc, argv, [&](slate::COrrin_SlateDlg &window, slate::AppServices &services) {
        slate::bench::ScheduleRun(window, options, [connect, bind, languageRounds, &window, &services] {
            if (languageRounds > 0) {
                LanguageFigures(window, languageRounds);
                std::_Exit(0);
            }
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
    });
}
