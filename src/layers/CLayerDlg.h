#pragma once

#include "device/tables/LayerTable.h"
#include "layers/LayerRowTexts.h"
#include "workarea/LayerTableCanvasList.h"
#include "workarea/WorkAreaMessages.h"

#include <QColor>

#include <QWidget>

#include <bitset>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QEvent;

namespace slate {

class CCell;
class CFXSocket;
class CGdipButton;
class CListCtrlCl;
class CPaintDlg;
class InputTable;
class OutputTable;

// The layer list panel: the 432 layer slots as the 432 rows of one list, the
// owner of the canvas's layer list. The operator selects a layer, edits its
// window and transparency in place, picks its source, switches it on or off,
// chooses its border colour, nudges it with the arrow keys and drags rows to
// restack layers or a closed row onto the canvas to open it.
class CLayerDlg : public QWidget {
    Q_OBJECT
public:
    enum : int { kDialogId = 114, kListId = 1069, kButtonClose = 32913 };
    using ColourChooser = std::function<std::optional<QColor>(const QColor &initial)>;

    CLayerDlg(LayerTable &table, CPaintDlg *canvas, const InputTable &inputs, QWidget *parent = nullptr);
    ~CLayerDlg() override;

    // Becomes the canvas's layer list; frames go through the link, nothing
    // while a scene preview is shown.
    void AttachToCanvas(std::function<CFXSocket *()> link, std::function<bool()> scenePreviewShown);
    LayerTableCanvasList &canvasList() { return m_layers; }
    CListCtrlCl &list() const { return *m_list; }
    QString Title() const { return m_strTitle; }

    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }
    void SetColourChooser(ColourChooser choose) { m_chooseColour = std::move(choose); }
    // Whether a change of the processor's layers may go ahead now (the login
    // when a password is required).
    void SetChangeGuard(std::function<bool()> guard) { m_mayChange = std::move(guard); }

    // Layout modes 0 and 2 list the layers; mode 1 builds no rows.
    void SetLayoutMode(int mode);
    int LayoutMode() const { return m_nLayoutMode; }
    void InitList();
    void ApplyLanguage();

    // The row of a layer shows its record again.
    void RefreshRow(int id);
    // While held (holds nest), rows are not written: each waits, as its
    // record's last showing left it, for the last release, and is written
    // then, once. A load closes, stores and opens every layer again.
    void HoldRows() { ++m_rowHolds; }
    void ReleaseRows();
    // Selects a layer's row (the canvas selected its item); -1 clears nothing.
    void SelectLayerRow(int id);
    int SelectedLayer() const { return m_layers.SelectedLayer(); }

    // --- operations of the list's cells (the list control's messages)
    // A number typed into columns 2-6; false when refused (a width or height
    // of 0 or less), the cell then shows the record again.
    bool OnListCellEdited(int row, int column);
    // The picker's entry: PortId x 10 + area; 0xFFFF ("N/A") closes the source.
    void OnListSourceSelect(std::uint32_t data, int row);
    // Double-click on the on/off or border cell.
    void OnListDblClk(int row, int column);
    // The click or focus on a row: the layer becomes selected everywhere.
    void OnListClick(int row);

    // Stores a layer and shows it: its row, and its item's source, label and
    // preview area.
    void RefreshLayer(int id);
    // The selected row's layer takes a source (area only for a four-area or
    // two-half source) and is sent, open or closed.
    void SetSelectedLayerSource(PortId source, int area);
    // Every open layer takes a source the input table holds, told to the
    // processor in one command (0x043D); an unknown source changes nothing.
    void SetSourceForAllLayers(PortId source, int area);

    // The multi-preview panel: the source an output previews (0xFFFF none).
    // Every layer item showing a previewed source names the lowest such output.
    void SetMpipPort(PortId output, PortId source);
    void UpdateMpipPortText(int id);
    // The layer item's multi-preview port text, from the port whose input is its source.
    void ShowMpipPortText(CCell &cell);
    // Whether the output table holds outputs (names are "N/A" without); the
    // program's table unless told otherwise.
    void SetOutputTable(const OutputTable *outputs) { m_outputs = outputs; }

    // --- what the layer properties panel asks of the table
    _LAYER_INFO *FindLayer(int id) { return Record(id); }
    // One field of a layer (a window edge or size, a zoom or pan in tenths of
    // a percent, the transparency), stored and shown everywhere; nothing in
    // layout mode 1 or for a negative value.
    bool SetLayerField(int value, int id, int type);
    // The layer's record to the processor (0x0100).
    void SendLayer(int id);
    // Any other command through the layer list's link.
    void SendCommand(std::uint16_t id, const CommandFrame::Params &params) { m_layers.SendCommand(id, params); }
    // The canvas's present layout mode (the list keeps the one it was built for).
    int CurrentLayoutMode() const;
    const InputTable &Inputs() const { return m_inputs; }

    // --- restack
    void MoveLayerOrder(int from, int to);
    // A row drag released over the list at `dropRow` (-1 none).
    void DropRowOnList(int dragRow, int dropRow);

    // --- opening by drop
    // Opens the first closed layer with the source where a tile was dropped
    // (global point); 1 when a layer was placed, else 0.
    int DropSourceOnCanvas(PortId source, QPoint globalPoint, int area);
    // A closed row dragged onto the canvas (global point); 1 when placed.
    int DropRowOnCanvas(int row, QPoint globalPoint);
    // The cursor a drag shows at a global point: arrow over the canvas, no-entry elsewhere.
    Qt::CursorShape DropCursorAt(QPoint globalPoint) const;

signals:
    // The panel was closed by its button (it only hides).
    void panelClosed();
    // Closed or minimised (released), or restored while shown: the
    // navigation bar's layer list button follows.
    void buttonStateChanged(bool released);
    // The layer selected in the list or on the canvas (the side panel shows it).
    void layerSelected(int id);
    // A layer's record changed in the table.
    void layerChanged(int id);
    // The sources panel marks the tile of a source: a layer was selected
    // (withLayer, its 4K quarter), or opened by a drop or given a source.
    void sourceMarkRequested(slate::PortId source, int quarter, bool withLayer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitLayers();
    void ShowRow(int id);
    // The row of a record whose source shows as `source`.
    void WriteRow(int id, const _LAYER_INFO &layer, const QString &source);
    _LAYER_INFO *Record(int row);
    bool OverCanvas(QPoint globalPoint, QPoint *canvasPoint = nullptr) const;
    // Stores a record opened on the canvas, sends it and selects it.
    void CompleteLayerDrop(int id);
    void NudgeSelected(int key);
    bool HandleListKey(QEvent *event);
    bool HandleRowDrag(QEvent *event);
    void Tell(const char *key);
    // The list is built for the layout at its creation; the field operations
    // follow the canvas's present layout.
    bool UniformLayout() const { return m_nLayoutMode != 1; }
    bool FieldsEditable() const { return CurrentLayoutMode() != 1; }

    LayerTableCanvasList m_layers;
    CPaintDlg *m_canvas;
    const InputTable &m_inputs;
    const OutputTable *m_outputs = nullptr;
    std::map<PortId, PortId> m_mpipSources; // multi-preview output -> the source it previews
    CListCtrlCl *m_list = nullptr;
    CGdipButton *m_btnClose = nullptr;
    QString m_strTitle;
    int m_nLayoutMode = 0;
    bool m_bSelecting = false;
    // A held row: the record as last shown and its source's text then (the
    // input table may change before the release).
    struct HeldRow {
        _LAYER_INFO layer;
        QString source;
    };
    int m_rowHolds = 0;
    std::vector<std::optional<HeldRow>> m_heldRows; // by id
    // Records stored while rows are held: told once each at the release.
    std::bitset<kLayerCount> m_changedWhileHeld;
    // What each row was last written from, forgotten when anything else
    // writes into the row: a row that would show the same is not written.
    std::vector<std::optional<HeldRow>> m_shownRows; // by row
    MessageAsker m_ask;
    ColourChooser m_chooseColour;
    std::function<bool()> m_mayChange;
    // Row drag.
    int m_nPressRow = -1;
    QPoint m_pressPoint;
    bool m_bDragging = false;
};

} // namespace slate
