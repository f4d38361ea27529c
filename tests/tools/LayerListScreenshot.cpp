// Draws the layer list panel with a few open layers in a program folder of
// its own and writes one picture:
//   slate-layer-screenshot <out.png> [English|Chinese|Russian]
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "layers/CLayerDlg.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "SaveWhenDrawn.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace slate;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-layer-screenshot <out.png> [English|Chinese|Russian]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::German));
    InitLanguage(language);

    InputTable inputs;
    const PortId ports[] = {MakePortId(0, 0, PortType::Hdmi), MakePortId(1, 0, PortType::Dvi),
                            MakePortId(0, 0, PortType::FourK)};
    inputs.AllocInputTable(3);
    for (std::uint32_t i = 0; i < 3; ++i)
        inputs.SetInputPortInfo({ports[i], i, 3, {}});
    LayerTable table;
    CLayerDlg panel(table, nullptr, inputs);
    panel.resize(1100, 300);
    for (int id = 0; id < 3; ++id) {
        _LAYER_INFO layer = *table.FindLayer(id);
        layer.onOff = 1;
        layer.source = ports[id];
        layer.area4k = id == 2 ? 3 : 0;
        layer.HS = -16 + 640 * id;
        layer.VS = 40 * id;
        layer.HACTIVE = 1280;
        layer.VACTIVE = 720;
        layer.transparency = 64 * id;
        layer.borderOn = id == 1;
        layer.borderRed = 255;
        layer.borderGreen = 128;
        table.ApplyLayer(&layer);
    }
    panel.show();

    const int result = tools::SaveWhenDrawn(app, panel, out);
    platform::setProgramFolder({});
    return result;
}
