// The program as operators run it (RunProgram, as main.cpp), for the idle and
// start-up figures beside BareWindow: "shown" once the window is complete,
// the navigation bar drawn too. The program folder is given (its Info.ini decides
// the peer and the search address: keep both on loopback); with --connect the
// link comes up on the --bind address (default: the first loopback address
// from 127.0.31.1 on whose command port is free, so several runs on one
// machine never collide) towards the peer, as after a connection dialog.
// With --panels (work-area panel types, as "0,1,2") those panels open once the
// window is complete. Once shown it prints the lengths of the two titles it
// alternates (the banner, the project path), for BareWindow --titles.
// With --language-rounds N, once painted: every work-area panel opened, the
// first switch to Chinese timed, then N interleaved rounds of a switch to
// the other language beside its baseline, one setText of every text shown
// that the switch changes (labels, buttons, window titles, group box titles,
// tabs, table headings and the cells in view, menu bar titles) to that
// language's text and back. Printed
// beside them: the first switch's CPU time on the window thread, the part of a
// switch spent in the layouts and repaints it queued, one repaint of the
// whole window, and what the slowest switch's window thread went through
// (CPU time, page faults, waits, preemptions) to tell a stall's cause.
//   MainWindowRun --folder DIR [--connect] [--bind ADDRESS] [--idle-seconds N] [--settle-ms MS]
//                 [--panels TYPES] [--language-rounds N]
#include "WindowRun.h"

#include "device/AppServices.h"
#include "device/files/SettingsFile.h"
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramRun.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/ProjectFile.h"

#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaProperty>
#include <QTabBar>
#include <QTableWidget>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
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

// A text shown, of whatever kind a switch relabels, in both languages: a
// label's or button's text, a window's title, another widget's text property
// (the self-painted group boxes), a tab, a table heading or a visible cell, a
// menu bar title. The baseline sets each with the one call its widget offers.
struct ShownText {
    enum Kind { Label, Button, Title, Property, Tab, Heading, Cell, MenuTitle };
    QPointer<QObject> owner;
    Kind kind = Label;
    int index = 0; // tab, heading column, cell row, menu action
    int column = 0;
    QMetaProperty property;
    QString english;
    QString chinese;
};

QString TextOf(const ShownText &t)
{
    QObject *o = t.owner;
    switch (t.kind) {
    case ShownText::Label: return static_cast<QLabel *>(o)->text();
    case ShownText::Button: return static_cast<QAbstractButton *>(o)->text();
    case ShownText::Title: return static_cast<QWidget *>(o)->windowTitle();
    case ShownText::Property: return t.property.read(o).toString();
    case ShownText::Tab: return static_cast<QTabBar *>(o)->tabText(t.index);
    case ShownText::Heading: {
        QTableWidgetItem *item = static_cast<QTableWidget *>(o)->horizontalHeaderItem(t.index);
        return item ? item->text() : QString();
    }
    case ShownText::Cell: {
        QTableWidgetItem *item = static_cast<QTableWidget *>(o)->item(t.index, t.column);
        return item ? item->text() : QString();
    }
    case ShownText::MenuTitle: {
        const QList<QAction *> actions = static_cast<QMenuBar *>(o)->actions();
        return t.index < actions.size() ? actions[t.index]->text() : QString();
    }
    }
    return {};
}

void SetTextOf(const ShownText &t, const QString &text)
{
    QObject *o = t.owner;
    switch (t.kind) {
    case ShownText::Label: static_cast<QLabel *>(o)->setText(text); break;
    case ShownText::Button: static_cast<QAbstractButton *>(o)->setText(text); break;
    case ShownText::Title: static_cast<QWidget *>(o)->setWindowTitle(text); break;
    case ShownText::Property: t.property.write(o, text); break;
    case ShownText::Tab: static_cast<QTabBar *>(o)->setTabText(t.index, text); break;
    case ShownText::Heading:
        if (QTableWidgetItem *item = static_cast<QTableWidget *>(o)->horizontalHeaderItem(t.index))
            item->setText(text);
        break;
    case ShownText::Cell:
        if (QTableWidgetItem *item = static_cast<QTableWidget *>(o)->item(t.index, t.column))
            item->setText(text);
        break;
    case ShownText::MenuTitle: {
        const QList<QAction *> actions = static_cast<QMenuBar *>(o)->actions();
        if (t.index < actions.size())
            actions[t.index]->setText(text);
        break;
    }
    }
}

// Every text on screen, read in the language shown.
std::vector<ShownText> ShownTexts()
{
    std::vector<ShownText> shown;
    const auto add = [&shown](QObject *owner, ShownText::Kind kind, int index = 0, int column = 0,
                              QMetaProperty property = {}) {
        ShownText t{owner, kind, index, column, property, {}, {}};
        t.english = TextOf(t);
        shown.push_back(std::move(t));
    };
    for (QWidget *w : QApplication::allWidgets()) {
        if (!w->isVisible())
            continue;
        if (w->isWindow())
            add(w, ShownText::Title);
        if (qobject_cast<QLabel *>(w)) {
            add(w, ShownText::Label);
        } else if (qobject_cast<QAbstractButton *>(w)) {
            add(w, ShownText::Button);
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(w, ShownText::Tab, i);
        } else if (auto *menus = qobject_cast<QMenuBar *>(w)) {
            for (int i = 0; i < menus->actions().size(); ++i)
                add(w, ShownText::MenuTitle, i);
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int c = 0; c < table->columnCount(); ++c)
                if (!table->isColumnHidden(c))
                    add(w, ShownText::Heading, c);
            // The cells in view: the rows scrolled away are not shown.
            const QRect view = table->viewport()->rect();
            const int first = std::max(0, table->rowAt(view.top()));
            const int last = table->rowAt(view.bottom()) < 0 ? table->rowCount() - 1 : table->rowAt(view.bottom());
            for (int r = first; r <= last; ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (!table->isRowHidden(r) && !table->isColumnHidden(c))
                        add(w, ShownText::Cell, r, c);
        } else {
            const QMetaObject *meta = w->metaObject();
            const int at = meta->indexOfProperty("text");
            // Widgets the operator types into keep what was typed.
            if (at >= 0 && meta->property(at).isWritable() && meta->property(at).typeId() == QMetaType::QString
                && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
                add(w, ShownText::Property, 0, 0, meta->property(at));
        }
    }
    return shown;
}

// The baseline's step: every text set to one language. Out of line, so that
// a profile finds it.
[[gnu::noinline]] void SetShownTexts(const std::vector<ShownText> &texts, bool english)
{
    for (const ShownText &t : texts)
        if (t.owner)
            SetTextOf(t, english ? t.english : t.chinese);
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
[[gnu::noinline]] void EventsAfterRepaint()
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

// What the window thread went through in a step: a wall time far above its
// CPU time was spent waiting, voluntarily (on the X server) or preempted (a
// loaded machine); CPU time with many page faults went to fresh memory.
struct ThreadUsage {
    double cpuMs = 0;
    long pageFaults = 0;
    long waits = 0;
    long preempted = 0;
};

ThreadUsage UsageNow()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {ThreadCpuMs(), usage.ru_minflt + usage.ru_majflt, usage.ru_nvcsw, usage.ru_nivcsw};
}

ThreadUsage UsageSince(const ThreadUsage &before)
{
    const ThreadUsage now = UsageNow();
    return {now.cpuMs - before.cpuMs, now.pageFaults - before.pageFaults, now.waits - before.waits,
            now.preempted - before.preempted};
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
    std::vector<ShownText> texts = ShownTexts();
    const double firstCpuStart = ThreadCpuMs();
    const double first = Milliseconds([&] { window.OnLanguage(QStringLiteral("Chinese")); }, EventsAfterSwitch);
    const double firstCpu = ThreadCpuMs() - firstCpuStart;
    for (ShownText &t : texts)
        if (t.owner)
            t.chinese = TextOf(t);
    std::erase_if(texts, [](const ShownText &t) { return !t.owner || t.english == t.chinese; });
    std::vector<double> switches, queuedBySwitch, repaints, baselines, ratios;
    std::vector<ThreadUsage> switchUsage, baselineUsage;
    for (int round = 0; round < rounds; ++round) {
        const bool toEnglish = round % 2 == 0;
        double queued = 0;
        const ThreadUsage before = UsageNow();
        const double relabel = Milliseconds(
            [&] { window.OnLanguage(toEnglish ? QStringLiteral("English") : QStringLiteral("Chinese")); },
            EventsAfterSwitch, &queued);
        switchUsage.push_back(UsageSince(before));
        // The baseline leaves the same texts shown as the switch did.
        const ThreadUsage beforeBaseline = UsageNow();
        const double there = Milliseconds([&] { SetShownTexts(texts, !toEnglish); }, EventsAfterBaseline);
        baselineUsage.push_back(UsageSince(beforeBaseline));
        const double back = Milliseconds([&] { SetShownTexts(texts, toEnglish); }, EventsAfterBaseline);
        // What a switch that moves the work area (the menu bar's height
        // follows the script) cannot do with less: one repaint of everything,
        // the native children too (a picture control for the previews makes
        // its panels native: the window's own update leaves them alone).
        const double repaint = Milliseconds([&] { RepaintWholeWindow(window); }, EventsAfterRepaint);
        switches.push_back(relabel);
        queuedBySwitch.push_back(queued);
        repaints.push_back(repaint);
        baselines.push_back((there + back) / 2);
        ratios.push_back(relabel / baselines.back());
    }
    int kinds[8] = {};
    for (const ShownText &t : texts)
        ++kinds[t.kind];
    std::printf("language first switch to Chinese %.2f ms (window thread CPU %.2f ms); %zu texts shown that change: "
                "%d labels, %d buttons, %d titles, %d other texts, %d tabs, %d headings, %d cells, %d menu titles\n",
                first, firstCpu, texts.size(), kinds[0], kinds[1], kinds[2], kinds[3], kinds[4], kinds[5], kinds[6],
                kinds[7]);
    std::printf("language switch ms %s, one setText per text ms %s, ratio %s (min/median/max of %d rounds)\n",
                qPrintable(Spread(switches)), qPrintable(Spread(baselines)), qPrintable(Spread(ratios)), rounds);
    std::printf("language switch's layouts and repaints after its relabelling ms %s; a repaint of the whole window ms %s\n",
                qPrintable(Spread(queuedBySwitch)), qPrintable(Spread(repaints)));
    const std::size_t slowest = std::size_t(std::max_element(switches.begin(), switches.end()) - switches.begin());
    const ThreadUsage &stall = switchUsage[slowest];
    const auto median = [](const std::vector<ThreadUsage> &usage, auto field) {
        std::vector<double> values;
        for (const ThreadUsage &u : usage)
            values.push_back(double(u.*field));
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("language slowest switch %.2f ms: window thread CPU %.2f ms, %ld page faults, %ld waits, %ld preemptions; "
                "medians of a switch: CPU %.2f ms, %.0f waits; of one setText per text: CPU %.2f ms, %.0f waits\n",
                switches[slowest], stall.cpuMs, stall.pageFaults, stall.waits, stall.preempted,
                median(switchUsage, &ThreadUsage::cpuMs), median(switchUsage, &ThreadUsage::waits),
                median(baselineUsage, &ThreadUsage::cpuMs), median(baselineUsage, &ThreadUsage::waits));
    std::fflush(stdout);
}

// The windows the operator's window is complete with: the main window and
// the navigation bar it opens over its work area unasked.
std::vector<QWidget *> CompleteWindow(slate::COrrin_SlateDlg &window)
{
    std::vector<QWidget *> also;
    if (QWidget *bar = window.NavigationBar())
        also.push_back(bar);
    return also;
}

} // namespace

int main(int argc, char **argv)
{
    QString folder;
    QString bind;
    bool connect = false;
    int languageRounds = 0;
    QList<int> panels;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            folder = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--bind") == 0 && i + 1 < argc)
            bind = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--connect") == 0)
            connect = true;
        else if (std::strcmp(argv[i], "--panels") == 0 && i + 1 < argc) {
            for (const QString &p : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','))) {
                bool ok = false;
                const int type = p.toInt(&ok);
                if (!ok || type < 0 || type >= slate::kPanelCount) {
                    std::fprintf(stderr, "MainWindowRun: no work-area panel %s\n", qPrintable(p));
                    return 2;
                }
                panels.append(type);
            }
        } else if (std::strcmp(argv[i], "--language-rounds") == 0 && i + 1 < argc) {
            languageRounds = std::max(2, std::atoi(argv[++i]));
        }
    }
    if (folder.isEmpty() || (!bind.isEmpty() && !bind.startsWith(QLatin1String("127.")))) {
        std::fprintf(stderr, "usage: MainWindowRun --folder DIR [--connect] [--bind 127.x.y.z] [--idle-seconds N]\n");
        return 2;
    }
    slate::platform::setProgramFolder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));

    const slate::bench::RunOptions options = slate::bench::ParseRunOptions(argc, argv);
    return slate::RunProgram(argc, argv, [&](slate::COrrin_SlateDlg &window, slate::AppServices &services) {
        slate::bench::ScheduleRun(window, options, [connect, bind, languageRounds, panels, &window, &services] {
            // The lengths of the two titles the window alternates, for the idle baseline's.
            std::printf("titles lengths=%d,%d\n", int(slate::COrrin_SlateDlg::kBanner.size()),
                        int(slate::CurrentProjectFile().size()));
            std::fflush(stdout);
            if (slate::COPInfoDlg *host = window.WorkArea())
                for (int type : panels)
                    host->ShowPanel(true, slate::PanelType(type));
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
        }, CompleteWindow(window));
    });
}
