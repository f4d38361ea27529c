// A single view drawn by the program itself: the program built as main.cpp
// builds it (BuildProgram) in a program folder of its own, shown, logged in
// and connected as far as its windows care; a window opened as the operator
// opens it (a click on the navigation bar, a menu command) is placed by the
// program, and its picture is taken at the size the program gave it.
#pragma once

#include "controls/CGdipButton.h"
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "program/ProgramRun.h"
#include "shell/CConnectionDlg.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/menu/MainMenu.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace slate::tools {

class ProgramShot {
public:
    explicit ProgramShot(const QString &language)
    {
        // Windows without a caption show the program's name, as RunProgram sets it.
        QApplication::setApplicationName(QString::fromLatin1(kProgramName));
        platform::setProgramFolder(m_folder.path());
        COrrin_SlateApp::PrepareServices(QLocale(QLocale::German));
        InitLanguage(language);
        LinkSettings quiet; // nothing leaves this machine
        quiet.broadcastAddress = QStringLiteral("127.0.0.1");
        m_services = std::make_unique<AppServices>(quiet);
        m_built = BuildProgram(*m_services, [](COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); });
        COrrin_SlateDlg &window = Window();
        window.show();
        m_shown = QTest::qWaitForWindowExposed(&window);
        // The navigation bar opens after the main window's first paint.
        m_shown = m_shown && QTest::qWaitFor([&] { return window.NavigationBar()->isVisible(); });
        // The operator clicks a bar the window manager has framed: panels are
        // placed clear of the frame it has then (none without a manager).
        (void)QTest::qWaitFor(
            [&] {
                const QWindow *bar = window.NavigationBar()->windowHandle();
                return bar && !bar->frameMargins().isNull();
            },
            3000);
        if (!m_shown)
            std::fprintf(stderr, "the main window or its navigation bar was never shown\n");
        window.EnsureLogin();
        window.ConnectionDlg()->hide(); // as with a processor connected
    }

    ~ProgramShot()
    {
        SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
        Window().OnClose();
        m_built = {};
        m_services->Stop();
        m_services.reset();
        platform::setProgramFolder({});
    }

    ProgramShot(const ProgramShot &) = delete;
    ProgramShot &operator=(const ProgramShot &) = delete;

    bool Shown() const { return m_shown; }
    AppServices &Services() { return *m_services; }
    COrrin_SlateDlg &Window() { return *m_built.window; }
    COPInfoDlg &Host() { return *Window().WorkArea(); }
    MainWindowOutputs &Outputs() { return *m_built.outputs; }
    MainWindowProjects &Projects() { return *m_built.projects; }
    MainWindowOverlays &Overlays() { return *m_built.overlays; }

    // Runs a command of the main menu as its click does (enabled first: some
    // wait for the processor's report).
    void RunMenu(int item)
    {
        if (QAction *action = Window().Menu().Item(item)) {
            action->setEnabled(true);
            action->trigger();
        }
    }

    // The program's panel of that type, made as its first use makes it.
    template <typename Panel>
    Panel *PanelOf(PanelType type)
    {
        return qobject_cast<Panel *>(Host().Panel(type));
    }

    // Opens a panel as the operator does: a click on its navigation button.
    void OpenPanel(PanelType type)
    {
        CNavigationDlg &bar = *Window().NavigationBar();
        QWidget *button = bar.Button(type);
        QTest::mouseClick(bar.windowHandle(), Qt::LeftButton, {}, button->mapTo(&bar, button->rect().center()));
    }

    // Once `window` is shown, framed by the window manager and drawn, saves
    // a picture of it and prints the path; 0 when the picture was written.
    static int SaveWhenPlaced(QWidget &window, const QString &out, int delayMs = 700)
    {
        if (!WaitUntilPlaced(window, delayMs) || !window.grab().save(out))
            return 1;
        std::printf("%s\n", qPrintable(out));
        std::fprintf(stderr, "%s %d,%d %dx%d\n", window.metaObject()->className(), window.x(), window.y(),
                     window.width(), window.height());
        return SaveWholeScreen();
    }

    // Once the window holding `part` is placed as SaveWhenPlaced waits for
    // it, saves the part of the screen that shows `part` (what lies over it
    // included).
    static int SaveShownPartWhenPlaced(QWidget &part, const QString &out, int delayMs = 700)
    {
        if (!WaitUntilPlaced(*part.window(), delayMs))
            return 1;
        const QRect shown(part.mapToGlobal(QPoint(0, 0)), part.size());
        const QPixmap picture =
            QGuiApplication::primaryScreen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height());
        if (!part.isVisible() || !picture.save(out))
            return 1;
        std::printf("%s\n", qPrintable(out));
        std::fprintf(stderr, "%s %d,%d %dx%d\n", part.metaObject()->className(), shown.x(), shown.y(),
                     shown.width(), shown.height());
        return SaveWholeScreen();
    }

    // Shown, drawn and framed by the window manager: a picture before the
    // framing is not of the place the program gave it.
    static bool WaitUntilPlaced(QWidget &window, int delayMs)
    {
        if (!QTest::qWaitForWindowExposed(&window)) {
            std::fprintf(stderr, "%s was never shown\n", window.metaObject()->className());
            return false;
        }
        QTest::qWait(delayMs);
        return WaitForKnownFrame(window);
    }

    // With SLATE_SHOT_SCREEN set, a picture of the whole screen there too,
    // to see the window beside the navigation bar and the band below.
    static int SaveWholeScreen()
    {
        const QString path = qEnvironmentVariable("SLATE_SHOT_SCREEN");
        if (path.isEmpty())
            return 0;
        return QGuiApplication::primaryScreen()->grabWindow(0).save(path) ? 0 : 1;
    }

    // File dialogs given no folder open in the working folder: `folder`,
    // holding these empty files, so that a picture shows what they list.
    static bool WorkIn(const QString &folder, const QStringList &files)
    {
        for (const QString &file : files)
            if (!QFile(folder + QLatin1Char('/') + file).open(QIODevice::WriteOnly))
                return false;
        return QDir::setCurrent(folder);
    }

    // Runs `open`, which shows a modal window and waits for its answer, and
    // saves a picture of that window as the program placed it, then closes it.
    // `Modal`: the kind of window awaited, over a panel that is modal itself.
    template <typename Modal = QWidget, typename Open, typename Prepare>
    static int SaveModalWhenPlaced(const QString &out, Open open, Prepare prepare)
    {
        int result = 1;
        QObject guard; // no picture once `open` has returned
        QTimer::singleShot(0, &guard, [&] {
            const auto shown = [] { return qobject_cast<Modal *>(QApplication::activeModalWidget()); };
            if (!QTest::qWaitFor([&] { return shown() != nullptr; }, 5000)) {
                std::fprintf(stderr, "no modal window was shown\n");
                return;
            }
            QWidget *modal = shown();
            prepare(*modal);
            result = SaveWhenPlaced(*modal, out);
            modal->close();
        });
        open();
        return result;
    }

    // The same for the part of the screen that shows several windows.
    static int SaveScreenPartWhenPlaced(const std::vector<QWidget *> &windows, const QString &out, int delayMs = 700)
    {
        QRect part;
        for (QWidget *w : windows) {
            if (!QTest::qWaitForWindowExposed(w))
                return 1;
        }
        QTest::qWait(delayMs);
        for (QWidget *w : windows) {
            if (!WaitForKnownFrame(*w))
                return 1;
            part |= *KnownFrame(*w);
        }
        const QPixmap picture =
            QGuiApplication::primaryScreen()->grabWindow(0, part.x(), part.y(), part.width(), part.height());
        if (!picture.save(out))
            return 1;
        std::printf("%s\n", qPrintable(out));
        std::fprintf(stderr, "%d,%d %dx%d\n", part.x(), part.y(), part.width(), part.height());
        return SaveWholeScreen();
    }

    // Waits for KnownFrame; false, said, when the frame stays unknown.
    static bool WaitForKnownFrame(const QWidget &w)
    {
        // frameGeometry() may still be the 1x1 frame of a window being framed.
        if (QTest::qWaitFor([&] { return KnownFrame(w).has_value(); }, 3000))
            return true;
        std::fprintf(stderr, "%s: frame not yet known\n", w.metaObject()->className());
        return false;
    }

    // A window's frame on the screen, from its place and the margins the
    // window manager drew; nothing while those are not yet known. Without a
    // window manager (SLATE_WM=none) nothing frames a window.
    static std::optional<QRect> KnownFrame(const QWidget &w)
    {
        const QWindow *handle = w.windowHandle();
        if (!handle || !handle->isExposed())
            return std::nullopt;
        if (w.windowFlags().testFlag(Qt::FramelessWindowHint) || qEnvironmentVariable("SLATE_WM") == u"none")
            return w.geometry();
        const QMargins m = handle->frameMargins();
        if (m.isNull() || m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
            return std::nullopt;
        return w.geometry().marginsAdded(m);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<AppServices> m_services;
    BuiltProgram m_built;
    bool m_shown = false;
};

} // namespace slate::tools
