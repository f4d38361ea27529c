// Draws the program's input list, opened from the navigation bar, or its input
// signal window, opened from the list, on a sample input table, each placed by
// the program, and writes one picture:
//   slate-input-screenshot <out.png> [English|Chinese|Russian] [list|vga|dvi|dp|fourk|sdi]
#include "ProgramShot.h"
#include "controls/CGdipButton.h"
#include "device/tables/InputTable.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"

#include <QApplication>

#include <cstdio>

using namespace slate;

namespace {

// Builds a signal report with the crop on and inset 16 pixels left and right and 8 pixels top and
// bottom. For 1920×1080 the crop is 1888×1064 starting at (16, 8). Brightness, contrast, colour
// and matrix fields are fixed.
_SIGNAL_INFO Sample(PortId id, int width, int height)
{
    _SIGNAL_INFO s;
    s.id = id;
    s.INPUTPORT = id;
    s.SIGNALHACTIVE = width;
    s.SIGNALVACTIVE = height;
    s.CROPHS = 16;
    s.CROPVS = 8;
    s.CROPHACTIVE = width - 32;
    s.CROPVACTIVE = height - 16;
    s.CROPONOFF = 1;
    s.BRIGHTNESS = 128;
    s.CONTRAST = 200;
    s.SATURATION = 128;
    s.RED = 191;
    s.GREEN = 128;
    s.BLUE = 64;
    s.MATRIXCONNECT = 1;
    s.MATRIXIPID = 3;
    s.MATRIXOPID = 4;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-input-screenshot <out.png> [English|Chinese|Russian] [list|vga|dvi|dp|fourk|sdi]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString what = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("list");
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;

    // Eight inputs, each set with its index and a total of 8 before any signal report is given.
    const PortId ports[] = {0x1800, 0x1001, 0x0802, 0x2803, 0x2004, 0x1805, 0x6806, 0x6007};
    InputTable &inputs = program.Services().inputs();
    inputs.AllocInputTable(8);
    for (std::uint32_t i = 0; i < 8; ++i)
        inputs.SetInputPortInfo({ports[i], i, 8, {}});
    // Sizes are in the same order as the ports. The sixth input reports 0×0.
    const int sizes[][2] = {{1920, 1080}, {1920, 1200}, {1600, 1200}, {1925, 1080},
                            {1920, 1080}, {0, 0}, {2560, 1440}, {3840, 2160}};
    for (int i = 0; i < 8; ++i)
        inputs.at(i)->SetInputSignalInfo(Sample(ports[i], sizes[i][0], sizes[i][1]));
    // The eighth input gets four areas in a two-by-two grid of its 3840×2160 picture. Area a
    // starts at x = 1920·(a % 2) and y = 1080·(a / 2), so area 3 starts at (1920, 1080).
    for (int a = 0; a < 4; ++a)
        inputs.at(7)->areas[std::size_t(a)] = {7, std::uint8_t(a + 1), 0, std::uint16_t(1920 * (a % 2)),
                                               std::uint16_t(1080 * (a / 2)), 1920, 1080, 3840, 2160};
    // Ports are added to the host only after their signal reports are set.
    for (std::uint32_t i = 0; i < 8; ++i)
        program.Host().AddInputPort(*inputs.at(int(i))->port);

    CIPInfoDlg *found = program.PanelOf<CIPInfoDlg>(kPanelInputInfo);
    if (!found)
        return 1;
    CIPInfoDlg &list = *found;
    // The cells are laid out for the eighth input's port before the list is opened.
    list.LayoutInputCells(*inputs.at(7)->port);
    program.OpenPanel(kPanelInputInfo);
    // "list" shoots the list itself; every other view goes on to the signal window.
    if (what == QLatin1String("list"))
        return tools::ProgramShot::SaveWhenPlaced(list, out);
    // Maps each view name to an input port and an area. "fourk" uses area 3, the lower-right
    // quarter of the grid above.
    const struct {
        const char *name;
        PortId port;
        int area;
    } shown[] = {{"vga", 0x0802, 0}, {"dvi", 0x1001, 0}, {"dp", 0x2803, 0}, {"fourk", 0x6007, 3}, {"sdi", 0x2004, 0}};
    // Opened as the canvas's "Input Setting" opens it for a layer's source.
    for (const auto &s : shown)
        if (what == QLatin1String(s.name))
            list.ShowInputSignal(s.port, s.area);
    CIPSIGNALINFODlg *signal = list.SignalDlg();
    signal->AppendMatrixText(QStringLiteral("IN3 OUT4 OK\r\n"));
    // The processor's adjustment reports for the input shown; the DVI view
    // also opens the advanced timing fields.
    const PortId id = signal->Editor().ShownPortId();
    // Every report below is aimed at the port the editor is showing, whichever view was picked.
    VgaClockReply vga;
    vga.inputPort = id;
    vga.value6 = 0xFFFB;
    vga.value8 = 3;
    vga.value3 = 16;
    vga.value4 = 1344;
    vga.value10 = 1344;
    signal->OnVgaReport(vga);
    VgaAdjustReply timing;
    // The first value packs the port index into the low byte and the card into the byte above it;
    // index 2 on card 1 gives 0x0102.
    timing.values = {PortIndexOf(id) | PortCardOf(id) << 8, 1920, 1080, 5994, 0, 2200, 1125, 44, 5, 220};
    signal->OnTimingReport(timing);
    signal->OnPanReport(EdidReply{id, 3, 0xFFFE});
    // The Advance button is marked checked before it is clicked.
    if (what == QLatin1String("dvi")) {
        auto *advance = signal->controlAs<CGdipButton>(CIPSIGNALINFODlg::kButtonAdvance);
        advance->SetChecked(true);
        advance->click();
    }
    return tools::ProgramShot::SaveWhenPlaced(*signal, out);
}
