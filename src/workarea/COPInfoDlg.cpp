/*
 * Hosts the work area: it builds the canvas dialog (CPaintDlg) and keeps it as a child, next to a
 * preview helper, a screen panel whose window is built on first use, a strip of four host buttons
 * and the side panels, each made by its builder the first time it is shown. View changes go
 * through SetViewMode, which plans the steps, may ask before leaving a loaded preview, then
 * updates the view history, the canvas, the preview indicator and the separator lines painted
 * between panels. Port reports are counted, and signals go out once the counts return a result.
 * Host actions run through WorkAreaHostHooks given by SetHooks; each one is checked before it is
 * called.
 */
#include "workarea/COPInfoDlg.h"

#include "controls/CGdipButton.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinColors.h"
#include "controls/SkinResources.h"
#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/SettingsFile.h"
#include "device/tables/OutputTable.h"
#include "workarea/CBOXDialog.h"
#include "workarea/LazyScreenPanel.h"
#include "workarea/CPaintDlg.h"
#include "workarea/SceneFileName.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QLabel>
#include <QPainter>

#include <utility>

namespace slate {

// Makes its own canvas over the two tables and hands it to the other constructor, which makes it a
// child of this widget.
COPInfoDlg::COPInfoDlg(OutputTable &outputs, InputTable &inputs, QWidget *parent)
    : COPInfoDlg(parent, new CPaintDlg(nullptr, &outputs, &inputs))
{
}

// The order matters: the preview and the screen panel take the canvas by reference, and
// ApplyLanguage sets texts on the canvas, so the canvas has to be in place first.
COPInfoDlg::COPInfoDlg(QWidget *parent, CPaintDlg *canvas) : QWidget(parent)
{
    m_pPaintDlg = canvas;
    // As a child, the canvas is deleted by QWidget after the destructor body has run; the
    // destructor relies on this.
    m_pPaintDlg->setParent(this);
    m_preview = std::make_unique<WorkAreaPreview>(*m_pPaintDlg);
    CreateScreenPanel();
    CreateButtons();
    ApplyLanguage();
}

void COPInfoDlg::CreateButtons()
{
    struct ButtonDef {
        int id;
        const char *caption; // the host's own English captions in every language
    };
    // Ids and captions, in the order the strip lays them out from left to right.
    static constexpr ButtonDef kButtons[] = {
        {kButtonLed, "LED"}, {kButtonMedia, "Media"}, {kButtonSend, "Send"}, {kButtonConnect, "connect"}};
    // Button i starts at i * (96 + 6) pixels, so the four buttons start at 0, 102, 204 and 306.
    constexpr int kWidth = 96, kHeight = 30, kGap = 6;
    m_buttonStrip = new QWidget(this);
    m_buttonStrip->setObjectName(QStringLiteral("WorkAreaButtons"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    // A swiss face, as the skin fonts ask: the same face, and the font lists
    // the start-up made for them serve it too.
    font.setStyleHint(QFont::SansSerif);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        auto *button = new CGdipButton(m_buttonStrip);
        button->Create(QString::fromLatin1(kButtons[i].caption), QRect(int(i) * (kWidth + kGap), 0, kWidth, kHeight),
                       m_buttonStrip, kButtons[i].id);
        button->LoadStdImage(32858);
        // Only the connect button, the one toggle of the strip, gets a different alternate image.
        button->LoadAltImage(kButtons[i].id == kButtonConnect ? 32859 : 32858);
        button->SetCaptionFont(font);
        button->SetCaptionColor(0x101010);
        m_buttons[i] = button;
    }
    // Four buttons with three gaps between them: 4 * 102 - 6 = 402 pixels wide.
    m_buttonStrip->resize(int(std::size(kButtons)) * (kWidth + kGap) - kGap, kHeight);
    Button(kButtonConnect)->EnableToggle(true);
    connect(Button(kButtonLed), &QAbstractButton::clicked, this, &COPInfoDlg::OnLedButton);
    connect(Button(kButtonMedia), &QAbstractButton::clicked, this, &COPInfoDlg::OnMediaButton);
    connect(Button(kButtonSend), &QAbstractButton::clicked, this, &COPInfoDlg::OnSendButton);
    // The click passes the toggle's new checked state on to the connect hook.
    connect(Button(kButtonConnect), &QAbstractButton::clicked, this,
            [this] { OnConnectButton(Button(kButtonConnect)->GetChecked()); });
}

// A linear search by control id over the four buttons; null when no button has that id.
CGdipButton *COPInfoDlg::Button(int id) const
{
    for (CGdipButton *button : m_buttons)
        if (button && ControlId(button) == id)
            return button;
    return nullptr;
}

void COPInfoDlg::SetConnectPressed(bool pressed)
{
    Button(kButtonConnect)->SetChecked(pressed);
    Button(kButtonConnect)->update();
}

// Each canvas signal about screens and ports is forwarded to the panel. The lambdas hold the raw
// panel pointer, which stays valid until the destructor resets m_screenPanel.
void COPInfoDlg::CreateScreenPanel()
{
    // Its window is a pop-up owned by the canvas dialog, built on first use.
    CPaintDlg *canvas = m_pPaintDlg;
    m_screenPanel = std::make_unique<LazyScreenPanel>(canvas->Outputs(), *canvas, canvas,
                                                      [canvas] { return canvas->LayoutMode(); });
    LazyScreenPanel *panel = m_screenPanel.get();
    connect(canvas, &CPaintDlg::newScreenRequested, this, [panel] { panel->ShowNewScreen(); });
    connect(canvas, &CPaintDlg::screenPropertyRequested, this, [panel](PortId port) { panel->ShowScreenProperty(port); });
    connect(canvas, &CPaintDlg::screenPortFreed, this, [panel](PortId port) { panel->MarkPortUsed(port, false); });
    connect(canvas, &CPaintDlg::screenPortUsed, this, [panel](PortId port) { panel->MarkPortUsed(port, true); });
    // The canvas asks the panel for a free output port when it needs one.
    canvas->SetFreePortChooser([panel] { return panel->ChooseFreePort(); });
    connect(canvas, &CPaintDlg::allScreensDeleted, this, [panel] { panel->FreeAllPorts(); });
    connect(canvas, &CPaintDlg::layoutModeChanged, this, [panel] { panel->Relabel(); });
}

// Returns the panel's window, which is built on first use, so this call can build it.
CBOXDialog *COPInfoDlg::BoxDialog() const { return &m_screenPanel->Window(); }

void COPInfoDlg::RelabelScreenPanel() { m_screenPanel->Relabel(); }

// Runs before the canvas child is deleted, so the preview and the screen panel never outlive the
// canvas they use.
COPInfoDlg::~COPInfoDlg()
{
    m_preview.reset();
    m_screenPanel.reset(); // its window goes before the canvas it draws for
}

QString COPInfoDlg::UserPreFile() { return GetExePath() + QStringLiteral("userPre.ini"); }

// One message asker serves the host, the canvas and the screen panel, so every question box comes
// from the same hook.
void COPInfoDlg::SetHooks(WorkAreaHostHooks hooks)
{
    m_hooks = std::move(hooks);
    m_pPaintDlg->SetMessageAsker(m_hooks.ask);
    m_screenPanel->SetMessageAsker(m_hooks.ask);
}

// Types outside 0 to kPanelCount - 1 are ignored.
void COPInfoDlg::SetPanel(PanelType type, QWidget *panel)
{
    if (type >= 0 && type < kPanelCount)
        m_panels[std::size_t(type)] = panel;
}

// A builder is dropped when a panel of that type is already set, so a set panel is never replaced
// by a built one.
void COPInfoDlg::SetPanelBuilder(PanelType type, PanelBuilder build)
{
    if (type >= 0 && type < kPanelCount && !m_panels[std::size_t(type)])
        m_builders[std::size_t(type)] = std::move(build);
}

// Builds a panel at its first request. The builder is used once: when it returns null, the panel
// stays null and is never built again. A new panel takes the current enabled state, except the
// sources panel, and panelBuilt is emitted.
QWidget *COPInfoDlg::Panel(PanelType type) const
{
    if (type < 0 || type >= kPanelCount)
        return nullptr;
    const auto index = std::size_t(type);
    if (!m_panels[index] && m_builders[index]) {
        // Taken out first: a builder that asks for its own panel finds none rather than recursing.
        const PanelBuilder build = std::exchange(m_builders[index], {});
        QWidget *panel = build();
        m_panels[index] = panel;
        if (panel) {
            if (type != kPanelSources)
                panel->setEnabled(m_panelsEnabled);
            emit const_cast<COPInfoDlg *>(this)->panelBuilt(int(type));
        }
    }
    return m_panels[index];
}

// Never builds: null for a panel that was not made yet.
QWidget *COPInfoDlg::BuiltPanel(PanelType type) const
{
    return type >= 0 && type < kPanelCount ? m_panels[std::size_t(type)] : nullptr;
}

void COPInfoDlg::ShowPanel(bool show, PanelType type)
{
    // Close all hides every built panel and, when a scene view is current, leaves it as if no
    // other scene panel were open.
    if (type == kPanelAll) {
        for (QWidget *panel : m_panels)
            if (panel)
                panel->hide();
        if (IsSceneView(m_views.current))
            SetViewMode(ViewAfterScenePanelClosed(m_views, false));
        return;
    }
    // Hiding a panel never made makes none.
    QWidget *panel = show ? Panel(type) : BuiltPanel(type);
    if (!panel)
        return;
    if (!show) {
        panel->hide();
        ScenePanelClosed(type);
        return;
    }
    // A minimised panel is restored to normal before it is shown.
    if (panel->isMinimized())
        panel->showNormal();
    panel->show();
    EnterScenePanelView(type);
}

// A negative view means the panel type has no view of its own.
void COPInfoDlg::EnterScenePanelView(PanelType type)
{
    if (const int view = ViewOfScenePanel(type); view >= 0)
        SetViewMode(view);
}

// Only the panel owning the current view changes the view. The other scene panel (scenes against
// scene switch) staying visible is passed on, so the plan can keep a scene view.
void COPInfoDlg::ScenePanelClosed(PanelType type)
{
    if (ViewOfScenePanel(type) != m_views.current)
        return;
    const QWidget *other = BuiltPanel(type == kPanelScenes ? kPanelSceneSwitch : kPanelScenes);
    SetViewMode(ViewAfterScenePanelClosed(m_views, other && other->isVisible()));
}

// The state is remembered so that panels built later take it; the sources panel is never enabled
// or disabled here.
void COPInfoDlg::EnablePanels(bool enable)
{
    setEnabled(enable);
    m_panelsEnabled = enable;
    m_pPaintDlg->setEnabled(enable);
    for (int type = 0; type < kPanelCount; ++type)
        if (QWidget *panel = m_panels[std::size_t(type)]; panel && type != kPanelSources)
            panel->setEnabled(enable);
}

void COPInfoDlg::SetCanvasRect(const QRect &rect)
{
    m_rcCanvas = rect;
    m_pPaintDlg->setGeometry(rect);
    m_pPaintDlg->show();
}

void COPInfoDlg::SetScenePreviewLoaded(bool scenes, bool sceneSwitch)
{
    m_bScenesPreview = scenes;
    m_bSwitchPreview = sceneSwitch;
}

// The indicator label is made once, the first time preview is chosen, and starts hidden. An empty
// indicator text keeps the label's earlier text.
void COPInfoDlg::SetScenePreviewMode(bool chosen, const QString &indicator)
{
    m_bScenePreviewChosen = chosen;
    if (chosen && !m_previewIndicator) {
        m_previewIndicator = new QLabel(m_pPaintDlg);
        m_previewIndicator->setObjectName(QStringLiteral("ScenePreviewIndicator"));
        m_previewIndicator->setTextFormat(Qt::PlainText);
        m_previewIndicator->setStyleSheet(QStringLiteral("QLabel { background: #101010; color: #EF9C00; "
                                                         "border: 1px solid #EF9C00; padding: 3px 8px; "
                                                         "font: bold 14px Arial; }"));
        m_previewIndicator->hide();
    }
    if (m_previewIndicator && !indicator.isEmpty()) {
        m_previewIndicator->setText(indicator);
        m_previewIndicator->adjustSize();
    }
    ShowScenePreviewMark();
}

void COPInfoDlg::ShowScenePreviewMark()
{
    if (!m_previewIndicator)
        return;
    const bool active = ScenePreviewActive();
    // Pinned to the canvas's top-left corner and raised over the canvas's other children while
    // shown.
    m_previewIndicator->move(8, 8);
    m_previewIndicator->setVisible(active);
    if (active)
        m_previewIndicator->raise();
}

void COPInfoDlg::SetViews(const ViewHistory &views)
{
    m_views = views;
    ShowScenePreviewMark();
}

// Keeps the history but sets the current view to none, through SetViews so the indicator follows.
void COPInfoDlg::ResetViewMode()
{
    ViewHistory views = m_views;
    views.current = kViewNone;
    SetViews(views);
}

// The plan decides every step; a change that alters nothing returns before the area is captured or
// a signal is sent.
void COPInfoDlg::SetViewMode(int mode)
{
    const ViewModeSteps steps = PlanViewModeChange(m_views.current, mode, ScenePreviewLoaded());
    if (!steps.changes)
        return;
    // The separators are taken before the change, so the repaint covers both the old and the new
    // lines.
    const QRegion separatorsBefore = SeparatorArea();
    if (steps.askLeavePreview) {
        // Without an ask hook the answer is Cancel, so leaving preview then keeps it and emits
        // scenePreviewKept.
        const auto answer = m_hooks.ask ? m_hooks.ask(this, m_strPreviewQuestion, m_strPreviewCaption,
                                                      QMessageBox::Ok | QMessageBox::Cancel)
                                        : QMessageBox::Cancel;
        if (answer != QMessageBox::Ok)
            emit scenePreviewKept();
        else if (m_hooks.reloadProject)
            m_hooks.reloadProject(UserPreFile());
    }
    if (steps.clearPreviewFlags)
        SetScenePreviewLoaded(false, false);
    if (steps.saveUserPreState && m_hooks.savePreviewState)
        m_hooks.savePreviewState(UserPreFile());

    // The history has to be updated first: ShowViewOnCanvas reads m_views.current.
    SetViews(AfterViewChange(m_views, mode));
    ShowViewOnCanvas();
    emit viewModeChanged(mode);
    // Of the host's own paint only the separators follow the view; panels
    // shown, hidden or moved repaint where they were and are by themselves.
    // A whole repaint would paint every panel and the canvas's scroll bars again.
    update(separatorsBefore + SeparatorArea());
}

// The layer-setting view takes the canvas's own layer-preview choice, and every scene view puts
// all layers in preview mode, which locks them against moving and sizing. A negative answer from
// LayerPreviewsShownIn leaves the layer previews as they are.
void COPInfoDlg::ShowViewOnCanvas()
{
    const int mode = m_views.current;
    m_pPaintDlg->SetViewMode(mode);
    if (const int previews = LayerPreviewsShownIn(mode); previews >= 0)
        m_pPaintDlg->ShowLayerPreviews(previews == 1);
    if (mode == kViewLayerSetting || IsSceneView(mode)) {
        const bool preview = mode == kViewLayerSetting ? m_pPaintDlg->LayerPreview() : true;
        for (const auto &cell : m_pPaintDlg->canvas().model().items())
            if (cell->isLayer())
                cell->m_bPreviewMode = preview;
        m_pPaintDlg->canvas().update();
    }
}

// Each record is signalled at once; the availability and list signals are sent only when the
// counts return a result.
void COPInfoDlg::AddInputPort(const _PORT_INFO &record)
{
    const auto done = m_counts.AddInputPort(record);
    emit inputPortAdded(record);
    if (done) {
        emit networkInputsAvailable(done->ethernetInputs != 0);
        emit sourceListChanged();
    }
}

void COPInfoDlg::AddOutputPort(const _PORT_INFO &record)
{
    // Every output record fills the screen panel's port list, whether or not the counts are
    // complete.
    m_screenPanel->FillPortList(record);
    const auto done = m_counts.AddOutputPort(record);
    if (!done)
        return;
    emit outputCountsReported(done->ordinary(), done->multiPreview);
    emit multiPreviewAvailable(done->multiPreview > 0);
    // Set when an ethernet output is counted; nothing here clears it.
    if (done->ethernet > 0)
        m_bBoardMutex = true;
}

// The section is named after the name's index in m_sceneNames: the third name writes "Scene-2". An
// unknown name writes nothing. FileName is written only after FilePath succeeds.
bool COPInfoDlg::RegisterScene(const QString &projectFile, const QString &path, const QString &name)
{
    const int index = m_sceneNames.indexOf(name);
    if (index < 0)
        return false;
    const QString section = QStringLiteral("Scene-%1").arg(index);
    return WriteProfileString(projectFile, section, QStringLiteral("FilePath"), path)
           && WriteProfileString(projectFile, section, QStringLiteral("FileName"), name);
}

// The name has to be a single path component; the scene file is that name plus ".sce" in the
// project file's folder. Returns true even when no reload hook is set.
bool COPInfoDlg::LoadSceneFile(const QString &projectFile, const QString &name)
{
    if (!IsOnePathComponent(name))
        return false;
    if (m_hooks.reloadProject)
        m_hooks.reloadProject(GetFolderOfPath(projectFile) + name + QStringLiteral(".sce"));
    return true;
}

// The "Tips" text serves as the caption of both the delete-screens box and the preview question.
void COPInfoDlg::ApplyLanguage()
{
    emit languageApplied();
    // Every language has its texts: an empty question would be a box without words.
    const QString tips = ByLanguage(QStringLiteral("Tips"), QStringLiteral("提示"), QStringLiteral("Подсказка"));
    m_pPaintDlg->SetDeleteScreensTexts(
        ByLanguage(QStringLiteral("All Layers Will Be Cleared When All Screens Deleted !"),
                   QStringLiteral("删除屏幕后会清除所有图层"),
                   QStringLiteral("При удалении всех экранов будут удалены все слои!")),
        tips);
    m_strPreviewQuestion = ByLanguage(QStringLiteral("Preview has been loaded, Restored to previous state"),
                                      QStringLiteral("已加载预览,是否要恢复到之前的状态"),
                                      QStringLiteral("Загружен предпросмотр. Вернуть прежнее состояние?"));
    m_strPreviewCaption = tips;
}

void COPInfoDlg::PostBusyState(BusyWait wait, bool busy)
{
    // In every language: a display never shown would leave the window open to input.
    if (m_hooks.postBusy)
        m_hooks.postBusy(wait, busy, ByLanguage(QStringLiteral("Wait for the operation to complete"),
                                          QStringLiteral("等待操作完成"),
                                          QStringLiteral("Дождитесь завершения операции")));
}

// Hides every layer's video surface, then refreshes the screen views with false; the media button
// does the opposite, in the reverse order.
void COPInfoDlg::OnLedButton()
{
    m_pPaintDlg->canvas().ShowAllLayerSurfaces(false);
    m_pPaintDlg->RefreshScreenViews(false);
}

void COPInfoDlg::OnMediaButton()
{
    m_pPaintDlg->RefreshScreenViews(true);
    m_pPaintDlg->canvas().ShowAllLayerSurfaces(true);
}

void COPInfoDlg::OnSendButton()
{
    if (m_hooks.sendOutputSettings)
        m_hooks.sendOutputSettings();
}

void COPInfoDlg::OnConnectButton(bool pressed)
{
    if (m_hooks.connectTcp)
        m_hooks.connectTcp(pressed);
}

namespace {
// The pen width of the separators, and the padding each line gets in the repaint area.
constexpr int kSeparatorPen = 2;
}

// A vertical line one pixel left of the visible layer-info or output-info panel, in the view of
// that panel. A horizontal line one pixel below the visible sources panel, in five of the views.
std::vector<QLine> COPInfoDlg::SeparatorLines() const
{
    std::vector<QLine> lines;
    const int mode = m_views.current;
    const QWidget *side = mode == kViewLayerSetting    ? BuiltPanel(kPanelLayerInfo)
                          : mode == kViewOutputSetting ? BuiltPanel(kPanelOutputInfo)
                                                       : nullptr;
    const QWidget *sources = BuiltPanel(kPanelSources);
    const bool horizontal = mode == kViewLayerSetting || mode == kViewOutputSetting || mode == kViewScenesSetting
                            || mode == kViewInputSetting || mode == kViewMultiPreview;
    if (side && side->isVisible())
        lines.emplace_back(side->x() - 1, side->y(), side->x() - 1, side->y() + side->height());
    if (horizontal && sources && sources->isVisible())
        lines.emplace_back(sources->x(), sources->y() + sources->height() + 1, sources->x() + sources->width(),
                           sources->y() + sources->height() + 1);
    return lines;
}

// Each line's rectangle is grown by the pen width on every side: a line from (100,0) to (100,500)
// covers x 98 to 102 and y -2 to 502.
QRegion COPInfoDlg::SeparatorArea() const
{
    QRegion area;
    for (const QLine &line : SeparatorLines())
        area += QRect(line.p1(), line.p2()).normalized().adjusted(-kSeparatorPen, -kSeparatorPen, kSeparatorPen,
                                                                  kSeparatorPen);
    return area;
}

// The background resource is stretched over the whole widget, with the skin colour as a fallback,
// and the separators are drawn over it.
void COPInfoDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage background = LoadPngResource(106);
    if (background.isNull())
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    else
        DrawStretched(painter, rect(), background);
    painter.setPen(QPen(ColorFromRef(0x141414), kSeparatorPen));
    for (const QLine &line : SeparatorLines())
        painter.drawLine(line);
}

} // namespace slate
