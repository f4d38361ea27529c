// Starts the main window in a program folder of its own, lets it settle and
// writes a picture of it or of one of its windows:
//   slate-screenshot <out.png> [language] [main|network|com|login|password|busy|busyread|outputs|layers|navigation|screen|blending|gamma|split|switched] [delay ms]
// "outputs" and "layers" draw the work area with a processor state as a
// read-back leaves it, in the output and in the layer view. "switched" starts
// in another language with every panel the program registers, switches to
// the one given from the menu, opens the layer list from the navigation bar
// and draws the whole screen.
// The other views open their window as the operator does, in the program
// started as the operator meets it, and take it where and as large as the
// program placed it: "network", "com", "password" and "login" from the main
// menu; "busy" the progress window of a search started in the network
// window; "busyread" the progress window of a read-back on a serial line,
// with its Stop button; "screen" the screen properties panel for a new screen of an LCD
// wall and "blending" the same panel for an existing screen with blending
// on, each from the canvas's menu, "gamma" the gamma-curve editor in it;
// "split" the split-pattern picker from the canvas's menu; "navigation" the
// navigation bar from the screen.
#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "program/ProgramRun.h"
#include "shell/BusyDisplay.h"
#include "shell/CConnectionDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "support/CanvasClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CBOXDialog.h"
#include "workarea/CBezierDlg.h"
#include "workarea/CCell.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/CanvasModel.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CSplitScreenDlg.h"
#include "ProgramShot.h"
#include "SampleScreens.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace slate;

// Eight screens in two rows of four, seams between them, and layers over
// them, reported as a read-back reports them.
void ReportSampleState(DeviceModel &model)
{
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

// A point of the canvas (its own coordinates) that the operator sees, not
// under the navigation bar, where `wanted` holds for the item under it
// (nullptr: none).
std::optional<QPoint> ShownCanvasPoint(COrrin_SlateDlg &window, const std::function<bool(const CCell *)> &wanted)
{
    CPaintDlg &dlg = *window.WorkArea()->PaintDlg();
    QWidget &canvas = dlg.canvas();
    const QRect shown = canvas.visibleRegion().boundingRect();
    const CNavigationDlg *bar = window.NavigationBar();
    const QRect barFrame = bar->isVisible() ? tools::ProgramShot::KnownFrame(*bar).value_or(bar->frameGeometry()) : QRect();
    for (int y = shown.top() + 10; y < shown.bottom() - 10; y += 8)
        for (int x = shown.left() + 10; x < shown.right() - 10; x += 8) {
            const QPoint at(x, y);
            if (!barFrame.contains(canvas.mapToGlobal(at)) && wanted(dlg.canvas().model().FindCellAt(at)))
                return at;
        }
    return std::nullopt;
}

// A right click on the canvas as the mouse gives it, and a click on the item
// `command` of the menu it opens.
bool RunCanvasCommand(COrrin_SlateDlg &window, const std::function<bool(const CCell *)> &wanted, int command)
{
    const std::optional<QPoint> at = ShownCanvasPoint(window, wanted);
    if (!at) {
        std::fprintf(stderr, "no place on the canvas to click\n");
        return false;
    }
    if (!testing_support::ChooseFromCanvasMenu(window, *at, command)) {
        std::fprintf(stderr, "the canvas's menu did not open or has no item %d to click\n", command);
        return false;
    }
    return true;
}

// A click on a drop list and a click on its item `row`, as the mouse gives
// them; false, said, when the list never opened.
bool PickFromDropList(CDropButton &button, int row)
{
    test::ClickAsOperator(&button);
    if (!QTest::qWaitFor([&] { return button.IsDropped(); }, 3000) || !QTest::qWaitForWindowExposed(button.Popup())) {
        std::fprintf(stderr, "the drop list never opened\n");
        return false;
    }
    CDropList &list = *button.List();
    list.scrollToItem(list.item(row)); // as the wheel brings it into view
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    return true;
}

bool OnScreen(const CCell *cell, PortId port) { return cell && cell->isScreen() && cell->m_nPortId == port; }

// The views of windows the operator opens, in the program started as
// ProgramShot starts it; 0 when the picture was written.
int ShootOpenedWindow(const QString &which, const QString &language, const QString &out)
{
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;
    COrrin_SlateDlg &window = program.Window();
    // A message the view does not draw (a search that found nothing) is answered.
    SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
    const auto noPreparation = [](QWidget &) {};
    if (which == u"com" || which == u"password") {
        const int item = which == u"com" ? MainMenu::kComConnection : MainMenu::kChangePassword;
        return tools::ProgramShot::SaveModalWhenPlaced(out, [&] { program.RunMenu(item); }, noPreparation);
    }
    if (which == u"login") {
        // The program's own login dialog, asked for while a password is needed.
        window.SetLoginPrompt({});
        const int result = tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { program.RunMenu(MainMenu::kLogin); }, noPreparation);
        // The close that follows asks for no login.
        window.SetLoginPrompt([] { return true; });
        return result;
    }
    if (which == u"network") {
        program.RunMenu(MainMenu::kNetwork);
        return tools::ProgramShot::SaveWhenPlaced(*window.NetworkDlg(), out);
    }
    if (which == u"busy") {
        // A search from the network window: the operator picks the local
        // address (loopback: nothing leaves this machine).
        program.RunMenu(MainMenu::kNetwork);
        CNetWorkDlg &network = *window.NetworkDlg();
        if (!QTest::qWaitForWindowExposed(&network))
            return 1;
        CDropList &addresses = *network.LocalIpList()->List();
        int loopback = -1;
        for (int i = 0; i < addresses.GetCount(); ++i)
            if (addresses.item(i)->text() == u"127.0.0.1")
                loopback = i;
        if (loopback < 0) {
            std::fprintf(stderr, "no loopback address to search from\n");
            return 1;
        }
        if (!PickFromDropList(*network.LocalIpList(), loopback))
            return 1;
        CProgressDlg &progress = *window.ProgressDlg();
        if (!QTest::qWaitFor([&] { return progress.isVisible(); }, 3000)) {
            std::fprintf(stderr, "the search showed no progress window\n");
            return 1;
        }
        const int result = tools::ProgramShot::SaveWhenPlaced(progress, out);
        // The search ends by its own time-out.
        (void)QTest::qWaitFor([&] { return !network.IsSearching(); }, 15000);
        return result;
    }
    if (which == u"busyread") {
        // A serial line's read, as its Connect starts one: its request goes
        // nowhere (nothing is connected), and the read waits for its answer.
        program.Services().link().SetLinkType(CFXSocket::Serial);
        ReadBackTiming quick;
        quick.deviceInfoWaitMs = 1;
        window.Sync().ReadBack().SetTiming(quick);
        window.Sync().ReadAfterLinkOpened();
        CProgressDlg &progress = *window.ProgressDlg();
        if (!QTest::qWaitFor([&] { return progress.isVisible(); }, 3000)) {
            std::fprintf(stderr, "the read showed no progress window\n");
            return 1;
        }
        return tools::ProgramShot::SaveWhenPlaced(progress, out);
    }
    if (which == u"navigation")
        return tools::ProgramShot::SaveScreenPartWhenPlaced({window.NavigationBar()}, out);

    // The canvas's windows, over the sample wall in the output view.
    static DeviceModel model(program.Services().inputs(), program.Services().outputs(), program.Services().layers());
    ConnectWorkAreaToModel(model, *window.WorkArea());
    ReportSampleState(model);
    window.OnOutputSetting();
    constexpr PortId kPort = 0x0201;
    const auto onScreen = [](const CCell *cell) { return OnScreen(cell, kPort); };
    if (which == u"split") {
        if (!RunCanvasCommand(window, onScreen, CPaintDlg::kCmdSplitScreen))
            return 1;
        CSplitScreenDlg &picker = *window.WorkArea()->PaintDlg()->SplitPicker();
        if (!QTest::qWaitForWindowExposed(&picker))
            return 1;
        test::ClickAsOperator(&picker, picker.Cell(4).rect.center());
        return tools::ProgramShot::SaveWhenPlaced(picker, out);
    }
    CBOXDialog &box = *window.WorkArea()->BoxDialog();
    if (which == u"screen") {
        window.WorkArea()->PaintDlg()->SetLayoutMode(2); // an LCD wall: the seams are shown
        if (!RunCanvasCommand(window, [](const CCell *cell) { return cell == nullptr; }, CPaintDlg::kCmdNewScreen))
            return 1;
        if (!QTest::qWaitForWindowExposed(&box))
            return 1;
        // The operator chooses the custom resolution.
        CDropButton *list = nullptr;
        for (CDropButton *b : box.findChildren<CDropButton *>())
            if (b->ControlIdValue() == CBOXDialog::kListResolution)
                list = b;
        if (!list)
            return 1;
        CDropButton &resolutions = *list;
        int custom = -1;
        for (int i = 0; i < resolutions.List()->GetCount(); ++i)
            if (resolutions.List()->GetItemData(i) == std::uint32_t(kCustomResolutionIndex))
                custom = i;
        if (custom < 0 || !PickFromDropList(resolutions, custom))
            return 1;
        return tools::ProgramShot::SaveWhenPlaced(box, out);
    }
    if (which != u"blending" && which != u"gamma") {
        std::fprintf(stderr, "unknown window %s\n", qPrintable(which));
        return 2;
    }
    _SCREEN_INFO &screen = *program.Services().outputs().FindOutputByPortId(kPort)->screen;
    screen.edgeBlend[1] = {1, 1, 22, 2, 1664, 256};
    screen.userTables[1] = {60, 30, 180, 230};
    screen.outputWidth = 2560;
    screen.outputHeight = 1200;
    screen.resolutionIndex = kCustomResolutionIndex;
    if (!RunCanvasCommand(window, onScreen, CPaintDlg::kCmdScreenProperty))
        return 1;
    if (!QTest::qWaitForWindowExposed(&box))
        return 1;
    test::ClickAsOperator(box.control(CBOXDialog::kButtonH2));
    test::ClickAsOperator(box.control(CBOXDialog::kButtonTable1 + 1));
    if (which == u"gamma")
        return tools::ProgramShot::SaveShownPartWhenPlaced(*box.GammaEditor(), out);
    return tools::ProgramShot::SaveWhenPlaced(box, out);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-screenshot <out.png> [English|Chinese|Russian] "
                             "[main|network|com|login|password|busy|busyread|outputs|layers|navigation|screen|blending|gamma|split|"
                             "switched] [delay ms]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString which = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("main");
    const int delay = argc > 4 ? std::atoi(argv[4]) : 1500;

    const bool switched = which == QLatin1String("switched");
    // Windows without a caption show the program's name, as RunProgram sets it.
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    if (which != u"main" && which != u"outputs" && which != u"layers" && !switched)
        return ShootOpenedWindow(which, language, out);

    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::German)); // take the saved language
    // "switched" starts in another language than the one it switches to.
    const QString first = language == QLatin1String("English") ? QStringLiteral("Chinese") : QStringLiteral("English");
    InitLanguage(switched ? first : language);

    // Nothing leaves this machine: the link binds nothing until a connection is made.
    LinkSettings quiet;
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    AppServices services(quiet);

    SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
    // The whole program, as operators run it.
    const BuiltProgram program =
        BuildProgram(services, [](COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); });
    COrrin_SlateDlg &window = *program.window;
    window.show();

    if (which != u"main") {
        static DeviceModel model(services.inputs(), services.outputs(), services.layers());
        ConnectWorkAreaToModel(model, *window.WorkArea());
        ReportSampleState(model);
    }
    if (which == QLatin1String("outputs") || which == QLatin1String("layers")) {
        window.ConnectionDlg()->hide(); // as with a processor connected
        auto &canvas = window.WorkArea()->PaintDlg()->canvas();
        if (which == QLatin1String("outputs")) {
            window.OnOutputSetting();
            window.WorkArea()->PaintDlg()->SelectScreen(PortId(0x0201));
        } else {
            window.OnLayerSetting();
            canvas.model().SelectCell(canvas.model().FindLayer(1));
            canvas.blink().Start(3); // a refused layer: its red frame blinks
        }
    } else if (switched) {
        window.EnsureLogin();
        window.ConnectionDlg()->hide(); // as with a processor connected
        window.OnLayerSetting();
        const int item = language == QLatin1String("Chinese")   ? MainMenu::kLanguageChinese
                         : language == QLatin1String("Russian") ? MainMenu::kLanguageRussian
                                                                 : MainMenu::kLanguageEnglish;
        window.Menu().Item(item)->trigger();
        window.NavigationBar()->show();
        // The operator clicks a bar the window manager has framed: the list
        // is placed clear of the frame it has then.
        if (!QTest::qWaitForWindowExposed(window.NavigationBar())
            || !tools::ProgramShot::WaitForKnownFrame(*window.NavigationBar()))
            return 1;
        // A click as the mouse gives it: the press flips the button.
        QWidget *button = window.NavigationBar()->Button(kPanelLayerList);
        const QPointF at = QRectF(button->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(button, &event);
        }
    }

    int status = 1;
    QTimer::singleShot(delay, [&] {
        // The navigation bar and the panels are windows of their own.
        const QPixmap picture = switched ? QGuiApplication::primaryScreen()->grabWindow(0) : window.grab();
        status = picture.save(out) ? 0 : 1;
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
