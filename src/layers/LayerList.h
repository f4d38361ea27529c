#pragma once

#include "device/tables/LayerTable.h"
#include "workarea/LayerTableCanvasList.h"
#include "workarea/WorkAreaMessages.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <bitset>
#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace slate {

class CCell;
class CFXSocket;
class CPaintDlg;
class InputTable;
class OutputTable;

// The canvas's layer list: the 432 layer slots as the canvas, the projects,
// the scenes, the side panel and the sources panel read and change them. It
// lives with the work area from its start; the list panel (CLayerDlg) is only
// a view of it, built when first opened, and follows it by its signals.
class LayerList : public QObject {
    Q_OBJECT
public:
    // Resets the table: every slot closed, no source.
    LayerList(LayerTable &table, CPaintDlg *canvas, const InputTable &inputs, QObject *parent = nullptr);
    ~LayerList() override;

    // Becomes the canvas's layer list; frames go through the link, nothing
    // while a scene preview is shown.
    void AttachToCanvas(std::function<CFXSocket *()> link, std::function<bool()> scenePreviewShown);
    LayerTableCanvasList &canvasList() { return m_layers; }
    const InputTable &Inputs() const { return m_inputs; }

    void SetMessageAsker(MessageAsker ask) { m_ask = std::move(ask); }
    // Whether a change of the processor's layers may go ahead now (the login
    // when a password is required).
    void SetChangeGuard(std::function<bool()> guard) { m_mayChange = std::move(guard); }
    // The window the list's messages belong to (the panel once built; the
    // canvas before).
    void SetMessageOwner(QWidget *owner) { m_owner = owner; }
    // Whether the output table holds outputs (names are "N/A" without); the
    // canvas's table unless told otherwise.
    void SetOutputTable(const OutputTable *outputs) { m_outputs = outputs; }

    // Layout modes 0 and 2 list the layers (and reset the table when chosen);
    // mode 1 lists none. The list keeps the mode it was set to; the field
    // operations follow the canvas's present mode.
    void SetLayoutMode(int mode);
    int LayoutMode() const { return m_nLayoutMode; }
    bool Listed() const { return m_nLayoutMode != 1; }
    int CurrentLayoutMode() const;

    // While held (holds nest), the records stored are told (rowChanged,
    // then layerChanged) once each at the last release.
    void HoldRows() { ++m_rowHolds; }
    void ReleaseRows();
    bool RowsHeld() const { return m_rowHolds > 0; }

    // --- selection
    int SelectedLayer() const { return m_layers.SelectedLayer(); }
    // The row the list shows selected: the panel's lowest selected row once
    // built (its reader; nullopt once the panel is gone), else the last row
    // the list would have selected; -1 none.
    int SelectedRow() const;
    using RowReader = std::function<std::optional<int>()>;
    void SetSelectedRowReader(RowReader read) { m_readSelectedRow = std::move(read); }
    // The operator chose a row in the list: the layer becomes selected everywhere.
    void ChooseRow(int row);

    // --- what the layer properties panel asks of the table
    _LAYER_INFO *FindLayer(int id) { return m_layers.table().FindLayer(id); }
    // One field of a layer (a window edge or size, a zoom or pan in tenths of
    // a percent, the transparency), stored and shown everywhere; nothing in
    // layout mode 1 or for a negative value.
    bool SetLayerField(int value, int id, int type);
    // The layer's record to the processor (0x0100).
    void SendLayer(int id);
    // Any other command through the layer list's link.
    void SendCommand(std::uint16_t id, const CommandFrame::Params &params) { m_layers.SendCommand(id, params); }

    // --- the list's cells
    // A number typed into columns 2-6; false when refused (a width or height
    // of 0 or less): the row then shows the record again.
    bool EditCell(int row, int column, const QString &text);
    // The picker's entry: PortId x 10 + area; 0xFFFF ("N/A") closes the source.
    void SelectSource(std::uint32_t data, int row);
    // The border colour chosen (black switches the border off).
    void SetBorderColour(int row, int red, int green, int blue);
    // The on/off cell: opens a closed layer, closes an open one.
    void ToggleOpen(int row);
    // The arrow keys move the selected open layer by a pixel; the key's
    // release sends it.
    void NudgeSelected(int key);
    void SendSelected();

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

    // --- restack
    void MoveLayerOrder(int from, int to);
    // A row dragged onto another row of the list (-1 none).
    void DropRowOnRow(int dragRow, int dropRow);

    // --- opening by drop
    // Opens the first closed layer with the source where a tile was dropped
    // (global point); 1 when a layer was placed, else 0.
    int DropSourceOnCanvas(PortId source, QPoint globalPoint, int area);
    // A closed row dragged onto the canvas (global point); 1 when placed.
    int DropRowOnCanvas(int row, QPoint globalPoint);
    // The cursor a drag shows at a global point: arrow over the canvas, no-entry elsewhere.
    Qt::CursorShape DropCursorAt(QPoint globalPoint) const;
    // The shown canvas is the topmost window at the point (no other window
    // of the program lies over it there).
    bool OverCanvas(QPoint globalPoint, QPoint *canvasPoint = nullptr) const;

signals:
    // A record was stored: its row shows it again (held: at the release).
    void rowChanged(int id);
    // The last hold was released: what the panel held shows now.
    void rowsReleased();
    // The list selects a row (the canvas selected its layer, or a drop).
    void rowSelected(int id);
    // Records moved between slots: every row shows its record again, `to` in view.
    void layersMoved(int to);
    // The list was made again for another layout mode.
    void listRebuilt();
    // The layer selected in the list or on the canvas (the side panel shows it).
    void layerSelected(int id);
    // A layer's record changed in the table.
    void layerChanged(int id);
    // The sources panel marks the tile of a source: a layer was selected
    // (withLayer, its 4K quarter), or opened by a drop or given a source.
    void sourceMarkRequested(slate::PortId source, int quarter, bool withLayer);

private:
    // The list row that now shows selected (a valid row of a listing layout).
    void MarkRowSelected(int id);
    // Stores a record opened on the canvas, sends it and selects it.
    void CompleteLayerDrop(int id);
    void Tell(const char *key);
    bool FieldsEditable() const { return CurrentLayoutMode() != 1; }

    LayerTableCanvasList m_layers;
    CPaintDlg *m_canvas;
    const InputTable &m_inputs;
    const OutputTable *m_outputs = nullptr;
    std::map<PortId, PortId> m_mpipSources; // multi-preview output -> the source it previews
    int m_nLayoutMode = 0;
    int m_rowHolds = 0;
    // Records stored while rows are held: told once each at the release.
    std::bitset<kLayerCount> m_changedWhileHeld;
    int m_selectedRow = -1;
    RowReader m_readSelectedRow;
    MessageAsker m_ask;
    std::function<bool()> m_mayChange;
    QPointer<QWidget> m_owner;
};

} // namespace slate
