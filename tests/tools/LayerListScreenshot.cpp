// Draws the program's layer list panel with a few open layers, or its layer
// side panel on one of its tabs, or a group's membership window, each opened
// as the operator opens it and placed by the program, and writes one picture:
//   slate-layer-screenshot <out.png> [English|Chinese|Russian] [list|info|groups|members]
#include "ProgramShot.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "layers/CLayerDlg.h"
#include "layers/CLayerGroupDlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "layers/LayerGroups.h"
#include "layers/CSelectGroupDlg.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace slate;

// The view defaults to "list". "info", "groups" and "members" all go on to the side panel.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-layer-screenshot <out.png> [English|Chinese|Russian]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString view = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("list");
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;

    InputTable &inputs = program.Services().inputs();
    const PortId ports[] = {MakePortId(0, 0, PortType::Hdmi), MakePortId(1, 0, PortType::Dvi),
                            MakePortId(0, 0, PortType::FourK)};
    inputs.AllocInputTable(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const _PORT_INFO port{ports[i], i, 3, {}};
        inputs.SetInputPortInfo(port);
        program.Host().AddInputPort(port);
    }
    LayerTable &table = program.Services().layers();
    // Layers 0 to 2 are copied out of the table, changed and applied back. They start at x = -16,
    // 624 and 1264 and y = 0, 40 and 80, are each 1280×720, and have transparency 0, 64 and 128.
    // Only layer 1 has a border, and only layer 2 uses area 3.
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
    // The list view returns before the side panel or layer 1's remark is touched.
    if (view == QLatin1String("list")) {
        CLayerDlg *panel = program.PanelOf<CLayerDlg>(kPanelLayerList);
        if (!panel)
            return 1;
        program.OpenPanel(kPanelLayerList);
        return tools::ProgramShot::SaveWhenPlaced(*panel, out);
    }

    CMediaInfoDlg *found = program.PanelOf<CMediaInfoDlg>(kPanelLayerInfo);
    if (!found)
        return 1;
    CMediaInfoDlg &side = *found;
    // Group 1's first mask is written directly, before any group text is set.
    side.Groups().masks()[1][0] = 0x05;
    // The source list is refreshed after the three inputs were added to the table and the host.
    side.LayerInfo().RefreshSourceList();
    // The remark is applied to the table first, so ShowLayer reads it back through FindLayer.
    _LAYER_INFO shown = *table.FindLayer(1);
    shown.remark = QStringLiteral("Camera 2");
    shown.remarkWidth = 96;
    shown.remarkHeight = 24;
    shown.remarkTextColor = 0x0000FF;
    table.ApplyLayer(&shown);
    side.LayerInfo().ShowLayer(table.FindLayer(1));
    side.Groups().SetName(2, QStringLiteral("Stage"));
    side.Groups().SetTimeText(1, QStringLiteral("5"));
    side.Groups().Fade(1, false);
    // Only "info" selects the layer tab; "groups" and "members" both show the groups tab.
    side.SelectTab(view == QLatin1String("info") ? CMediaInfoDlg::kTabLayerInfo : CMediaInfoDlg::kTabGroups);
    program.OpenPanel(kPanelLayerInfo);
    QWidget *target = &side;
    // "members" opens group 1's membership window and shoots that window instead of the side
    // panel.
    if (view == QLatin1String("members")) {
        side.LayerGroups().Membership().OpenGroup(1);
        target = &side.LayerGroups().Membership();
    }
    return tools::ProgramShot::SaveWhenPlaced(*target, out);
}
