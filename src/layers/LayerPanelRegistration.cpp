#include "layers/LayerPanelRegistration.h"

#include "device/AppServices.h"
#include "layers/CLayerDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"

namespace slate {

void RegisterLayerPanel()
{
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        auto *panel = new CLayerDlg(services.layers(), host.PaintDlg(), services.inputs(), &host);
        panel->hide();
        panel->SetOutputTable(&services.outputs());
        panel->SetLayoutMode(host.PaintDlg()->LayoutMode());
        panel->AttachToCanvas([&link = services.link()] { return &link; },
                              [&host] { return host.SceneSwitchPreviewLoaded(); });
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
