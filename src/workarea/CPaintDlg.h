#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/LayerInfo.h"
#include "device/tables/ScreenInfo.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/CScrollDialog.h"
#include "workarea/CanvasLayerList.h"
#include "workarea/LEDEventSink.h"
#include "workarea/OutputSettingsDownload.h"
#include "workarea/WorkAreaMessages.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <span>

class QMenu;

namespace slate {

class IniDoc;
class InputTable;
class OutputTable;
struct _OUTPUT_INFO;
struct ProjectScreens;
class CSplitScreenDlg;

// The scrolling dialog that carries the layout canvas: zoom, scrolling, the
// context menu and its commands, keyboard editing, and the operations that
// keep the canvas items in step with the screen and layer records. Items are
// remembered by key, so a deleted item leaves nothing dangling.
class CPaintDlg : public CScrollDialog, public LEDEventSink {
    Q_OBJECT
public:
    enum : int { kDialogId = 105, kCanvasSize = 10000 };
    enum Command : int {
        kCmdScreenProperty = 32779,
        kCmdDeleteScreen = 32780,
        kCmdDeleteLayer = 32782,
        kCmdNewScreen = 32787,
        kCmdDeleteAllLayers = 32788,
        kCmdDownloadOutputSettings = 32789,
        kCmdDeleteAllBorders = 32825,
        kCmdDeleteAllScreens = 32826,
        kCmdTop = 32828,
        kCmdBottom = 32829,
        kCmdInputSetting = 32837,
        kCmdSetSourceToAll = 32840,
        kCmdCopy = 32852,
        kCmdPaste = 32853,
        kCmdSplitScreen = 32863,
    };
    // View modes the dialog reacts to.
    enum : int { kViewLayers = 0, kViewOutputs = 1, kViewScenes = 2, kViewSceneSwitch = 4 };
    using CommandSender = std::function<void(std::uint16_t, const CommandFrame::Params &)>;
    // Records a split type of these screens in the project file. The owner
    // queues the write behind the project saves (the project session), so a
    // save never races with it.
    using SplitTypeWriter = std::function<void(const QString &projectFile, std::vector<PortId> ports, int type)>;

    // The tables are the program's (AppServices), never null. Commands go
    // out through the sender the owner sets (SetCommandSender).
    CPaintDlg(QWidget *parent, OutputTable *outputs, InputTable *inputs);
    ~CPaintDlg() override;

    CPictureCtrl &canvas() { return *m_canvas; }
    OutputTable &Outputs() { return m_outputs; }
    void SetLayerList(CanvasLayerList *list) { m_layers = list; }
    // What the layer list adds to each layer item made (its multi-preview
    // port text), also to the items a load or a preview switch makes again.
    void SetLayerCellDecorator(std::function<void(CCell &cell)> decorate) { m_decorateLayerCell = std::move(decorate); }
    const CanvasLayerList *LayerList() const { return m_layers; }
    void SetCommandSender(CommandSender sender) { m_send = std::move(sender); }
    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }
    void SetSplitTypeWriter(SplitTypeWriter writer) { m_splitTypeWriter = std::move(writer); }
    // Sends the data exchange (0x0105) that closes an output download or
    // opens its packaged form; without one it goes out as any command.
    void SetExchangeOpener(std::function<void(std::uint8_t sub)> open) { m_openExchange = std::move(open); }
    // Whether the processor reported more than 40 outputs.
    void SetManyOutputsSource(std::function<bool()> source) { m_manyOutputs = std::move(source); }
    // Where the mouse cursor is, in canvas pixels (paste positions); tests set it.
    void SetCursorPointSource(std::function<QPoint()> source) { m_cursorPoint = std::move(source); }
    // The panel that stands over the canvas while no processor answers.
    // While it covers the canvas no key edits it: the operator cannot see
    // what a key would change, and it would go into a silent line.
    void SetCover(const QWidget *cover) { m_cover = cover; }
    bool Covered() const;

    void SetViewMode(int mode) { m_nViewMode = mode; }
    int ViewMode() const { return m_nViewMode; }
    // The project's layout type: 0 and 2 uniform, 1 different.
    // The zoom of that type applies from now on.
    void SetLayoutMode(int mode);
    int LayoutMode() const { return m_nLayoutMode; }
    void SetZoom(double zoomDifferent, double zoomUniform);
    double ZoomUniform() const { return m_dZoomUniform; }
    double ZoomDifferent() const { return m_dZoomDifferent; }
    int ScrollX() const { return m_nScrollX; }
    int ScrollY() const { return m_nScrollY; }

    // The preview setting new layer items take; the lock button sets it and
    // the locked state of every layer item (screens stay movable).
    bool LayerPreview() const { return m_bLayerPreview; }
    void SetLayersLocked(bool locked);

    std::optional<CellKey> ContextCell() const { return m_contextCell; }
    std::optional<CellKey> CopiedLayer() const { return m_copiedLayer; }
    std::optional<CellKey> CopiedScreen() const { return m_copiedScreen; }
    void SetDeleteScreensTexts(const QString &text, const QString &caption);

    // --- screens
    void OnScreenAdded(const _SCREEN_INFO &screen) override;
    void OnScreenChanged(const _SCREEN_INFO &screen) override;
    void OnScreenRemoved(PortId port) override;
    void DeleteScreen(const CellKey &key);
    void DeleteAllScreens();
    void PasteScreen(const _SCREEN_INFO &source, int newId);
    void SelectScreen(std::optional<PortId> port);
    void ScrollToItem(const CellKey &key);
    void RefreshScreenViews(bool show);
    // The split-pattern picker's choice: every selected screen takes it, and
    // each one's "WNDSPLITTYPE" goes at once to the project file (the writer).
    void SetSplitType(int type, const QString &projectFile);
    // The same into the current project file.
    void SetSplitType(int type) { SetSplitType(type, m_projectFile ? m_projectFile() : QString()); }
    void SetProjectFileSource(std::function<QString()> source) { m_projectFile = std::move(source); }
    // The port a pasted screen takes: the properties panel selects its first
    // free port; nothing when that one is used too. Without a panel, the
    // first output without a screen.
    void SetFreePortChooser(std::function<std::optional<PortId>()> chooser) { m_freePort = std::move(chooser); }
    // The split-pattern picker, built hidden at the first call.
    CSplitScreenDlg *SplitPicker();

    // --- project files
    // Output ports, screens and split types into the document (the layer list
    // adds its own sections); nothing without a document.
    // The split type of every screen item, in canvas order.
    std::vector<std::pair<PortId, int>> SplitTypesInCanvasOrder() const;
    // The ports and screens a project file gave: the output table is made
    // from its ports when it is empty, and every screen is added. A table so
    // made is handed to portsStored before the screens come (they mark their
    // ports in the lists those ports fill).
    void LoadProjectScreens(const ProjectScreens &loaded, const std::function<void()> &portsStored = {});

    // --- output settings
    // Every screen's settings, taken from the output table now.
    OutputDownloadPlan TakeOutputDownload() const;
    // Takes the download and hands it to the runner; the canvas is redrawn.
    void DownloadOutputSettings();
    void ShowLayerPreviews(bool show);

    // --- layers
    // A dropped layer at a canvas point: the split area under it, or the
    // point times the zoom with its size kept. False outside layout types 0, 2.
    bool PlaceLayerAt(_LAYER_INFO layer, QPoint canvasPoint);
    void OpenLayerWindow(const _LAYER_INFO &layer);
    // Every layer item removed and the window of every open layer of the list
    // opened again, in one pass (the previews stopped).
    void ReopenLayerWindows();
    // The 432 records stored and the open ones' windows made; a closed one is
    // stored whole, as a project file holds it.
    void RestoreLayerWindows(std::span<const _LAYER_INFO> layers);
    // A load that ends by stopping the previews: the layer windows it restores
    // are reopened there, so until then restoring only stores the records.
    // The end makes whatever no reopening made meanwhile.
    void DeferLayerWindows();
    void EndLayerWindowDeferral();
    void RestoreLayerWindow(const _LAYER_INFO &layer);
    // The copied layer into the first closed slot, at a canvas point (the
    // mouse cursor's by default).
    void PasteLayer();
    void PasteLayer(QPoint canvasPoint);
    void DeleteLayer();
    void DeleteAllLayers();
    void DeleteAllLayerBorders();
    // An input's picture area changed: its layers are kept large enough on
    // every output and re-placed, and the live layers of it (of that area,
    // for inputs of areas or halves) show the part of the full picture.
    void RefreshLayersOfInput(PortId source, const EdgeRect &full, const EdgeRect &part, int area);
    // The layer list moved the record of slot `from` to slot `to`: the items
    // take their records' new numbers and labels and are restacked.
    void OnLayerRecordsMoved(int from, int to);
    // The layer list changed a record: its item (if any) follows the window
    // and the border.
    void PlaceLayerItem(const _LAYER_INFO &layer);
    void ShowLayerItemBorder(const _LAYER_INFO &layer);

    // The context menu for a canvas point, by view mode (null in other modes);
    // the item there becomes selected and the context item.
    QMenu *BuildContextMenu(QPoint canvasPoint);
    void OnCommand(int id);

signals:
    // The last step of a download went to the link.
    void outputDownloadSent();
    void viewModeRequested(int mode);
    // The project's layout type changed: the screen panel shows or hides its seams.
    void layoutModeChanged(int mode);
    void outputTabRequested();
    void layerTabRequested();
    void screenShown(slate::PortId port);
    void screenPortFreed(slate::PortId port);
    // A screen took the port (paste, project load): the properties panel marks it used.
    void screenPortUsed(slate::PortId port);
    // Every screen is gone: the panels free every port and reset their tiles and sliders.
    void allScreensDeleted();
    void screenPropertyRequested(slate::PortId port);
    void newScreenRequested();
    void outputSettingsRequested();
    void splitScreenRequested(QList<bool> enabled);
    void inputSettingRequested(slate::PortId source, int quarter);
    void setSourceToAllRequested(slate::PortId source, int quarter);

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void OnScrolled() override;

private:
    void OnItemSelected(const CellKey &key);
    void OnItemChanged(const CanvasItemChange &change);
    CCell *MakeLayerCell(const _LAYER_INFO &layer, bool withAreaEnding);
    void SetSeams(CCell &cell, const _SCREEN_INFO &screen);
    // The item of a screen record made, moved or removed; true when it shows.
    bool PlaceScreen(_SCREEN_INFO record);
    // The same with the record's output entry already found (null: none); a
    // load's own copy is moved in.
    bool PlaceScreen(_SCREEN_INFO record, _OUTPUT_INFO *output);
    _SCREEN_INFO *ScreenOf(const CellKey &key);
    QPoint CursorCanvasPoint() const;
    CanvasZoom CurrentZoom() const;
    void Send(std::uint16_t id, const CommandFrame::Params &params);
    QMessageBox::StandardButton Ask(const QString &text, const QString &caption, QMessageBox::StandardButtons buttons);
    void NudgeSelectedLayer(int key);

    CPictureCtrl *m_canvas = nullptr;
    OutputTable &m_outputs;
    InputTable &m_inputs;
    CanvasLayerList *m_layers = nullptr;
    CommandSender m_send;
    MessageAsker m_ask;
    SplitTypeWriter m_splitTypeWriter;
    std::function<bool()> m_manyOutputs;
    std::function<void(std::uint8_t)> m_openExchange;
    std::function<QString()> m_projectFile;
    std::function<std::optional<PortId>()> m_freePort;
    CSplitScreenDlg *m_pSplitDlg = nullptr;
    std::function<QPoint()> m_cursorPoint;
    std::function<void(CCell &)> m_decorateLayerCell;
    QPointer<const QWidget> m_cover;

    int m_nScrollX = 0;
    int m_nScrollY = 0;
    std::optional<CellKey> m_contextCell;
    QPoint m_menuPoint; // where the context menu was asked for
    std::optional<CellKey> m_copiedLayer;
    std::optional<CellKey> m_copiedScreen;
    int m_nViewMode = 9;
    int m_nLayoutMode = 0;
    bool m_bLayerPreview = false;
    bool m_bDeferLayerWindows = false;
    bool m_bDeferredLayerWindows = false; // records restored without their items
    double m_dZoomUniform = kStartZoomUniform;
    double m_dZoomDifferent = kStartZoomDifferent;
    QString m_strDeleteScreensText;
    QString m_strDeleteScreensCaption;
};

} // namespace slate
