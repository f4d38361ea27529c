// Starts the main window in a program folder of its own, lets it settle and
// writes a picture of it or of one of its dialogs:
//   slate-screenshot <out.png> [language] [main|network|com|login|password|busy|outputs|layers|navigation|screen|blending|gamma|split|switched] [delay ms]
// "outputs" and "layers" draw the work area with a processor state as a
// read-back leaves it, in the output and in the layer view. "screen" draws
// the screen properties panel for a new screen of an LCD wall, "blending"
// the same panel for an existing screen with blending on, "gamma" its
// gamma-curve editor alone. "switched" starts in another language with every
// panel the program registers, switches to the one given from the menu, opens
// the layer list from the navigation bar and draws the whole screen.
#include "controls/CGdipButton.h"
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "shell/BusyDisplay.h"
#include "shell/CNetWorkDlg.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/CConnectionDlg.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/sync/DeviceModel.h"
#include "SampleScreens.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "shell/menu/MainMenu.h"
#include "workarea/CBOXDialog.h"
#include "workarea/CBezierDlg.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CSplitScreenDlg.h"
#include "ProgramShot.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Eight screens in two rows of four, seams between them, and layers over
// them, reported as a read-back reports them.
void ReportSampleState(slate::DeviceModel &model)
{
    using namespace slate;
    tools::ReportSampleScreens(model, [](int i, _SCREEN_INFO &screen) {
        screen.leftSeam = screen.rightSeam = 10;
        screen.splitType = i == 1 ? 3 : 0;
    });
    struct Window {
        int id, x, y, w, h;
        PortId source;
        int border;
    } windows[] = {
        {0, 300, 300, 1700, 900, 0x1801, 0},   {1, 2200, 300, 1800, 950, 0x0002, 1},
        {2, 4300, 600, 3000, 1500, 0x6001, 0}, {3, 700, 1400, 2400, 700, 0x1000, 0},
    };
    for (const Window &w : windows) {
        _LAYER_INFO &layer = *model.layers().FindLayer(w.id);
        layer.onOff = 1, layer.source = w.source, layer.HS = w.x, layer.VS = w.y;
        layer.HACTIVE = w.w, layer.VACTIVE = w.h;
        layer.borderOn = w.border, layer.borderRed = 255;
        layer.area4k = w.source == 0x6001 ? 2 : 0;
    }
    emit model.layerWindowsRestored();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-screenshot <out.png> [English|Chinese|Russian] "
                             "[main|network|com|login|password|busy|outputs|layers|navigation|screen|blending|gamma|split|"
                             "switched] [delay ms]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString which = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("main");
    const int delay = argc > 4 ? std::atoi(argv[4]) : 1500;

    QTemporaryDir folder;
    slate::platform::setProgramFolder(folder.path());
    slate::COrrin_SlateApp::PrepareServices(QLocale(QLocale::German)); // take the saved language
    const bool switched = which == QLatin1String("switched");
    // "switched" starts in another language than the one it switches to.
    const QString first = language == QLatin1String("English") ? QStringLiteral("Chinese") : QStringLiteral("English");
    slate::InitLanguage(switched ? first : language);

    // Nothing leaves this machine: the link binds nothing until a connection is made.
    slate::LinkSettings quiet;
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    slate::AppServices services(quiet);

    slate::SetMessageResponder([](const slate::MessageRequest &) { return QMessageBox::Ok; });
    // The whole program, as operators run it.
    const slate::BuiltProgram program =
        slate::BuildProgram(services, [](slate::COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); });
    slate::COrrin_SlateDlg &window = *program.window;
    window.show();

    // The dialog to draw, shown over the main window.
    QWidget *target = &window;
    std::unique_ptr<QWidget> owned;
    const QString busyText = slate::LoadLangString(u"IDS_SEARCH_MACHINE");
    if (which == QLatin1String("com") || which == QLatin1String("password")) {
        // The program's own dialog, from its menu, placed by it.
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        QTest::qWait(delay);
        const int item =
            which == QLatin1String("com") ? slate::MainMenu::kComConnection : slate::MainMenu::kChangePassword;
        const int result = slate::tools::ProgramShot::SaveModalWhenPlaced(
            out,
            [&] {
                QAction *action = window.Menu().Item(item);
                action->setEnabled(true); // as once logged in
                action->trigger();
            },
            [](QWidget &) {});
        window.OnClose();
        return result;
    }
    if (which == QLatin1String("network")) {
        target = window.NetworkDlg();
    } else if (which == QLatin1String("login")) {
        owned = std::make_unique<slate::CUserLoginDlg>(&services.users(), &window);
    } else if (which == QLatin1String("busy")) {
        window.Busy().ShowBusy(true, &busyText);
        target = window.ProgressDlg();
    } else if (which == QLatin1String("outputs") || which == QLatin1String("layers")) {
        static slate::DeviceModel model(services.inputs(), services.outputs(), services.layers());
        slate::ConnectWorkAreaToModel(model, *window.WorkArea());
        ReportSampleState(model);
        window.ConnectionDlg()->hide(); // as with a processor connected
        auto &canvas = window.WorkArea()->PaintDlg()->canvas();
        if (which == QLatin1String("outputs")) {
            window.OnOutputSetting();
            window.WorkArea()->PaintDlg()->SelectScreen(slate::PortId(0x0201));
        } else {
            window.OnLayerSetting();
            canvas.model().SelectCell(canvas.model().FindLayer(1));
            canvas.blink().Start(3); // a refused layer: its red frame blinks
        }
    } else if (which == QLatin1String("split")) {
        // The split-pattern picker over the canvas, pattern 4 checked.
        auto *picker = window.WorkArea()->PaintDlg()->SplitPicker();
        picker->OnLButtonDown(picker->Cell(4).rect.center());
        target = picker;
    } else if (which == QLatin1String("navigation")) {
        window.NavigationBar()->ApplyLanguage();
        window.NavigationBar()->SetButtonState(slate::kPanelLayerList, false);
        target = window.NavigationBar();
    } else if (which == QLatin1String("screen") || which == QLatin1String("blending") ||
               which == QLatin1String("gamma")) {
        static slate::DeviceModel model(services.inputs(), services.outputs(), services.layers());
        slate::ConnectWorkAreaToModel(model, *window.WorkArea());
        ReportSampleState(model);
        slate::CBOXDialog *box = window.WorkArea()->BoxDialog();
        if (which == QLatin1String("screen")) {
            window.WorkArea()->PaintDlg()->SetLayoutMode(2); // an LCD wall: the seams are shown
            box->ShowNewScreen();
            box->OnDropListSelect(slate::CBOXDialog::kListResolution, slate::kCustomResolutionIndex);
        } else {
            slate::_SCREEN_INFO &screen = *services.outputs().FindOutputByPortId(0x0201)->screen;
            screen.edgeBlend[1] = {1, 1, 22, 2, 1664, 256};
            screen.userTables[1] = {60, 30, 180, 230};
            screen.outputWidth = 2560;
            screen.outputHeight = 1200;
            screen.resolutionIndex = slate::kCustomResolutionIndex;
            box->ShowScreenProperty(0x0201);
            box->controlAs<QAbstractButton>(slate::CBOXDialog::kButtonH2)->click();
            box->controlAs<QAbstractButton>(slate::CBOXDialog::kButtonTable1 + 1)->click();
        }
        target = which == QLatin1String("gamma") ? static_cast<QWidget *>(box->GammaEditor()) : box;
        box->show();
    } else if (switched) {
        static slate::DeviceModel model(services.inputs(), services.outputs(), services.layers());
        slate::ConnectWorkAreaToModel(model, *window.WorkArea());
        ReportSampleState(model);
        window.EnsureLogin();
        window.ConnectionDlg()->hide(); // as with a processor connected
        window.OnLayerSetting();
        const int item = language == QLatin1String("Chinese")   ? slate::MainMenu::kLanguageChinese
                         : language == QLatin1String("Russian") ? slate::MainMenu::kLanguageRussian
                                                                 : slate::MainMenu::kLanguageEnglish;
        window.Menu().Item(item)->trigger();
        window.NavigationBar()->show();
        // The operator clicks a bar the window manager has framed: the list
        // is placed clear of the frame it has then.
        QElapsedTimer framing;
        framing.start();
        while (framing.elapsed() < 3000 && (!window.NavigationBar()->windowHandle()
                                             || window.NavigationBar()->windowHandle()->frameMargins().isNull()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A click as the mouse gives it: the press flips the button.
        QWidget *button = window.NavigationBar()->Button(slate::kPanelLayerList);
        const QPointF at = QRectF(button->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(button, &event);
        }
    } else if (which != QLatin1String("main")) {
        std::fprintf(stderr, "unknown window %s\n", qPrintable(which));
        return 2;
    }
    if (owned)
        target = owned.get();
    target->show();

    int status = 1;
    QTimer::singleShot(delay, [&] {
        // The navigation bar and the panels are windows of their own.
        const QPixmap picture = switched ? QGuiApplication::primaryScreen()->grabWindow(0) : target->grab();
        status = picture.save(out) ? 0 : 1;
        owned.reset();
        window.Busy().ShowBusy(false);
        window.OnClose();
        // Not quit(): it asks every window to close, and a panel that only
        // hides when closed refuses, which keeps the loop running.
        app.exit(status);
    });
    app.exec();
    if (status == 0)
        std::printf("%s\n", qPrintable(out));
    return status;
}
