#include "outputs/OutputPanels.h"

#include "device/AppServices.h"
#include "device/tables/OutputTable.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"

namespace slate {

void RegisterOutputPanels()
{
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        CPaintDlg *canvas = host.PaintDlg();
        auto send = [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
            link.SendCommand(id, params);
        };
        auto *panel = new CLEDWndInfoDlg(services.outputs(), canvas, send, &host);
        panel->hide();
        // The canvas added, changed or selected a screen: the panel shows it.
        QObject::connect(canvas, &CPaintDlg::screenShown, panel, [panel, canvas](PortId port) {
            const _OUTPUT_INFO *output = canvas->Outputs().FindOutputByPortId(port);
            if (output && output->screen)
                panel->ShowOutput(&*output->screen);
        });
        QObject::connect(canvas, &CPaintDlg::allScreensDeleted, panel, &CLEDWndInfoDlg::ClearSelection);
        QObject::connect(&host, &COPInfoDlg::languageApplied, panel, &CLEDWndInfoDlg::ApplyLanguage);
        QObject::connect(panel, &CLEDWndInfoDlg::buttonStateChanged, &host,
                         [&host](bool released) { host.ReportPanelState(kPanelOutputInfo, released); });
        host.SetPanel(kPanelOutputInfo, panel);
    });
}

} // namespace slate
