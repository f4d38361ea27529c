/*
 * Builds the Ethernet input boards' state for each work-area host and ties it to the device link,
 * the busy display, the input table and the settings. The panel that shows this state is built
 * only when it is first opened. AttachEthInputState connects device-model signals to the query
 * timers and the state, and routes the boards' replies through the main window, which rearms its
 * watchdog on each one. The lambdas hold the state through a QPointer, so a signal or reply
 * arriving after the state is gone does nothing. GiveFirmwareInputAddresses lets the update dialog
 * look up a port's address text.
 */
#include "inputs/EthInputPanelRegistration.h"

#include "device/AppServices.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/link/CFXSocket.h"
#include "device/protocol/ReplyIds.h"
#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/EthInputState.h"
#include "inputs/EthernetQueryTimers.h"
#include "shell/BusyDisplay.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/ProjectFile.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "controls/RelabelOnShow.h"

#include <QPointer>

namespace slate {

namespace {

// Keeps inputs whose port id carries the Ethernet type bits, in input-table order; inputs with no
// port are skipped.
std::vector<PortId> EthernetInputIds(const InputTable &inputs)
{
    std::vector<PortId> ids;
    for (const _INPUT_INFO &input : inputs.entries())
        if (input.port && (input.port->id & kPortTypeMask) == PortType::Ethernet)
            ids.push_back(input.port->id);
    return ids;
}

// The account new cameras get: a setting, shipped in "Defaults.ini".
EthInputBoards::CameraDefaults CameraDefaultsFromSettings()
{
    // Each value comes from the user's settings, with the value from the shipped defaults passed
    // as its fallback.
    const SettingsFile defaults = DefaultSettings();
    const SettingsFile settings = Settings();
    return {settings.Read(u"camera", u"user", defaults.Read(u"camera", u"user")),
            settings.Read(u"camera", u"password", defaults.Read(u"camera", u"password"))};
}

// Only records that hold a Record reach the handler, and each one rearms the window's watchdog
// first; other alternatives under the same key are ignored. The window is captured by reference,
// so it must outlive the route.
template <class Record>
ReplyRoute Route(std::int16_t key, COrrin_SlateDlg &window, std::function<void(const Record &)> handler)
{
    return {key, [&window, handler = std::move(handler)](const ReplyRecord &record) {
                if (const auto *value = std::get_if<Record>(&record)) {
                    window.ReArmWatchdog();
                    handler(*value);
                }
            }};
}

QWidget *BuildEthInputPanel(COPInfoDlg &host, EthInputState &state)
{
    // The panel is parented to the host and starts hidden; the host decides when to show it.
    auto *panel = new CEthInputDlg(state, &host);
    panel->hide();
    // It labels itself as it is built.
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); },
                     RelabelOnShow::Texts::Current);
    QObject::connect(panel, &CEthInputDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelNetworkInputs, released); });
    QObject::connect(panel, &CEthInputDlg::panelClosed, &host, [&host] { host.RestorePreviousViewMode(); });
    return panel;
}

} // namespace

// The static flag means a second call adds no second factory.
void RegisterEthInputPanel()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &app) {
        EthInputState::Services services;
        services.send = [&link = app.link()](std::uint16_t id, const CommandFrame::Params &params) {
            link.SendCommand(id, params);
        };
        services.postBusy = [&host](bool busy) { host.PostBusyState(BusyWait::EthernetBoards, busy); };
        // As a project is read: input held at once, the window shown when it lasts.
        services.holdBusy = [&host](const QString &text) {
            if (auto *window = qobject_cast<COrrin_SlateDlg *>(host.window()))
                window->Busy().ShowAfterDelay(BusyWait::CameraList, text);
        };
        services.endBusy = [&host] {
            if (auto *window = qobject_cast<COrrin_SlateDlg *>(host.window()))
                window->Busy().End(BusyWait::CameraList);
        };
        services.portName = [&inputs = app.inputs()](PortId port) {
            // With an empty input table there is nothing to look up, so every port is named "N/A".
            return inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(port, inputs);
        };
        services.ethernetInputs = [&inputs = app.inputs()] { return EthernetInputIds(inputs); };
        services.projectFile = [] { return CurrentProjectFile(); };
        services.ask = host.Hooks().ask;
        services.dataFolder = GetExePath();
        services.cameraDefaults = CameraDefaultsFromSettings();
        // The boards' state lives with the work area from the start; the
        // panel is built at its first opening and shows it.
        auto *state = new EthInputState(app.jobs(), std::move(services), &host);
        // The last input report: the host counted the Ethernet inputs.
        QObject::connect(&host, &COPInfoDlg::networkInputsAvailable, state,
                         [&host, state](bool) { state->SetPortCount(host.Counts().ethernetInputs()); });
        // The builder runs when the panel is first opened and shows the state that already exists.
        host.SetPanelBuilder(kPanelNetworkInputs, [&host, state] { return BuildEthInputPanel(host, *state); });
        // Timers and reply routes are attached only when the host's top window is the main window.
        if (auto *window = qobject_cast<COrrin_SlateDlg *>(host.window()))
            AttachEthInputState(*window, *state, app.link());
    });
}

EthInputState *EthInputStateOf(const COPInfoDlg *host)
{
    // Searches only the host's direct children and returns the first EthInputState it finds; a
    // null host gives null.
    return host ? host->findChild<EthInputState *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AttachEthInputState(COrrin_SlateDlg &window, EthInputState &state, CFXSocket &link)
{
    EthernetQueryTimers::Hooks hooks;
    // Commands from the timers are dropped once the window has shut down.
    hooks.send = [&window, &link](std::uint16_t id, const CommandFrame::Params &params) {
        if (!window.IsShutDown())
            link.SendCommand(id, params);
    };
    // Parenting the timers to the state destroys them together with it.
    auto *timers = new EthernetQueryTimers(std::move(hooks), &state);
    QPointer<EthInputState> guarded(&state);

    DeviceModel &model = window.Sync().Model();
    // If the state is already gone, the timers are told there are 0 ports.
    QObject::connect(&model, &DeviceModel::inputPortsComplete, timers,
                     [timers, guarded] { timers->OnInputPortsComplete(guarded ? guarded->Boards().PortCount() : 0); });
    // The timers are reset before the ports, so no query goes out for ports that are being
    // cleared.
    QObject::connect(&model, &DeviceModel::ethernetInputsReset, &state, [timers, guarded] {
        timers->Reset();
        if (guarded)
            guarded->ResetPorts();
    });
    // The clearing after the output report may follow the input report: the
    // Ethernet inputs already reported keep their ports, freshly set up.
    QObject::connect(&model, &DeviceModel::deviceDataCleared, &state, [guarded, timers, &inputs = model.inputs()] {
        // For example, 3 Ethernet inputs in the table set up 3 ports again. With none, the
        // existing ports are left as they are.
        const int count = int(EthernetInputIds(inputs).size());
        if (!guarded || count == 0)
            return;
        guarded->SetPortCount(count);
        timers->OnPortsSetUpAgain(guarded->Boards().PortCount());
    });

    std::vector<ReplyRoute> routes;
    routes.push_back(Route<_ETHPORT_INFO>(RPL_ETH_DEVICE_LIST, window, [guarded](const _ETHPORT_INFO &r) {
        if (guarded)
            guarded->OnCameraList(r);
    }));
    routes.push_back(Route<EthPortAddressReply>(RPL_ETH_PORT_ADDRESS, window, [guarded](const EthPortAddressReply &r) {
        if (guarded)
            guarded->OnPortAddress(r);
    }));
    // A type reply also moves the timers on, using the port count as it stands after the reply has
    // been taken.
    routes.push_back(Route<EthPortTypeReply>(RPL_ETH_PORT_TYPE, window, [guarded, timers](const EthPortTypeReply &r) {
        if (!guarded)
            return;
        guarded->OnPortType(r);
        timers->OnPortTypeReply(guarded->Boards().PortCount());
    }));
    routes.push_back(Route<EthPortStatusReply>(RPL_ETH_PORT_STATUS, window, [guarded](const EthPortStatusReply &r) {
        if (guarded)
            guarded->OnPortStatus(r);
    }));
    routes.push_back(Route<RawReply32>(RPL_ETH_DEVICE_REMOVED, window, [guarded](const RawReply32 &r) {
        if (guarded)
            guarded->OnCamerasRemoved(r);
    }));
    // All five routes are handed to the window in one call.
    window.AddReplyRoutes(std::move(routes));
}

void GiveFirmwareInputAddresses(COrrin_SlateDlg &window)
{
    CUpdateDlg *update = window.UpdateDlg();
    EthInputState *state = EthInputStateOf(window.WorkArea());
    // Does nothing until both the update dialog and the state exist.
    if (!update || !state)
        return;
    QPointer<EthInputState> guarded(state);
    // Once the state is gone, the lookup gives an empty string for every port.
    update->SetInputBoardAddresses(
        [guarded](PortId port) { return guarded ? guarded->GetPortIpText(port) : QString(); });
}

} // namespace slate
