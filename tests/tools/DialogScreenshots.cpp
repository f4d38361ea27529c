// Draws the program's firmware dialog (from its main menu), the file dialog
// of a slot's package over it, and its system status window (from a click on
// the status area) with sample content, each placed by the program, and
// writes one picture of each:
//   slate-dialog-screenshot <out-folder> [English|Chinese|Russian]
#include "ProgramShot.h"

#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/status/CSystemInfoDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace slate;

namespace {

// Fills four input rows and three output rows. Each table is allocated before its rows are set,
// and each row gets its id, its index and the table's total, with an empty last field.
void FillTables(InputTable &inputs, OutputTable &outputs)
{
    const PortId in[] = {MakePortId(0, 0, PortType::Hdmi), MakePortId(1, 0, PortType::Dvi),
                         MakePortId(0, 0, PortType::Ethernet), MakePortId(1, 0, PortType::Ethernet)};
    inputs.AllocInputTable(4);
    for (std::uint32_t i = 0; i < 4; ++i)
        inputs.SetInputPortInfo({in[i], i, 4, {}});
    // The first output is built with a plain type of 0; the other two are Ethernet outputs.
    const PortId out[] = {MakePortId(0, 0, 0), MakePortId(0, 2, PortType::OutEthernet),
                          MakePortId(1, 2, PortType::OutEthernet)};
    outputs.AllocOutputTable(3);
    for (std::uint32_t i = 0; i < 3; ++i)
        outputs.SetOutputPortInfo({out[i], i, 3, {}});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-dialog-screenshot <out-folder> [English|Chinese|Russian]\n");
        return 2;
    }
    // Any missing folders are created. Each picture's file name carries the language, e.g.
    // "update-English.png".
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    QDir().mkpath(outDir);

    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;
    InputTable &inputs = program.Services().inputs();
    OutputTable &outputs = program.Services().outputs();
    FillTables(inputs, outputs);

    // The slot lists are reset and filled from the tables above before the menu shows the dialog.
    CUpdateDlg &update = *program.Window().UpdateDlg();
    // As the read-back's reports of the ports fill it.
    update.ResetSlotLists();
    update.FillInputSlots();
    update.FillOutputSlots();
    program.RunMenu(MainMenu::kFirmwareUpdate);
    // Only rows made by the fill calls above have cells, and item() gives null for a missing cell.
    // Row 2 of the input list and row 1 of the display list must therefore exist before their
    // cells are written.
    update.SetRowChecked(BoardKind::Input, 2, true);
    update.List(BoardKind::Input)->item(2, 1)->setText(QStringLiteral("/home/op/netVdoInput_main.tar.gz"));
    update.List(BoardKind::Input)->item(2, 2)->setText(QStringLiteral("2.a"));
    update.List(BoardKind::Input)->item(2, 3)->setText(update.LanguageText(CUpdateDlg::kTextSuccess));
    update.List(BoardKind::Display)->item(1, 3)->setText(QStringLiteral("39%"));
    // A failed save ends the run with 1, so the later pictures are not attempted.
    if (tools::ProgramShot::SaveWhenPlaced(update, outDir + QStringLiteral("/update-%1.png").arg(language)) != 0)
        return 1;
    // The folder holds the two package names the file dialog lists. It is removed when main
    // returns.
    QTemporaryDir packages;
    if (!tools::ProgramShot::WorkIn(packages.path(), {QStringLiteral("netVdoInput_main.tar.gz"),
                                                      QStringLiteral("netDisplay_main.tar.gz")}))
        return 1;
    // A double click on a slot's file cell.
    if (tools::ProgramShot::SaveModalWhenPlaced<QFileDialog>(
            outDir + QStringLiteral("/update-file-%1.png").arg(language),
            [&] { emit update.List(BoardKind::Input)->cellDoubleClicked(2, CUpdateDlg::kColFile); }, [](QWidget &) {})
        != 0)
        return 1;
    // The update dialog is hidden before the status window is opened.
    update.hide();

    program.Window().ShowSystemInfo();
    CSystemInfoDlg &status = *program.Window().SystemInfo();
    TemperatureReply t;
    t.temperature1 = 41;
    t.temperature2 = 38;
    t.temperature3 = 130;
    t.temperature4 = 45;
    t.powerUpCheck = 1;
    status.OnTemperature(t);
    // One status reply carries two port ids, each preceded by 255.
    status.OnStatusReply({255, MakePortId(0, 0, 0), 255, MakePortId(0, 0, PortType::Hdmi)});
    SupplyReply supply;
    supply.value3 = 1;
    supply.value4 = 2;
    supply.value5 = 1200;
    supply.value7 = 1100;
    status.OnVoltageReply(supply);
    // A single reply is reused for all three kinds and is never reset. The kind-0 call still
    // carries g and h from the kind-1 call, and the kind-2 call also carries a.
    BoardVersionsReply v;
    v.kind = 1;
    v.g = 0x0102;
    v.h = 0x0304;
    status.OnVersionReply(v);
    v.kind = 0;
    v.a = 1;
    status.OnVersionReply(v);
    v.kind = 2;
    v.text = QStringLiteral("V1.048");
    status.OnVersionReply(v);
    // The status window's save result becomes the program's exit code.
    return tools::ProgramShot::SaveWhenPlaced(status, outDir + QStringLiteral("/status-%1.png").arg(language));
}
