/*
 * Owns the matrix routing, with its commands sent through the device link, and the two output
 * windows of the main menu. "Matrix Setting" is built hidden in the constructor, while "Output
 * Management" is built on its first request in GroupWindow. The constructor joins these to the
 * main window's matrix replies, the model's resets, the logout and the language switch.
 * ConnectMenu must run later, once the menu and the work area exist. It wires the menu items,
 * fills the routing's selection callbacks from the layer list and the multi-preview editor, and
 * links the sources panel's matrix buttons to the matrix dialog.
 */
#include "outputs/MainWindowOutputs.h"

#include "controls/RelabelOnShow.h"
#include "device/AppServices.h"
#include "device/protocol/ReplyIds.h"
#include "device/protocol/ReplyRecord.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/files/LanguageFile.h"
#include "inputs/MatrixInputLink.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/CMPIPDlg.h"
#include "outputs/MpipEditorHolder.h"
#include "outputs/CMartixSettingDlg.h"
#include "outputs/ORX_OPGroupDlg.h"
#include "outputs/ORX_OutputGroupDlg.h"
#include "shell/BusyDisplay.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

namespace slate {

namespace {

// Callers check the result for null before using it.
LayerList *LayersOf(const COrrin_SlateDlg &window)
{
    return LayerListOf(window.WorkArea());
}

// Only records that hold a RawReply32 reach the handler, as a 32-byte span. Other record kinds for
// the same key are ignored. The 16-bit reply id is stored as a signed key.
template <class Handler>
ReplyRoute RawRoute(std::uint16_t key, Handler handler)
{
    return {std::int16_t(key), [handler](const ReplyRecord &record) {
                if (const auto *raw = std::get_if<RawReply32>(&record))
                    handler(std::span<const std::uint8_t, 32>(raw->bytes));
            }};
}

} // namespace

// Null when there is no work area, or when the panel is missing or is not a CMPIPDlg.
CMPIPDlg *MultiPreviewPanel(const COrrin_SlateDlg &window)
{
    return window.WorkArea() ? qobject_cast<CMPIPDlg *>(window.WorkArea()->Panel(kPanelMultiPreview)) : nullptr;
}

MainWindowOutputs::MainWindowOutputs(COrrin_SlateDlg &window, AppServices &services)
    : QObject(&window), m_window(window), m_outputs(services.outputs())
{
    const InputTable &inputs = services.inputs();
    // The send lambda holds the link by reference, so the link must outlive the routing.
    m_routing = std::make_unique<MatrixRouting>(
        inputs, [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
            link.SendCommand(id, params);
        });

    // Built now, not on first use, so the matrix replies and OnMatrixLoaded can refresh it before
    // it is ever shown.
    m_matrixDlg = new CMartixSettingDlg(*m_routing, inputs, &window);
    m_matrixDlg->hide();
    m_matrixDlg->SetTeller([this](const QString &text) {
        // An empty text shows no message box.
        if (!text.isEmpty())
            ShowMessage(m_matrixDlg, text, LoadLangString(u"IDS_TIPS"));
    });
    connect(m_matrixDlg, &CMartixSettingDlg::autoConfigurationStarted, this, [this] {
        m_window.Busy().Show(BusyWait::MatrixAutoConfiguration, LoadLangString(u"IDS_MATRIX_AUTO_CONFIG"));
    });


    // The processor's matrix reports change the routing on this thread.
    window.AddReplyRoutes({
        RawRoute(RPL_MATRIX_LINKS,
                 [this](std::span<const std::uint8_t, 32> bytes) {
                     // Each report first updates the routing, then redraws the dialog from it.
                     m_routing->ApplyDeviceLinks(bytes);
                     m_matrixDlg->Refresh();
                 }),
        RawRoute(RPL_MATRIX_SOURCES,
                 [this](std::span<const std::uint8_t, 32> bytes) {
                     m_routing->ApplyDeviceSources(bytes);
                     m_matrixDlg->Refresh();
                 }),
    });

    DeviceModel &model = window.Sync().Model();
    // When the group window exists, the reset goes through it. Otherwise it goes straight to
    // m_groups.
    connect(&model, &DeviceModel::outputGroupsReset, this, [this] {
        if (m_outputGroupDlg)
            m_outputGroupDlg->ResetGroups();
        else
            m_groups.ResetGroups();
    });
    // A window built later lists the outputs then.
    connect(&model, &DeviceModel::deviceDataCleared, this, [this] {
        if (m_outputGroupDlg)
            m_outputGroupDlg->OutputList().FillOutputList();
    });
    // Windows that change the processor close when the operator logs out.
    connect(&window, &COrrin_SlateDlg::loggedOut, this, [this] {
        // The matrix dialog is only hidden. The group window, which may not exist yet, is closed.
        m_matrixDlg->hide();
        if (m_outputGroupDlg)
            m_outputGroupDlg->close();
    });
    // The matrix texts are redone when the dialog is shown after a language switch. Every switch
    // requests it, and the bool argument is ignored.
    auto *matrixTexts =
        new RelabelOnShow(m_matrixDlg, [this] { m_matrixDlg->ApplyLanguage(); }, RelabelOnShow::Texts::Current);
    window.RegisterLanguageRelabel([this, matrixTexts](bool) {
        matrixTexts->Request();
        // m_groupTexts stays null until GroupWindow first builds the group window, so its relabel
        // is requested only after that.
        if (m_groupTexts)
            m_groupTexts->Request();
    });
}

ORX_OutputGroupDlg *MainWindowOutputs::GroupWindow()
{
    if (m_outputGroupDlg)
        return m_outputGroupDlg;
    // Built once and reused. It edits m_groups and lists m_outputs.
    m_outputGroupDlg = new ORX_OutputGroupDlg(m_groups, m_outputs, &m_window);
    m_outputGroupDlg->hide();
    // The chosen port is passed to the paint dialog only while a work area exists.
    m_outputGroupDlg->SetScreenSelector([this](std::optional<PortId> port) {
        if (m_window.WorkArea())
            m_window.WorkArea()->PaintDlg()->SelectScreen(port);
    });
    m_outputGroupDlg->OutputList().FillOutputList();
    m_groupTexts = new RelabelOnShow(m_outputGroupDlg, [this] { m_outputGroupDlg->ApplyLanguage(); });
    return m_outputGroupDlg;
}

MainWindowOutputs::~MainWindowOutputs() = default;

MainWindowOutputs *MainWindowOutputs::Of(const COrrin_SlateDlg &window)
{
    // Null before the constructor has run for this window, since the search covers direct children
    // only.
    return window.findChild<MainWindowOutputs *>(QString(), Qt::FindDirectChildrenOnly);
}

// ConnectMultiPreview returns early without an editor holder. The preview-window selection
// callbacks then stay empty, and the routing's preview mode finds no input.
void MainWindowOutputs::ConnectMenu()
{
    MainMenu &menu = m_window.Menu();
    menu.Connect(MainMenu::kMatrixSetting, [this] {
        m_matrixDlg->show();
        m_matrixDlg->raise();
    });
    menu.Connect(MainMenu::kOutputManagement, [this] {
        ORX_OutputGroupDlg *groups = GroupWindow();
        groups->show();
        groups->raise();
    });
    ConnectSelection();
    ConnectMultiPreview();
}

void MainWindowOutputs::ConnectMultiPreview()
{
    // The editor, not its panel: the panel is built at its first opening.
    MpipEditorHolder *holder = MpipEditorHolder::Of(m_window.WorkArea());
    if (!holder)
        return;
    DeviceModel &model = m_window.Sync().Model();
    connect(&model, &DeviceModel::mpipWindowReported, holder, &MpipEditorHolder::OnPreviewWindowReply);
    connect(&model, &DeviceModel::multiPreviewReset, holder, &MpipEditorHolder::Reset);
    // The clearing after an output report keeps the port tables: the ports
    // just reported stay the editor's.
    connect(&model, &DeviceModel::deviceDataCleared, holder, [holder, &outputs = model.outputs()] {
        // Counts the outputs whose port type is multi-preview. Entries with no port are skipped,
        // so two such ports among six outputs give SetPortCount(2).
        int count = 0;
        for (const _OUTPUT_INFO &output : outputs.entries())
            if (output.port && PortTypeMaskOf(output.port->id) == PortType::OutMultiPreview)
                ++count;
        holder->SetPortCount(count);
    });
    MatrixSelectionOps &ops = m_routing->Selection();
    // The preview-window mode reads and changes the source of the editor's selected window.
    ops.selectedPreviewSource = [holder] { return holder->Editor().SelectedWindowSource(); };
    ops.setSelectedPreviewSource = [holder](PortId source) { holder->DropInput(source); };
}

void MainWindowOutputs::ConnectSelection()
{
    MatrixSelectionOps &ops = m_routing->Selection();
    // Gives kNoPort when there is no layer list or no selected layer.
    ops.selectedLayerSource = [this]() -> PortId {
        LayerList *list = LayersOf(m_window);
        const _LAYER_INFO *layer = list ? list->canvasList().Layer(list->SelectedLayer()) : nullptr;
        return layer ? layer->sourcePort() : kNoPort;
    };
    ops.setSelectedLayerSource = [this](PortId source) {
        if (LayerList *list = LayersOf(m_window))
            list->SetSelectedLayerSource(source, 0);
    };
    // True when any open layer shows the source. The routing skips cabled inputs for which this
    // holds.
    ops.shownByOpenLayer = [this](PortId source) {
        LayerList *list = LayersOf(m_window);
        if (!list)
            return false;
        for (const _LAYER_INFO &layer : list->canvasList().table().records())
            if (layer.isOpen() && SamePort(layer.sourcePort(), source))
                return true;
        return false;
    };
    // The sources panel's matrix input buttons route through this window.
    if (COPInfoDlg *workArea = m_window.WorkArea()) {
        MatrixInputLink &link = MatrixInputLinkOf(*workArea);
        // The dialog's answer is returned, so a refused route can uncheck the button.
        link.SetRoute([this](int matrixInput, int mode) { return m_matrixDlg->SetMatrixInput(matrixInput, mode); });
        connect(m_matrixDlg, &CMartixSettingDlg::inputCountChanged, &link, &MatrixInputLink::SetButtonCount);
    }
}

void MainWindowOutputs::OnMatrixLoaded() { m_matrixDlg->Refresh(); }

void MainWindowOutputs::OnGroupsLoaded()
{
    if (!m_outputGroupDlg)
        return; // drawn from the groups when built
    // Repaints and refills the output list from the groups just loaded.
    m_outputGroupDlg->update();
    m_outputGroupDlg->OutputList().FillOutputList();
}

} // namespace slate
