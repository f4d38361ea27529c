#pragma once

#include "controls/ControlIdMap.h"
#include "controls/StretchedPicture.h"
#include "device/protocol/CommandFrame.h"
#include "device/tables/InputTable.h"
#include "inputs/SourceNames.h"
#include "inputs/SourcePanelState.h"
#include "inputs/SourcePanelPeers.h"
#include "inputs/SourceTileLayout.h"
#include "inputs/SourceTileList.h"
#include "workarea/WorkAreaMessages.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace slate {

class CButtonST;
class CGdipButton;
class LayerList;
class CMyEdit;
class CellVideoWidget;
class PreviewReceiver;

// The sources panel: a strip along the work area showing the processor's
// inputs as tiles on numbered pages (one tile per input, five for a four-area
// input, two for a two-area input). A tile is dragged onto the canvas to open
// a layer or onto the multi-preview layout, clicked to give the selected layer
// its source, renamed by a double-click on its name, and shows a live preview
// of its input while the preview boards decode. A last page holds one button
// per input of an external matrix switcher.
class CShowSignalDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 156,
        kButtonMatrixInput = 1316,
        kButtonClose = 32918,
        kFirstMatrixButton = 456, // 456-599: matrix inputs 1-144
        kRenameEdit = 0xEFFF,
        kPanelHeight = 110,
        kMatrixButtonImage = 163,
        kMatrixButtonCheckedImage = 164,
    };
    using CommandSender = std::function<void(std::uint16_t id, const CommandFrame::Params &params)>;

    explicit CShowSignalDlg(InputTable &inputs, QWidget *parent = nullptr);
    // Built late: the tiles, names and matrix state come from what the
    // reports left in `state`, which the panel keeps up to date from then on.
    CShowSignalDlg(InputTable &inputs, SourcePanelState &state, QWidget *parent = nullptr);
    ~CShowSignalDlg() override;

    // --- what the panel is given
    void SetCommandSender(CommandSender send) { m_send = std::move(send); }
    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }
    // The layer list: drops onto the canvas, the selected layer's source.
    void SetLayerList(LayerList *layers) { m_layers = layers; }
    // The canvas layers of an input follow its preview stream.
    void SetCanvasPreviewSwitch(std::function<void(PortId, bool)> show) { m_showCanvasPreview = std::move(show); }
    void SetPeers(SourcePanelPeers peers) { m_peers = std::move(peers); }
    const SourcePanelPeers &Peers() const { return m_peers; }
    void SetViewMode(int mode) { m_nViewMode = mode; }
    int ViewMode() const { return m_nViewMode; }

    // --- the processor's input reports
    // One input port record, already stored in the input table; the record
    // that closes a report (refresh: the pictures only) builds the tiles.
    void RebuildSourceTiles(const _PORT_INFO &record, bool refresh = false);
    // Four-area inputs show the picture of their current source.
    void UpdatePortIcons();
    // A signal report was stored: dots and labels follow it.
    void UpdateSignalStatus(const _SIGNAL_INFO &signal);
    // The processor's data was reset: no tiles until the next report.
    void ClearSourceLists();

    // --- pages
    void LayoutPreviews();
    void ShowPage(int page);
    void OnPageButton(int page);
    void OnMatrixInputPage();
    int CurrentPage() const { return m_nCurPage; }
    int PageCount() const { return m_nPageCount; }
    int TilesPerPage() const { return m_nTilesPerPage; }
    void ApplyLanguage();
    QString Title() const { return m_strTitle; }
    QString PageLabel() const { return m_strPageLabel; }

    // --- matrix input buttons
    // The matrix settings' input count (kept within 0-144).
    void SetMatrixInputCount(int count);
    int MatrixInputCount() const { return m_nMatrixInputCount; }
    void ShowMatrixInputButtons(bool show);
    void OnMatrixInputButton(int controlId);
    // "Matrix Input" is usable only while the processor reports a matrix.
    void EnableMatrixInput(bool enable);
    CGdipButton *MatrixButton(int k) const; // 1-144
    CButtonST *PageButton(int page) const; // 1-23, 0 "Matrix Input"

    // --- tiles and marks
    const std::vector<SourceTile> &Tiles() const { return m_tiles; }
    const SourceTileRects &TileRects(int tile) const { return m_rects[std::size_t(tile)]; }
    int TileCount() const { return int(m_tiles.size()); }
    int MarkedTile() const;
    // Marks the tile of a source (the layer list's selection, with the layer's
    // 4K quarter; a drop or a source given, without).
    void HighlightSource(PortId source, std::optional<int> quarter);
    const SourceNameMap &Names() const { return m_state.Names(); }
    void EndRename();
    bool Renaming() const;
    // The tile a client point presses, on the page on show; -1 none.
    int TileAt(QPoint point) const;

    // --- live previews
    // The work area's players (null without boards) and whether they decode.
    void SetDecodeStreams(PreviewReceiver *players, bool previewMode);
    void RelayoutPreviews();
    void ClosePreviews();
    // The input's crop or area windows changed: each of its previews shows
    // its new part from the next picture on.
    void RefreshPreviewRegions(PortId input);
    bool PreviewMode() const { return m_bPreviewMode; }
    int FindFreePreviewStream() const;
    // The toggle box of a tile was pressed: the preview goes on or off.
    // False when it was on without a bound stream: it goes off, the press ends there.
    bool TogglePreview(int tile);
    bool PreviewOn(int tile) const;
    int PreviewStream(int tile) const;
    CellVideoWidget *PreviewWindow(int tile) const;

signals:
    // Closed or minimised (released), or restored while shown.
    void buttonStateChanged(bool released);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CShowSignalDlg(InputTable &inputs, SourcePanelState *state, QWidget *parent);

    struct Preview {
        QPointer<CellVideoWidget> window;
        bool shownOnPage = false;
        bool toggleAvailable = false;
        int stream = -1;
        bool on = false;
    };

    void CreateControls();
    void BuildTiles();
    void LayoutTiles();
    void LayoutPageButtons();
    void LayoutMatrixButtons();
    std::pair<int, int> PageRange(int page) const;
    const _INPUT_INFO *InputOf(int tile) const;
    const QImage &Picture(const QString &file);
    QString TilePictureFile(int tile) const;
    void MarkTile(int tile, bool marked);
    void ResetFourAreaPictures();
    void RepaintTile(int tile);
    void PaintTile(QPainter &painter, int tile);
    void PaintLabels(QPainter &painter, int tile, const _INPUT_INFO &input);
    // Press, drag and drop.
    void DragFeedback(QPoint globalPoint);
    void Drop(QPoint globalPoint);
    void Click(QPoint point);
    void StartRename(int tile);
    void CancelRename();
    void EndDragImage();
    // A press whose release will not come ends with no drop.
    void CancelPress();
    // Previews.
    void SetUpOutput(int tile, int stream, int output, bool shownOnPage, bool toggleAvailable, bool onRelayout);
    void ClosePreview(int tile);
    void StartPlayer(int stream);
    void StopPlayer(int stream);
    void SwitchPreviewOn(int tile);
    bool SwitchPreviewOff(int tile);
    void SyncPreviewWindows();
    void SendInputPreview(int stream);

    InputTable &m_inputs;
    CommandSender m_send;
    MessageAsker m_ask;
    LayerList *m_layers = nullptr;
    std::function<void(PortId, bool)> m_showCanvasPreview;
    SourcePanelPeers m_peers;
    int m_nViewMode = 1;

    std::vector<SourceTile> m_tiles;
    std::vector<SourceTileRects> m_rects;
    std::vector<char> m_marks;
    std::vector<char> m_selectedPictures; // the marked variant of the picture
    std::array<Preview, kMaxSourceTiles> m_previews{};
    QHash<QString, QImage> m_pictures; // loaded once per file, never per paint
    std::unique_ptr<SourcePanelState> m_ownState; // a panel made without one
    SourcePanelState &m_state;

    int m_nPageCount = 1;
    int m_nCurPage = 1;
    int m_nTilesPerPage = kPictureTilesPerPage;
    int m_nMatrixInputCount = kMatrixInputButtons;
    bool m_bPreviewMode = false;
    PreviewReceiver *m_players = nullptr;

    // Press and drag.
    bool m_bArmed = false;
    bool m_bDragging = false;
    QPoint m_pressPoint;
    int m_nPressTile = -1;
    QLabel *m_dragImage = nullptr;

    CMyEdit *m_renameEdit = nullptr;
    int m_nEditInput = -1;

    QString m_strTitle;
    QString m_strPageLabel;
    EdgeRect m_rcPageLabel;
    StretchedPicture m_background;
    QFont m_labelFont;
    QFont m_titleFont;
    std::array<CButtonST *, kSourcePageButtons> m_pageButtons{};
    CButtonST *m_btnMatrixInput = nullptr;
    CGdipButton *m_btnClose = nullptr;
    QScrollArea *m_matrixPage = nullptr;
    std::array<CGdipButton *, kMatrixInputButtons> m_matrixButtons{};
};

} // namespace slate
