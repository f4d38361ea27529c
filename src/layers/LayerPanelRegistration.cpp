#include "layers/LayerPanelRegistration.h"

#include "device/link/CFXSocket.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "layers/CLayerDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"

namespace slate {

void RegisterLayerPanel()
{
    AddWorkAreaPanelFactory([](COPInfoDlg &host) {
        auto *panel = new CLayerDlg(GlobalLayerTable(), host.PaintDlg(), GlobalInputTable(), &host);
        panel->hide();
        panel->SetLayoutMode(host.PaintDlg()->LayoutMode());
        panel->AttachToCanvas([] { return CFXSocket::GetInstance(); },
                              [&host] { return host.ScenePreviewActive(); });
        const WorkAreaHostHooks &hooks = host.Hooks();
        if (hooks.ask)
            panel->SetMessageAsker(hooks.ask);
        if (hooks.ensureLogin)
            panel->SetChangeGuard(hooks.ensureLogin);
        QObject::connect(&host, &COPInfoDlg::languageApplied, panel, &CLayerDlg::ApplyLanguage);
        QObject::connect(panel, &CLayerDlg::buttonStateChanged, &host,
                         [&host](bool released) { host.ReportPanelState(kPanelLayerList, released); });
        host.SetPanel(kPanelLayerList, panel);
    });
}

} // namespace slate
