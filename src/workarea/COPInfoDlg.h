#pragma once

#include "device/protocol/SceneEncoder.h"
#include "device/tables/PortInfo.h"
#include "device/tables/SignalInfo.h"
#include "workarea/BusyWait.h"
#include "workarea/PortReportCounts.h"
#include "workarea/ViewModeSwitch.h"
#include "workarea/WorkAreaMessages.h"
#include "workarea/WorkAreaTypes.h"

#include <QWidget>

class QLabel;

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace slate {

class BitmapUploadChannel;
class CBOXDialog;
class LazyScreenPanel;
class CGdipButton;
class InputTable;
class OutputTable;
class CPaintDlg;
class WorkAreaPreview;

// What the work area asks of the main window.
struct WorkAreaHostHooks {
    MessageAsker ask;
    // Saves the whole state to the given file on the worker, without the
    // scene list (job 4, the include-scenes flag cleared first).
    std::function<void(const QString &path)> savePreviewState;
    // Reloads the project from a file on the window thread.
    std::function<void(const QString &path)> reloadProject;
    // Shows or ends the busy display of `wait`.
    std::function<void(BusyWait wait, bool busy, const QString &text)> postBusy;
    // The output-settings download.
    std::function<void()> sendOutputSettings;
    // Opens (true) or closes (false) the TCP link to the processor.
    std::function<void(bool open)> connectTcp;
    // True when no login is needed or the operator has logged in now.
    std::function<bool()> ensureLogin{};
    // The one picture upload at a time (remark labels, captions); none in a bare host.
    BitmapUploadChannel *bitmapUploads = nullptr;
    // The member masks of the eight layer groups, as read back and written back.
    LayerGroupMasks *groupMasks = nullptr;
};

// The work area of the main window: the canvas dialog and the side panels,
// the view modes, the processor's port reports as far as the work area
// counts them, and the scene files of the current project.
class COPInfoDlg : public QWidget {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 121,
        kButtonLed = 1075,
        kButtonMedia = 1076,
        kButtonSend = 1084,
        kButtonConnect = 1085,
        kBottomBand = 53,
    };

    // With a canvas of its own on the program's tables (AppServices).
    COPInfoDlg(OutputTable &outputs, InputTable &inputs, QWidget *parent = nullptr);
    // With the canvas given (tests), which it adopts.
    COPInfoDlg(QWidget *parent, CPaintDlg *canvas);
    ~COPInfoDlg() override;

    CPaintDlg *PaintDlg() const { return m_pPaintDlg; }
    // The live preview: network boards, receivers and players.
    WorkAreaPreview &Preview() const { return *m_preview; }
    // The screen properties panel the canvas opens for "New Screen" and
    // "Screen Property"; it learns the output ports from the host. Its window
    // is built on first use: BoxDialog() builds it.
    LazyScreenPanel &ScreenProperties() const { return *m_screenPanel; }
    CBOXDialog *BoxDialog() const;
    void SetHooks(WorkAreaHostHooks hooks);
    const WorkAreaHostHooks &Hooks() const { return m_hooks; }

    // The panels other parts of the program create; the host shows, hides and
    // enables them. A type without a panel is skipped. A panel given as a
    // builder is made at its first asking (its opening), so start-up pays
    // only for what the first paint shows; what its reports change meanwhile
    // is kept by its owner, and the panel reads it when built.
    using PanelBuilder = std::function<QWidget *()>;
    void SetPanel(PanelType type, QWidget *panel);
    void SetPanelBuilder(PanelType type, PanelBuilder build);
    // The panel, built now if it was not.
    QWidget *Panel(PanelType type) const;
    // The panel if built, else null: for what only concerns a made window.
    QWidget *BuiltPanel(PanelType type) const;
    void ShowPanel(bool show, PanelType type);
    // A panel was closed or minimised (released) or restored while shown: the
    // navigation bar's button follows.
    void ReportPanelState(PanelType type, bool released) { emit panelButtonState(int(type), released); }
    void EnablePanels(bool enable);

    void SetCanvasRect(const QRect &rect);
    QRect CanvasRect() const { return m_rcCanvas; }

    int ViewMode() const { return m_views.current; }
    int PreviousViewMode() const { return m_views.previous; }
    void SetViewMode(int mode);
    // The multi-preview and network-input panels go back to the previous
    // view; a scene view is left only through SetViewMode.
    void RestorePreviousViewMode() { SetViews(AfterGoingBack(m_views)); }
    // The model reset: no view.
    void ResetViewMode();
    // The scenes panel and the scene switch panel show their views: opened,
    // or loading a scene for a look, the work area enters the panel's view;
    // the panel of the current view closed, it leaves it (for the other
    // scene panel's view while that is shown), asking about a loaded preview.
    void EnterScenePanelView(PanelType type);
    void ScenePanelClosed(PanelType type);
    // The canvas shows the current view again (a file laid over it for a
    // look: its items are made anew).
    void ShowViewOnCanvas();
    // Whether the scene panel or the scene switch panel has a scene preview loaded.
    void SetScenePreviewLoaded(bool scenes, bool sceneSwitch);
    bool ScenePreviewLoaded() const { return m_bScenesPreview || m_bSwitchPreview; }
    bool ScenesPanelPreviewLoaded() const { return m_bScenesPreview; }
    bool SceneSwitchPreviewLoaded() const { return m_bSwitchPreview; }
    // The scene switch panel's Preview mode, as the panel tells it. A preview
    // lasts while the scene views are shown: then no layer window goes to the
    // processor and the canvas says so with `indicator`. However the scene
    // views are left, the rule and its mark end with them; the mode stays
    // chosen for the panel's next look.
    void SetScenePreviewMode(bool chosen, const QString &indicator = {});
    bool ScenePreviewChosen() const { return m_bScenePreviewChosen; }
    bool ScenePreviewActive() const { return m_bScenePreviewChosen && IsSceneView(m_views.current); }
    QLabel *ScenePreviewIndicator() const { return m_previewIndicator; }

    void AddInputPort(const _PORT_INFO &record);
    // The inputs changed (a report's last port, a signal, a 4K area): the
    // panels that list sources build their lists again.
    void RefreshSourceLists() { emit sourceListChanged(); }
    void AddOutputPort(const _PORT_INFO &record);
    const PortReportCounts &Counts() const { return m_counts; }
    PortReportCounts &Counts() { return m_counts; }
    bool HasBoardMutex() const { return m_bBoardMutex; }

    // Writes "FilePath" and "FileName" of a known scene into "Scene-%d" of
    // the project file; the scene list is the scene panel's.
    void SetSceneNames(const QStringList &names) { m_sceneNames = names; }
    bool RegisterScene(const QString &projectFile, const QString &path, const QString &name);
    // Reloads the scene file beside the project; false for a name that is not
    // one plain file name.
    bool LoadSceneFile(const QString &projectFile, const QString &name);

    void ApplyLanguage();
    // The screen panel's texts and seam controls for the current language and layout mode.
    void RelabelScreenPanel();
    void PostBusyState(BusyWait wait, bool busy);

    // Buttons 1075, 1076, 1084 and 1085, side by side on one strip that the
    // main window places in its bottom band.
    void OnLedButton();
    void OnMediaButton();
    void OnSendButton();
    void OnConnectButton(bool pressed);
    QWidget *ButtonStrip() const { return m_buttonStrip; }
    CGdipButton *Button(int id) const;
    // The TCP link failed to open: the connect button shows released again.
    void SetConnectPressed(bool pressed);

    static QString UserPreFile();

signals:
    void viewModeChanged(int mode);
    // Asked on leaving a scene preview, the operator kept the scene loaded.
    void scenePreviewKept();
    // The language switch: the panels relabel themselves.
    void languageApplied();
    void sourceListChanged();
    // A panel given as a builder was just made.
    void panelBuilt(int type);
    void panelButtonState(int type, bool released);
    // The navigation bar's network-input and multi-preview buttons.
    void networkInputsAvailable(bool available);
    void multiPreviewAvailable(bool available);
    // The main window keeps the numbers of ordinary and multi-preview outputs.
    void outputCountsReported(int ordinary, int multiPreview);
    // The processor's input reports as the input panels take them: each port
    // record (after the host counted it), each stored signal report, the
    // 4K inputs' sources, the reset of the sources' pictures.
    void inputPortAdded(const slate::_PORT_INFO &record);
    void inputSignalReported(const slate::_SIGNAL_INFO &signal);
    void portIconsChanged();
    void sourceListsCleared();
    // The processor reports an external matrix (true); a read-back starts (false).
    void matrixInputAvailable(bool available);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateScreenPanel();
    // Every change of view goes through here: the scene preview's mark follows.
    void SetViews(const ViewHistory &views);
    void ShowScenePreviewMark();
    void CreateButtons();
    // The separator lines the host draws beside its panels in this view mode.
    std::vector<QLine> SeparatorLines() const;
    // What those lines cover, with their pen's width.
    QRegion SeparatorArea() const;

    CPaintDlg *m_pPaintDlg = nullptr;
    std::unique_ptr<LazyScreenPanel> m_screenPanel;
    // Filled at a panel's first asking, which may come through a const path.
    mutable std::array<QWidget *, kPanelCount> m_panels{};
    mutable std::array<PanelBuilder, kPanelCount> m_builders{};
    bool m_panelsEnabled = true;
    WorkAreaHostHooks m_hooks;
    QRect m_rcCanvas;
    ViewHistory m_views;
    bool m_bScenesPreview = false;
    bool m_bSwitchPreview = false;
    bool m_bScenePreviewChosen = false;
    QLabel *m_previewIndicator = nullptr;
    QWidget *m_buttonStrip = nullptr;
    std::array<CGdipButton *, 4> m_buttons{};
    PortReportCounts m_counts;
    bool m_bBoardMutex = false;
    QStringList m_sceneNames;
    QString m_strPreviewQuestion;
    QString m_strPreviewCaption;
    // Declared last: it goes first, before the canvas its players draw into.
    std::unique_ptr<WorkAreaPreview> m_preview;
};

} // namespace slate
