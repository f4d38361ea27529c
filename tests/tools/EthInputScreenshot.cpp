// Draws the program's Ethernet input boards panel, opened from the navigation
// bar and placed by the program, with two ready ports, their cameras, a
// few status lines and a third port still starting, in one of the five layouts,
// or over it what the operator is told of the stored camera list (a list not
// read, rows that are not cameras, the list kept aside at a write) or the
// file dialog of its Import or Export, and writes one picture:
//   slate-eth-screenshot <out.png> [English|Chinese|Russian] [layout 0-4|listnotread|listrows|listkept|import|export]
#include "ProgramShot.h"
#include "device/tables/InputTable.h"
#include "inputs/CEthInputDlg.h"
#include "shell/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <cstdio>

using namespace slate;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-eth-screenshot <out.png> [English|Chinese|Russian] "
                             "[layout 0-4|listnotread|listrows|listkept|import|export]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QByteArray which = argc > 3 ? QByteArray(argv[3]) : QByteArray("1");
    const int layout = which.startsWith("list") ? 1 : which.toInt();
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;

    const PortId ports[] = {0x3000, 0x3001, 0x3002};
    InputTable &inputs = program.Services().inputs();
    inputs.AllocInputTable(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const _PORT_INFO port{ports[i], i, 3, {}};
        inputs.SetInputPortInfo(port);
        program.Host().AddInputPort(port);
    }
    CEthInputDlg *found = program.PanelOf<CEthInputDlg>(kPanelNetworkInputs);
    if (!found)
        return 1;
    CEthInputDlg &panel = *found;
    for (int p = 0; p < 2; ++p) {
        panel.State().OnPortStatus({ports[p], 12, 0});
        panel.State().OnPortAddress({ports[p], {192, 168, 1, std::uint8_t(200 + p)}, {255, 255, 255, 0}});
        _ETHPORT_INFO list;
        list.portId = ports[p];
        list.cameraCount = 6;
        list.addressPrefix = {192, 168, 1};
        list.cameraBytes = {20, 21, 22, 23, 24, 25};
        panel.State().OnCameraList(list);
        EthPortTypeReply type;
        type.portId = ports[p];
        type.type = layout;
        type.count = 16;
        for (int c = 0; c < 16; ++c)
            type.cellCameras[std::size_t(c)] = c < 5 ? std::uint8_t(20 + c) : 0;
        panel.State().OnPortType(type);
    }
    RawReply32 off;
    off.bytes.fill(0);
    off.bytes[0] = 0x00;
    off.bytes[1] = 0x30;
    off.bytes[2] = 22;
    panel.State().OnCamerasRemoved(off);
    panel.State().OnPortStatus({ports[0], 0, 20});
    panel.State().OnPortStatus({ports[0], 4, 23});
    panel.State().OnPortStatus({ports[0], 13, 24});
    program.OpenPanel(kPanelNetworkInputs);
    if (which.startsWith("list")) {
        EthInputState &state = panel.State();
        const QString list = state.CameraListPath();
        QString text = state.NotReadText(list, platform::WorkbookError::TooLarge, true);
        if (which == "listrows")
            text = state.RowsNotCamerasText(list, 1499, 3001);
        if (which == "listkept")
            text = state.OwnListWrittenText(
                {list, {}, list + QStringLiteral(".damaged-20261216-093015"), 1499, false});
        return tools::ProgramShot::SaveModalWhenPlaced(
            out, [&] { ShowMessage(&panel, text, QString(), QMessageBox::Ok); }, [](QWidget &) {});
    }
    if (which == "import" || which == "export") {
        QTemporaryDir lists;
        if (!tools::ProgramShot::WorkIn(lists.path(), {QStringLiteral("Cameras.xlsx"), QStringLiteral("Old.xls"),
                                                       QStringLiteral("notes.txt")}))
            return 1;
        const int button = which == "import" ? CEthInputDlg::kButtonImport : CEthInputDlg::kButtonExport;
        return tools::ProgramShot::SaveModalWhenPlaced<QFileDialog>(
            out, [&] { panel.controlAs<QAbstractButton>(button)->click(); }, [](QWidget &) {});
    }
    return tools::ProgramShot::SaveWhenPlaced(panel, out);
}
