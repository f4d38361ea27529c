/*
 * Registers, once per run, a work-area panel factory: each work area gets a LayerList as a direct
 * child of its host, tied to the canvas, the device link, the scene-preview state and the host's
 * message and login hooks, plus a layer-groups holder that routes its commands and transparency
 * changes through that list. The list panel and the side panel are only installed as builders and
 * made when first opened. The lookup helpers search the host's direct children, so they find
 * nothing on a host the factory has not run for.
 */
#include "layers/LayerPanelRegistration.h"

#include "device/AppServices.h"
#include "layers/CLayerDlg.h"
#include "layers/CLayerGroupDlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "layers/LayerField.h"
#include "layers/LayerGroupsHolder.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "controls/RelabelOnShow.h"

namespace slate {

namespace {

LayerGroupsHolder *GroupsHolderOf(const COPInfoDlg *host)
{
    // Only direct children are searched; a null host gives null.
    return host ? host->findChild<LayerGroupsHolder *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AddLayerGroups(COPInfoDlg &host, LayerList &layers)
{
    // The holder is parented to the host like the list, and the group lambdas reach the list by
    // reference; transparency goes through SetLayerField, so it keeps that method's layout-mode
    // and negative-value refusals.
    auto *holder = new LayerGroupsHolder(host.Hooks().groupMasks, &host);
    LayerGroupSet &groups = holder->Groups();
    groups.SetCommandSender(
        [&layers](std::uint16_t id, const CommandFrame::Params &params) { layers.SendCommand(id, params); });
    groups.SetTransparencySetter(
        [&layers](int layer, int transparency) { layers.SetLayerField(transparency, layer, kLayerFieldTransparency); });
}

QWidget *BuildLayerListPanel(COPInfoDlg &host, LayerList &layers)
{
    auto *panel = new CLayerDlg(layers, &host);
    // Stays hidden until the host shows it; its button state is reported under kPanelLayerList.
    panel->hide();
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); },
                     RelabelOnShow::Texts::Current);
    QObject::connect(panel, &CLayerDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelLayerList, released); });
    return panel;
}

QWidget *BuildLayerSidePanel(COPInfoDlg &host, AppServices &services, LayerList &layers, LayerGroupSet &groups)
{
    const WorkAreaHostHooks &hooks = host.Hooks();
    auto *side = new CMediaInfoDlg(layers, groups, services.inputs(), services.outputs(), &host);
    side->hide();
    CLayerInfoDlg &info = side->LayerInfo();
    info.SetUploadChannel(hooks.bitmapUploads);
    // Uploads of remark bitmaps mark the host busy under the RemarkUpload wait.
    info.SetBusyPoster([&host](bool busy) { host.PostBusyState(BusyWait::RemarkUpload, busy); });
    if (hooks.ask) {
        info.SetMessageAsker(hooks.ask);
        side->LayerGroups().SetMessageAsker(hooks.ask);
    }
    if (hooks.ensureLogin) {
        info.SetChangeGuard(hooks.ensureLogin);
        side->LayerGroups().SetChangeGuard(hooks.ensureLogin);
    }

    // The sources reported and the layer selected before the panel was made.
    info.RefreshSourceList();
    // One selected layer everywhere; the shown layer follows its record.
    info.ShowLayer(layers.FindLayer(layers.SelectedLayer()));
    // Selection changes after the build arrive by this signal; the two calls above cover what
    // happened before it.
    QObject::connect(&layers, &LayerList::layerSelected, &info, [&layers, &info](int id) { info.ShowLayer(layers.FindLayer(id)); });
    QObject::connect(&layers, &LayerList::layerChanged, &info, [&layers, &info](int id) {
        // The shown number counts from 1 and ids from 0: a panel showing layer 5 follows changes
        // to id 4.
        if (id == info.ShownLayerNumber() - 1)
            info.ShowLayer(layers.FindLayer(id));
    });
    QObject::connect(&host, &COPInfoDlg::sourceListChanged, &info, &CLayerInfoDlg::RefreshSourceList);
    RelabelWhenShown(side, &host, &COPInfoDlg::languageApplied, [side] { side->ApplyLanguage(); });
    QObject::connect(side, &CMediaInfoDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelLayerInfo, released); });
    return side;
}

} // namespace

void RegisterLayerPanel()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        // The list lives with the work area; its panel is built when first opened.
        auto *layers = new LayerList(services.layers(), host.PaintDlg(), services.inputs(), &host);
        layers->SetOutputTable(&services.outputs());
        // The mode is read from the canvas once here; later canvas changes are not followed by
        // this line.
        layers->SetLayoutMode(host.PaintDlg()->LayoutMode());
        layers->AttachToCanvas([&link = services.link()] { return &link; },
                               [&host] { return host.ScenePreviewActive(); });
        const WorkAreaHostHooks &hooks = host.Hooks();
        if (hooks.ask)
            layers->SetMessageAsker(hooks.ask);
        if (hooks.ensureLogin)
            layers->SetChangeGuard(hooks.ensureLogin);
        host.SetPanelBuilder(kPanelLayerList, [&host, layers] { return BuildLayerListPanel(host, *layers); });
        // Must run before the side panel can be built: its builder dereferences the holder lookup
        // without a null check.
        AddLayerGroups(host, *layers);
        host.SetPanelBuilder(kPanelLayerInfo, [&host, &services, layers] {
            return BuildLayerSidePanel(host, services, *layers, GroupsHolderOf(&host)->Groups());
        });
    });
}

LayerList *LayerListOf(const COPInfoDlg *host)
{
    return host ? host->findChild<LayerList *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CLayerDlg *LayerListPanelOf(COPInfoDlg *host)
{
    // The cast gives null when the registered panel is not a CLayerDlg.
    return host ? qobject_cast<CLayerDlg *>(host->Panel(kPanelLayerList)) : nullptr;
}

LayerGroupSet *LayerGroupsOf(COPInfoDlg *host)
{
    LayerGroupsHolder *holder = GroupsHolderOf(host);
    return holder ? &holder->Groups() : nullptr;
}

} // namespace slate
