// Starts the main window in a program folder of its own, lets it settle and
// writes a picture of it: slate-screenshot <out.png> [language] [delay ms].
// Then it gives the work area a processor state as a read-back leaves it and
// writes "<out>-outputs.png", "<out>-layers.png" and "<out>-navigation.png".
#include "device/link/CFXSocket.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/CConnectionDlg.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "device/files/LanguageFile.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/sync/DeviceModel.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Eight screens in two rows of four, seams between them, and layers over
// them, reported as a read-back reports them.
void ReportSampleState(slate::DeviceModel &model)
{
    using namespace slate;
    OutputTable &outputs = GlobalOutputTable();
    outputs.AllocOutputTable(9);
    for (std::uint32_t i = 0; i < 9; ++i) {
        const _PORT_INFO port{PortId(i < 8 ? 0x0200 + i : 0x1000), i, 9, {}};
        outputs.SetOutputPortInfo(port);
        emit model.outputPortAdded(port);
    }
    for (int i = 0; i < 8; ++i) {
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), PortId(0x0200 + i));
        screen.mosaicLeft = 200 + (i % 4) * 1940;
        screen.mosaicTop = 200 + (i / 4) * 1100;
        screen.leftSeam = screen.rightSeam = 10;
        screen.splitType = i == 1 ? 3 : 0;
        emit model.screenReported(screen);
    }
    struct Window {
        int id, x, y, w, h;
        PortId source;
        int border;
    } windows[] = {
        {0, 300, 300, 1700, 900, 0x1801, 0},   {1, 2200, 300, 1800, 950, 0x0002, 1},
        {2, 4300, 600, 3000, 1500, 0x6001, 0}, {3, 700, 1400, 2400, 700, 0x1000, 0},
    };
    for (const Window &w : windows) {
        _LAYER_INFO &layer = *GlobalLayerTable().FindLayer(w.id);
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
        std::fprintf(stderr, "usage: slate-screenshot <out.png> [English|Chinese|Russian] [delay ms]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const int delay = argc > 3 ? std::atoi(argv[3]) : 1500;

    QTemporaryDir folder;
    slate::platform::setProgramFolder(folder.path());
    slate::COrrin_SlateApp::PrepareServices(QLocale(QLocale::German)); // take the saved language
    slate::InitLanguage(language);

    // Nothing leaves this machine: the link binds nothing until a connection is made.
    slate::LinkSettings quiet;
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    slate::CFXSocket::ConfigureInstance(quiet);

    slate::COrrin_SlateDlg window;
    window.SetLoginPrompt([] { return true; });
    slate::SetMessageResponder([](const slate::MessageRequest &) { return QMessageBox::Ok; });
    window.Init();
    window.show();

    int status = 1;
    QTimer::singleShot(delay, [&] {
        status = window.grab().save(out) ? 0 : 1;
        slate::DeviceModel model;
        slate::ConnectWorkAreaToModel(model, *window.WorkArea());
        ReportSampleState(model);
        const QString base = out.endsWith(".png") ? out.chopped(4) : out;
        window.ConnectionDlg()->hide(); // as with a processor connected
        window.OnOutputSetting();
        window.WorkArea()->PaintDlg()->SelectScreen(slate::PortId(0x0201));
        QApplication::processEvents();
        if (!window.grab().save(base + "-outputs.png"))
            status = 1;
        window.OnLayerSetting();
        auto &canvas = window.WorkArea()->PaintDlg()->canvas();
        canvas.model().SelectCell(canvas.model().FindLayer(1));
        canvas.blink().Start(3); // the next paint draws the refused layer's frame
        QApplication::processEvents();
        if (!window.grab().save(base + "-layers.png"))
            status = 1;
        window.NavigationBar()->ApplyLanguage();
        window.NavigationBar()->show();
        window.NavigationBar()->SetButtonState(slate::kPanelLayerList, false);
        QApplication::processEvents();
        if (!window.NavigationBar()->grab().save(base + "-navigation.png"))
            status = 1;
        window.OnClose();
        app.quit();
    });
    app.exec();
    if (status == 0)
        std::printf("%s\n", qPrintable(out));
    return status;
}
