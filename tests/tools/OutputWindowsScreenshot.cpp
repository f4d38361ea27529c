// Draws one of the program's output windows with sample content, opened as the
// operator opens it and placed by the program, and writes its picture:
//   slate-outputs-screenshot <out.png> [English|Chinese|Russian] [info|groups|matrix|mpip|mpipinfo]
#include "ProgramShot.h"

#include "controls/CGdipButton.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "outputs/CMPIPDlg.h"
#include "outputs/CMpipLayerInfoDlg.h"
#include "outputs/CMartixSettingDlg.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/ORX_OPGroupDlg.h"
#include "outputs/ORX_OutputGroupDlg.h"

#include <QApplication>

#include <cstdio>

using namespace slate;

namespace {

// Fills six inputs and six outputs, each given its index and the count of six. Every output except
// output 4 gets a screen; output 2's screen is 3840 by 2160 and the others are 1920 by 1080.
void FillOutputTables(InputTable &inputs, OutputTable &outputs)
{
    const PortId in[] = {MakePortId(0, 2, PortType::Hdmi), MakePortId(1, 2, PortType::Hdmi),
                         MakePortId(0, 3, PortType::Dvi),  MakePortId(1, 3, PortType::Dvi),
                         MakePortId(0, 1, PortType::FourK), MakePortId(0, 4, PortType::Sdi)};
    inputs.AllocInputTable(6);
    for (std::uint32_t i = 0; i < 6; ++i)
        inputs.SetInputPortInfo({in[i], i, 6, {}});
    outputs.AllocOutputTable(6);
    for (std::uint32_t i = 0; i < 6; ++i) {
        // Outputs 0 to 3 take i % 2 and i / 2 as their first two arguments, so 0→(0,0), 1→(1,0),
        // 2→(0,1) and 3→(1,1). Output 4 is the multi-preview port and output 5 is SDI, both with 4
        // as the second argument.
        const PortId id = i < 4 ? MakePortId(int(i % 2), int(i / 2), 0)
                                : MakePortId(int(i - 4), 4, i == 4 ? PortType::OutMultiPreview : PortType::OutSdi);
        outputs.SetOutputPortInfo({id, i, 6, {}});
        // The multi-preview output gets no screen, so its screen is left as it was.
        if (i == 4)
            continue;
        // Screen numbers start at 1, so output 0 has screen 1 and output 5 has screen 6.
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), id, 128, 128);
        screen.outputWidth = i == 2 ? 3840 : 1920;
        screen.outputHeight = i == 2 ? 2160 : 1080;
        outputs.at(int(i))->screen = screen;
    }
}

// The multi-preview output in a user layout of nine windows, three by three,
// each showing one of the inputs; the first input has a signal.
void FillMultiPreview(InputTable &inputs, OutputTable &outputs)
{
    // Only input 0 gets a signal, so the other inputs stay without one.
    _SIGNAL_INFO signal;
    signal.id = inputs.at(0)->port->id;
    signal.SIGNALHACTIVE = 1920;
    signal.SIGNALVACTIVE = 1080;
    inputs.at(0)->signal = signal;
    _MPIP_INFO info;
    info.MPREVIEWTYPE = kMpipUserLayout;
    info.MPREVIEWOPPORT = outputs.at(4)->port->id;
    info.PORTINPUT = inputs.at(1)->port->id;
    info.PORTINPUTNAME = QStringLiteral("2-HDMI C");
    for (int k = 0; k < kMpipWindowCount; ++k) {
        _MPIP_WINDOW &w = info.windows[std::size_t(k)];
        // Window k sits in column k % 3 and row k / 3 of a grid of 640 by 360 cells. For example,
        // k = 4 starts at 640,360, which is the middle cell.
        w = {kMpipUserLayout, 1, 640 * (k % 3), 360 * (k / 3), 640, 360, 0, 0, 0, 1920, 1080, 1920, 1080,
             std::uint8_t(k), info.MPREVIEWOPPORT};
        // The inputs repeat every six windows; for example, window 7 shows input 1.
        info.MPREVIEWIPPORT[std::size_t(k)] = inputs.at(k % 6)->port->id;
    }
    // Only the middle window has crop switched on, which the "mpipinfo" picture shows.
    info.windows[4].CROP_ONOFF = 1;
    info.windows[4].CROP_HS = 100;
    info.windows[4].CROP_HAC = 1720;
    // The info is stored only after every window is set; the "mpipinfo" branch reads it back
    // through GetMpipInfo(0).
    outputs.SetOutputMpipInfo(info);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Only the picture path is required. The language defaults to English, and any unrecognised
    // window name falls through to the output information panel.
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-outputs-screenshot <out.png> [English|Chinese|Russian] [info|groups|matrix|mpip|mpipinfo]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString which = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("info");
    tools::ProgramShot program(language);
    // If the program never shows, the tool exits with 1 before any table is filled.
    if (!program.Shown())
        return 1;
    InputTable &inputs = program.Services().inputs();
    OutputTable &outputs = program.Services().outputs();
    FillOutputTables(inputs, outputs);
    // The output ports are added to the host only after FillOutputTables has set them.
    for (std::uint32_t i = 0; i < 6; ++i)
        program.Host().AddOutputPort(*outputs.at(int(i))->port);

    // The result stays 1 unless a save returns something else; a missing panel returns 1 at once.
    int result = 1;
    if (which == QLatin1String("groups")) {
        OutputGroups &groups = program.Outputs().Groups();
        // Group 0 is named and given outputs 0 and 2 before the window opens, so the list has
        // members to show.
        groups.SetName(0, QStringLiteral("Front wall"));
        groups.Add(0, outputs.at(0)->port->id);
        groups.Add(0, outputs.at(2)->port->id);
        program.RunMenu(MainMenu::kOutputManagement);
        ORX_OutputGroupDlg *window = program.Outputs().GroupWindow();
        ORX_OPGroupDlg &list = window->OutputList();
        list.FillOutputList();
        list.ShowGroup(0);
        // Both windows, as the program places them, in one picture.
        std::vector<QWidget *> shown{window};
        // The output list is added only when it is its own visible window; otherwise it already
        // lies inside the group window's picture.
        if (list.isWindow() && list.isVisible())
            shown.push_back(&list);
        result = tools::ProgramShot::SaveScreenPartWhenPlaced(shown, out);
    } else if (which == QLatin1String("matrix")) {
        MatrixRouting &routing = program.Outputs().Routing();
        routing.LoadFromProject(24, 8, {{3, inputs.at(0)->port->id}, {1, inputs.at(2)->port->id}});
        std::array<std::uint8_t, 32> links{};
        // Each of the sixteen pairs gets 3 then 7, which fills all 32 bytes.
        for (std::size_t k = 0; k < 16; ++k) {
            links[2 * k] = 3;
            links[2 * k + 1] = 7;
        }
        routing.ApplyDeviceLinks(links);
        routing.SetOutputCount(8);
        program.RunMenu(MainMenu::kMatrixSetting);
        CMartixSettingDlg &window = *program.Outputs().MatrixWindow();
        window.Refresh();
        // Input button 7 is pressed after Refresh, so its selection appears on the freshly loaded
        // routing.
        window.OnInputButton(7);
        result = tools::ProgramShot::SaveWhenPlaced(window, out);
    } else if (which == QLatin1String("mpip") || which == QLatin1String("mpipinfo")) {
        FillMultiPreview(inputs, outputs);
        CMPIPDlg *panel = program.PanelOf<CMPIPDlg>(kPanelMultiPreview);
        if (!panel)
            return 1;
        panel->SetPortCount(1);
        program.OpenPanel(kPanelMultiPreview);
        panel->Editor().SelectPort(0);
        // A press and release at the centre of window rectangle 4 picks the cropped middle window,
        // whose stored values the "mpipinfo" dialog then shows.
        panel->Editor().PressWindows(panel->Editor().WindowRects()[4].toQRect().center());
        panel->Editor().Release();
        if (which == QLatin1String("mpipinfo")) {
            CMpipLayerInfoDlg &dialog = *panel->PropertiesDlg();
            dialog.ShowWindowValues(&outputs.GetMpipInfo(0)->windows[4]);
            dialog.show();
            result = tools::ProgramShot::SaveWhenPlaced(dialog, out);
        } else {
            result = tools::ProgramShot::SaveWhenPlaced(*panel, out);
        }
    } else {
        CLEDWndInfoDlg *panel = program.PanelOf<CLEDWndInfoDlg>(kPanelOutputInfo);
        if (!panel)
            return 1;
        program.OpenPanel(kPanelOutputInfo);
        // This shows output 2's screen, the 3840 by 2160 one.
        panel->ShowOutput(&*outputs.at(2)->screen);
        result = tools::ProgramShot::SaveWhenPlaced(*panel, out);
    }
    return result;
}
