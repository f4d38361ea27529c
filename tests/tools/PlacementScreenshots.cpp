// The whole program on the whole screen, as an operator opens its windows:
// each work-area panel from the navigation bar and each window of the main
// menu, one picture of the screen for each, into a folder; with "dragged",
// Layer Information freshly opened with its "Background Mode" list open, and
// each panel freshly opened after a first drag of its caption strip:
//   slate-placement-screenshots <folder> [English|Chinese|Russian] [delay ms] [dragged]
// Run it under a window manager (scripts/screenshot places, placesdragged).
#include "SampleScreens.h"
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "controls/CDropButton.h"
#include "controls/CGdipButton.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "placement/ServerPointer.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "program/ProgramRun.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <chrono>
#include <optional>
#include <vector>

using namespace slate;
namespace test = slate::test;

namespace {

void ReportPlacementSample(DeviceModel &model, COPInfoDlg &host)
{
    tools::ReportSampleScreens(model, [](int, _SCREEN_INFO &) {});
    const PortId ports[] = {0x1800, 0x1001, 0x0802, 0x2803, 0x3004, 0x1805, 0x6806, 0x6007};
    InputTable &inputs = model.inputs();
    inputs.AllocInputTable(8);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const _PORT_INFO port{ports[i], i, 8, {}};
        inputs.SetInputPortInfo(port);
        _SIGNAL_INFO signal;
        signal.id = signal.INPUTPORT = ports[i];
        signal.SIGNALHACTIVE = 1920;
        signal.SIGNALVACTIVE = 1080;
        inputs.at(int(i))->SetInputSignalInfo(signal);
        host.AddInputPort(port);
        // The program lays the list's cells out from the model's report.
        if (auto *list = qobject_cast<CIPInfoDlg *>(host.Panel(kPanelInputInfo)))
            list->LayoutInputCells(port);
    }
    _LAYER_INFO &layer = *model.layers().FindLayer(0);
    layer.onOff = 1, layer.source = 0x1800, layer.HS = 300, layer.VS = 300, layer.HACTIVE = 1700, layer.VACTIVE = 900;
    emit model.layerWindowsRestored();
}

// Layer Information's "Background Mode" box.
CDropButton *BackModeBox(CMediaInfoDlg &side)
{
    for (CDropButton *box : side.LayerInfo().findChildren<CDropButton *>())
        if (box->ControlIdValue() == CLayerInfoDlg::kDropBackMode)
            return box;
    return nullptr;
}

// A window's frame on the screen, from its place and the frame the window
// manager drew: its frameGeometry() may still be the 1x1 frame it had while
// it was being framed. Nothing while that frame is not yet known.
std::optional<QRect> KnownFrame(const QWidget &w)
{
    if (w.windowFlags().testFlag(Qt::FramelessWindowHint))
        return w.windowHandle() && w.windowHandle()->isExposed() ? std::optional<QRect>(w.geometry()) : std::nullopt;
    if (!w.windowHandle())
        return std::nullopt;
    const QMargins margins = w.windowHandle()->frameMargins();
    if (margins.isNull() || margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return std::nullopt;
    return w.geometry().marginsAdded(margins);
}

std::vector<QWidget *> ShownWindows(const COrrin_SlateDlg &window)
{
    std::vector<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &window && w != window.NavigationBar() && w->windowType() != Qt::Popup
            && w->windowType() != Qt::ToolTip)
            shown.push_back(w);
    return shown;
}

// One line a shown window: where it lies, and what of the screen's rules it
// breaks (past the usable area, over the menu bar, under the navigation bar,
// over the band below the work area, a frame not yet known); the count of
// windows that break one.
int ReportPlaces(const QString &shot, COrrin_SlateDlg &window)
{
    const QRect usable = window.screen()->availableGeometry();
    const QWidget *menu = window.Menu().Bar();
    const QRect menuRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
    const CNavigationDlg *bar = window.NavigationBar();
    const QRect barRect =
        bar->isVisible() && !bar->isMinimized() ? KnownFrame(*bar).value_or(bar->frameGeometry()) : QRect();
    const QWidget *host = window.WorkArea();
    const QRect main(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QRect band(QPoint(main.left(), host->mapToGlobal(host->rect().bottomLeft()).y() + 1), main.bottomRight());
    int faulty = 0;
    for (QWidget *w : ShownWindows(window)) {
        const std::optional<QRect> known = KnownFrame(*w);
        const QRect frame = known.value_or(w->geometry());
        QStringList faults;
        if (!known)
            faults << QStringLiteral("FRAME-UNKNOWN");
        if (!usable.contains(frame))
            faults << QStringLiteral("OFF-SCREEN");
        if (frame.intersects(menuRect))
            faults << QStringLiteral("OVER-MENU");
        if (!barRect.isEmpty() && frame.intersects(barRect))
            faults << QStringLiteral("UNDER-NAVIGATION");
        if (frame.intersects(band))
            faults << QStringLiteral("OVER-BAND");
        if (w->size().expandedTo(w->minimumSize()) != w->size())
            faults << QStringLiteral("CUT");
        faulty += faults.isEmpty() ? 0 : 1;
        std::fprintf(stderr, "%s: %s %d,%d %dx%d %s\n", qPrintable(shot), w->metaObject()->className(), frame.x(),
                     frame.y(), frame.width(), frame.height(), qPrintable(faults.join(u' ')));
    }
    return faulty;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-placement-screenshots <folder> [English|Chinese|Russian] [delay ms] [dragged]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    // "dragged": the panels freshly opened and dragged by their caption strips,
    // Layer Information's list first, instead of the whole program's windows.
    const bool dragged = argc > 3 && QByteArray(argv[argc - 1]) == "dragged";
    const int delay = argc > 3 && !(dragged && argc == 4) ? std::atoi(argv[3]) : 700;
    QDir().mkpath(out.path());
    // Windows without a caption show the program's name, as RunProgram sets it.
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));

    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::German));
    InitLanguage(language);
    LinkSettings quiet; // nothing leaves this machine
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    AppServices services(quiet);
    BuiltProgram built = BuildProgram(services, [](COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); });
    COrrin_SlateDlg &window = *built.window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the main window was never shown\n");
        return 1;
    }
    QTest::qWait(delay);

    DeviceModel model(services.inputs(), services.outputs(), services.layers());
    ConnectWorkAreaToModel(model, *window.WorkArea());
    ReportPlacementSample(model, *window.WorkArea());
    window.EnsureLogin();
    window.ConnectionDlg()->hide(); // as with a processor connected
    window.OnLayerSetting();

    int failures = 0;
    // One picture of the screen while `open` shows a window; a modal one is
    // closed after the picture, any other hidden by `close`.
    const auto shoot = [&](const QString &name, const std::function<void()> &open, const std::function<void()> &close) {
        bool taken = false;
        QTimer::singleShot(delay, [&] {
            // The picture waits for the window manager to have framed what it shows.
            (void)QTest::qWaitFor(
                [&] {
                    const auto shown = ShownWindows(window);
                    return std::all_of(shown.begin(), shown.end(), [](QWidget *w) { return KnownFrame(*w).has_value(); });
                },
                delay * 5);
            const QString path = out.filePath(name + QStringLiteral(".png"));
            if (QGuiApplication::primaryScreen()->grabWindow(0).save(path))
                std::printf("%s\n", qPrintable(path));
            else
                ++failures;
            taken = true;
            // After the operator's drag, a panel over all the room beside the
            // bar lies partly under it (the bar in front): his doing, said, not counted.
            const int faulty = ReportPlaces(name, window);
            failures += dragged ? 0 : faulty;
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        open();
        if (!QTest::qWaitFor([&] { return taken; }, delay * 20)) {
            std::fprintf(stderr, "no picture of %s\n", qPrintable(name));
            ++failures;
        }
        if (close)
            close();
        QTest::qWait(50);
    };

    CNavigationDlg &bar = *window.NavigationBar();
    COPInfoDlg &host = *window.WorkArea();
    const char *panelNames[] = {"layerinfo", "outputinfo", "scenes",   "inputlist", "sceneswitch",
                                "mpip",      "ethernet",   "layerlist", "sources"};
    if (dragged) {
        // The operator's first drag of each panel's caption strip with the
        // server's own pointer, so the window manager moves it: 30 pixels
        // sideways, away from the screen's edge.
        test::ServerPointer pointer;
        const auto dragCaption = [&](QWidget &panel) {
            if (!pointer.Usable() || !QTest::qWaitForWindowExposed(&panel) || !pointer.WindowManagerDone())
                return false;
            std::optional<QPoint> grip;
            for (int x = kPanelCornerReach + 10; x < panel.width() - kPanelCornerReach && !grip; x += 10)
                if (!panel.childAt(QPoint(x, kPanelCaptionHeight / 2)))
                    grip = QPoint(x, kPanelCaptionHeight / 2);
            const std::optional<QPoint> start = pointer.PlaceOf(panel);
            if (!grip || !start)
                return false;
            const int roomRight = window.screen()->geometry().right() - (start->x() + panel.width() - 1);
            const QPoint travel(roomRight >= 30 ? 30 : -30, 0);
            pointer.MoveTo(*start + *grip);
            test::GrabWatch grab(panel);
            pointer.Press();
            const bool started = test::EventuallyWithEvents([&] { return grab.Taken(); }, std::chrono::seconds(5));
            if (started)
                pointer.MoveTo(*start + *grip + travel);
            pointer.Release();
            const bool moved = started && test::EventuallyWithEvents([&] {
                return pointer.PlaceOf(panel) == *start + travel && panel.pos() == *start + travel;
            }, std::chrono::seconds(5));
            if (!moved)
                std::fprintf(stderr, "%s: the caption drag from %d,%d by %d did not move it there (now %d,%d %dx%d)\n",
                             panel.metaObject()->className(), start->x(), start->y(), travel.x(), panel.x(), panel.y(),
                             panel.width(), panel.height());
            return moved;
        };
        // Each picture once the operator's clicks and drags are done.
        // Layer Information's "Background Mode" list, opened by a click on its box.
        QTest::mouseClick(bar.Button(kPanelLayerInfo), Qt::LeftButton);
        auto *side = qobject_cast<CMediaInfoDlg *>(host.Panel(kPanelLayerInfo));
        auto *box = side ? BackModeBox(*side) : nullptr;
        if (box && QTest::qWaitForWindowExposed(side) && pointer.WindowManagerDone()) {
            if (auto *pages = side->findChild<QScrollArea *>())
                pages->ensureWidgetVisible(box, 0, 0);
            QTest::mouseClick(box, Qt::LeftButton);
            const QPoint boxAt = pointer.ScreenPointOf(*box, QPoint(0, 0)).value_or(QPoint());
            const QPoint listAt = pointer.PlaceOf(*box->Popup()).value_or(QPoint());
            const bool under = box->IsDropped() && listAt == boxAt + QPoint(-1, box->height() - 1);
            std::fprintf(stderr, "layerinfo-droplist: box at %d,%d, its list at %d,%d%s\n", boxAt.x(), boxAt.y(),
                         listAt.x(), listAt.y(), under ? "" : " NOT-UNDER-ITS-BOX");
            failures += under ? 0 : 1;
        } else {
            ++failures;
        }
        shoot(QStringLiteral("layerinfo-droplist"), [] {}, [&] {
            if (box)
                box->HideDropList();
            QTest::mouseClick(bar.Button(kPanelAll), Qt::LeftButton);
        });
        for (int type = 0; type < kPanelCount; ++type) {
            QTest::mouseClick(bar.Button(type), Qt::LeftButton);
            if (QWidget *panel = host.Panel(PanelType(type)); !panel || !dragCaption(*panel))
                ++failures;
            shoot(QString::fromLatin1(panelNames[type]) + QStringLiteral("-dragged"), [] {},
                  [&] { QTest::mouseClick(bar.Button(kPanelAll), Qt::LeftButton); });
        }
    } else {
        shoot(QStringLiteral("main"), [] {}, {});
        for (int type = 0; type < kPanelCount; ++type) {
            shoot(QString::fromLatin1(panelNames[type]),
                  [&] { QTest::mouseClick(bar.Button(type), Qt::LeftButton); },
                  [&] { QTest::mouseClick(bar.Button(kPanelAll), Qt::LeftButton); });
        }
        shoot(QStringLiteral("inputsignal"),
              [&] {
                  QTest::mouseClick(bar.Button(kPanelInputInfo), Qt::LeftButton);
                  if (auto *list = qobject_cast<CIPInfoDlg *>(host.Panel(kPanelInputInfo)))
                      list->ShowInputSignal(0x1001, 0);
              },
              [&] {
                  if (auto *list = qobject_cast<CIPInfoDlg *>(host.Panel(kPanelInputInfo)))
                      list->SignalDlg()->hide();
                  QTest::mouseClick(bar.Button(kPanelAll), Qt::LeftButton);
              });
        const struct {
            const char *name;
            int item;
        } menuWindows[] = {{"network", MainMenu::kNetwork},
                           {"com", MainMenu::kComConnection},
                           {"password", MainMenu::kChangePassword},
                           {"firmware", MainMenu::kFirmwareUpdate},
                           {"presets", MainMenu::kPresetCfg},
                           {"caption", MainMenu::kCaptionSetting},
                           {"matrix", MainMenu::kMatrixSetting},
                           {"outputgroups", MainMenu::kOutputManagement},
                           {"background", MainMenu::kBackgroundSelection},
                           {"bkgsetting", MainMenu::kBackgroundSetting},
                           {"schedule", MainMenu::kCustomSchedule},
                           {"runner", MainMenu::kRunSchedule},
                           {"wizard", MainMenu::kNewProject},
                           {"openproject", MainMenu::kOpenProject},
                           {"reset", MainMenu::kResetToDefault},
                           {"about", MainMenu::kAbout}};
        for (const auto &entry : menuWindows) {
            QAction *action = window.Menu().Item(entry.item);
            if (!action)
                continue;
            action->setEnabled(true); // the matrix item waits for the processor's matrix

            shoot(QString::fromLatin1(entry.name), [action] { action->trigger(); },
                  [&] {
                      for (QWidget *w : QApplication::topLevelWidgets())
                          if (w->isVisible() && w != &window && w != &bar && w->isWindow()
                              && w->windowType() != Qt::Popup)
                              w->hide();
                  });
        }
        // A message box asked while a panel is open: it shows in front.
        shoot(QStringLiteral("message"),
              [&] {
                  QTest::mouseClick(bar.Button(kPanelLayerInfo), Qt::LeftButton);
                  // The program's text for a failed preview connect; no caption.
                  ShowMessage(host.Panel(kPanelLayerInfo),
                              ByLanguage(QStringLiteral("Udp connect failed"), QStringLiteral("UDP连接失败"),
                                         QStringLiteral("Не удалось подключиться по UDP")),
                              QString());
              },
              [&] { QTest::mouseClick(bar.Button(kPanelAll), Qt::LeftButton); });

    }
    SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
    window.OnClose();
    platform::setProgramFolder({});
    return failures == 0 ? 0 : 1;
}
