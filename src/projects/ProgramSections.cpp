/*
 * Registers the project sections that save and load each part of the program's state. Each section
 * is joined to the window through lambdas that look up the canvas, the work area, the output side
 * or the scene list only when called. None of these objects has to exist at registration. Each
 * lambda returns an empty value or does nothing when its target is absent. Loaded inputs and
 * output ports reach the panels as signals emitted on the DeviceModel, the same signals the
 * processor's reports use.
 */
#include "projects/ProgramSections.h"

#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "inputs/InputProjectSection.h"
#include "device/tables/OutputTable.h"
#include "inputs/EthInputPanelRegistration.h"
#include "inputs/EthInputState.h"
#include "inputs/EthProjectSection.h"
#include "layers/LayerGroupProjectSection.h"
#include "layers/LayerPanelRegistration.h"
#include "layers/LayerProjectSection.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/MpipEditorHolder.h"
#include "outputs/MatrixSection.h"
#include "outputs/MpipProjectSection.h"
#include "outputs/OutputGroupSection.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/SceneList.h"
#include "projects/SceneListSection.h"
#include "projects/ScenePanels.h"
#include "projects/ScreenSections.h"
#include "projects/ScreenTypeSection.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/ScreenProjectSections.h"

namespace slate {

namespace {

// The output ports a load put into the table reach the windows as the
// processor's output report does: in table order, numbered again so that the
// last one ends the list (the work area then counts the multi-preview outputs
// and the multi-preview editor takes its ports).
void AnnounceLoadedOutputPorts(DeviceModel &model)
{
    // An output entry with no port is skipped and gets no number.
    std::vector<_PORT_INFO> ports;
    for (const _OUTPUT_INFO &output : model.outputs().entries())
        if (output.port)
            ports.push_back(*output.port);
    const auto total = std::uint32_t(ports.size());
    // With three outputs that have ports and one without, the signals carry index 0, 1 and 2, each
    // with total 3, so the port at index 2 ends the list.
    for (std::uint32_t i = 0; i < total; ++i) {
        _PORT_INFO port = ports[i];
        port.index = i;
        port.total = total;
        emit model.outputPortAdded(port);
    }
}

} // namespace

void RegisterProgramSections(ProjectSectionRegistry &registry, COrrin_SlateDlg &window, AppServices &services)
{
    // Registered before the window's start-up makes its work area: each call
    // looks the canvas up when it runs.
    auto canvas = [&window]() -> CPaintDlg * { return window.WorkArea() ? window.WorkArea()->PaintDlg() : nullptr; };
    // With no canvas the saved mode is 0, and a loaded mode is dropped.
    registry.Register(std::make_shared<ScreenTypeSection>(
        [canvas] { return canvas() ? canvas()->LayoutMode() : 0; },
        [canvas](int mode) {
            if (canvas())
                canvas()->SetLayoutMode(mode);
        }));
    // Loaded inputs reach the panels as the processor's reports do.
    DeviceModel &model = window.Sync().Model();
    // Each loaded port is emitted as it stands. After the port marked last, inputPortsComplete is
    // emitted, as it is after a live report.
    registry.Register(std::make_shared<InputProjectSection>(
        services.inputs(), InputLoadHooks{[&model](const _PORT_INFO &port) {
                                              emit model.inputPortAdded(port);
                                              if (port.isLast())
                                                  emit model.inputPortsComplete();
                                          },
                                          [&model](const _SIGNAL_INFO &signal) { emit model.inputSignalChanged(signal); }}));
    registry.Register(std::make_shared<OutputPortsSection>(services.outputs()));
    // The output ports are announced only from LoadProjectScreens' callback, after the screens are
    // in the canvas.
    registry.Register(std::make_shared<ScreensSection>(services.outputs(), [canvas, &model](const ProjectScreens &loaded) {
        if (canvas())
            canvas()->LoadProjectScreens(loaded, [&model] { AnnounceLoadedOutputPorts(model); });
    }));
    registry.Register(std::make_shared<LayerProjectSection>(services.layers(), [canvas](std::span<const _LAYER_INFO> layers) {
        if (canvas())
            canvas()->RestoreLayerWindows(layers);
    }));
    // With no canvas an empty list of split types is saved.
    registry.Register(std::make_shared<SplitTypesSection>([canvas] {
        return canvas() ? canvas()->SplitTypesInCanvasOrder() : std::vector<std::pair<PortId, int>>{};
    }));
    MpipProjectSection::Hooks mpip;
    // Each call looks the multi-preview editor up on the current work area, and the result is null
    // when it has none.
    mpip.editor = [&window]() -> MpipLayoutEditor * {
        MpipEditorHolder *holder = MpipEditorHolder::Of(window.WorkArea());
        return holder ? &holder->Editor() : nullptr;
    };
    // The loaded multi-preview output count is written straight into the model.
    mpip.countLoaded = [&model](int count) { model.mpipOutputs = count; };
    // Each loaded preview window goes to the editor the same way as a preview-window reply from
    // the processor.
    mpip.windowLoaded = [&window](const _MPIP_WINDOW &loaded) {
        if (MpipEditorHolder *holder = MpipEditorHolder::Of(window.WorkArea()))
            holder->OnPreviewWindowReply(loaded);
    };
    registry.Register(std::make_shared<MpipProjectSection>(services.outputs(), std::move(mpip)));
    // With no Ethernet input state on the work area there is nothing to save.
    registry.Register(std::make_shared<EthProjectSection>([&window]() -> std::optional<EthProjectSnapshot> {
        EthInputState *boards = EthInputStateOf(window.WorkArea());
        return boards ? boards->CaptureProjectSnapshot() : std::nullopt;
    }));
    // The layer groups are looked up on the work area at each call.
    registry.Register(std::make_shared<LayerGroupProjectSection>(
        window.Sync().Model().groupMasks, [&window] { return LayerGroupsOf(window.WorkArea()); }));
    // The matrix routing and the output groups, when the outputs are attached.
    auto outputs = [&window] { return MainWindowOutputs::Of(window); };
    // Routing is null when the outputs are not attached. OnMatrixLoaded is called only when they
    // are.
    registry.Register(std::make_shared<MatrixSection>(
        [outputs]() -> MatrixRouting * { return outputs() ? &outputs()->Routing() : nullptr; },
        [outputs] {
            if (outputs())
                outputs()->OnMatrixLoaded();
        }));
    // This follows the matrix pattern: groups are null without outputs, and the load hook runs
    // only when they exist.
    registry.Register(std::make_shared<OutputGroupSection>(
        [outputs]() -> OutputGroups * { return outputs() ? &outputs()->Groups() : nullptr; },
        [outputs] {
            if (outputs())
                outputs()->OnGroupsLoaded();
        }));
    registry.Register(std::make_shared<SceneListSection>(
        [&window] {
            // With no scene list the saved names are empty.
            const SceneList *scenes = Scenes(window.WorkArea());
            return scenes ? scenes->Names() : QStringList();
        },
        [&window](const QStringList &names) {
            COPInfoDlg *host = window.WorkArea();
            if (SceneList *scenes = Scenes(host)) {
                scenes->SetNames(names);
                // After new names, the scene preview is marked not loaded, and the switch-preview
                // flag is passed back as it was.
                host->SetScenePreviewLoaded(false, host->SceneSwitchPreviewLoaded());
            }
        }));
}

} // namespace slate
