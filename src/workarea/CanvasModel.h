#pragma once

#include "workarea/CCell.h"
#include "workarea/CanvasZoom.h"

#include <QPoint>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace slate {

// What the canvas window does when the item list changes: the video windows
// of layers, their stacking, and repainting.
class CanvasModelObserver {
public:
    virtual ~CanvasModelObserver() = default;
    // A layer item was made or reused for a layer (previews may start).
    virtual void OnLayerCellAdded(CCell &) {}
    // A layer item is reused for a new record: unbind it from its stream.
    virtual void OnCellUnbinding(CCell &) {}
    // An item's canvas rectangle changed: move its video window.
    virtual void OnCellPlaced(CCell &) {}
    // An item is about to be deleted: unbind and destroy its video window.
    virtual void OnCellRemoving(CCell &) {}
    // The layer order changed: restack the video windows.
    virtual void OnLayerOrderChanged() {}
    // Something needs painting; an empty rectangle means everything.
    virtual void OnRedraw(const EdgeRect &) {}
};

class CellLabelText;

// A label that tells what it is made from (a key, not 0): an item made again
// from the same key that still shows the label made then keeps it, and the
// label is neither made nor compared again.
class KeyedLabel {
public:
    explicit KeyedLabel(std::uint64_t key) : m_key(key) {}
    std::uint64_t key() const { return m_key; }
    virtual void Make(CellLabelText &text) const = 0;

protected:
    ~KeyedLabel() = default;

private:
    std::uint64_t m_key;
};

// A split area of a screen in canvas and output pixels.
struct SplitAreaHit {
    EdgeRect canvas;
    EdgeRect output;
};

// The canvas items with their zooms and the client area: layers first in
// ascending layer number, then screens in the order they were added. As on
// the wall, layer 0 lies on top of the layers: layers are painted from the
// highest number down and hit from layer 0 up; the screens lie over them, the
// last added on top. Items are named by CellKey from outside; a pointer returned here is
// valid only until the list changes.
class CanvasModel {
public:
    void SetObserver(CanvasModelObserver *observer) { m_observer = observer; }

    const CellList &items() const { return m_items; }
    EdgeRect client() const { return m_client; }
    void SetClient(const EdgeRect &client) { m_client = client; }

    // Both zoom pairs (screens in the editing look, and layers and previews).
    void SetZooms(CanvasZoom screens, CanvasZoom layers);
    CanvasZoom screenZoom() const { return m_screenZoom; }
    CanvasZoom layerZoom() const { return m_layerZoom; }
    CanvasZoom ZoomFor(const CCell &cell) const;

    CCell *AddScreenCell(int width, int height, const QString &caption, int x, int y, PortId port);
    // The same with the caption as a text: an item made again that already
    // reads it keeps its string.
    CCell *AddScreenCell(int width, int height, QStringView caption, int x, int y, PortId port);
    CCell *AddLayerCell(int width, int height, int x, int y, const QString &label, int layerId, PortId source,
                        int quarter);
    // A layer item made or reused and placed at an output rectangle, as
    // AddLayerCell then PlaceCell leave it, converted to the canvas once.
    CCell *AddPlacedLayerCell(const EdgeRect &output, QStringView label, int layerId, PortId source, int quarter);
    CCell *AddPlacedLayerCell(const EdgeRect &output, const KeyedLabel &label, int layerId, PortId source,
                              int quarter);
    // Moves an item to a new output rectangle; the canvas rectangle follows,
    // clamped into the client area.
    void PlaceCell(const EdgeRect &output, CCell &cell);
    // The item's canvas rectangle changed by editing: move its video window.
    void PlaceCanvasOnly(CCell &cell)
    {
        if (m_observer)
            m_observer->OnCellPlaced(cell);
    }
    // Every item placed again from its output rectangle (after a zoom change).
    void PlaceAll();
    // Nothing happens for a key that names no item.
    void RemoveCell(const CellKey &key);
    // The items a clear takes out are kept, unseen, for the items made next
    // (a load clears, then makes mostly the same screens and layers again):
    // each keeps its allocation and is renewed with the new item's fields,
    // the one that was the same screen or layer first.
    void RemoveAllLayerCells();
    void RemoveAllCells();

    CCell *Find(const CellKey &key) const;
    CCell *FindLayer(int layerId) const { return Find(CellKey::Layer(layerId)); }
    CCell *FindScreen(PortId port) const { return Find(CellKey::Screen(port)); }
    // The topmost pickable item whose canvas rectangle holds p (right and
    // bottom edges outside): a screen before a layer, a lower layer number
    // before a higher one.
    CCell *FindCellAt(QPoint p) const;

    CCell *current() const { return m_current ? Find(*m_current) : nullptr; }
    // Makes an item (or none) current and selected; repaints both.
    void SelectCell(CCell *cell);
    // Makes an item current without touching any selection (group moves).
    void SetCurrent(const CCell *cell) { m_current = cell ? std::optional(cell->key()) : std::nullopt; }

    // Moves a listed layer item to its place in the layer order.
    void InsertLayerCellSorted(CCell &cell);
    // Layer records moved between slots: every layer item takes its record's
    // new number (newId of its old one) and the layer items are sorted again.
    void RenumberLayerCells(const std::function<int(int)> &newId);
    // Layer numbers of the topmost (lowest) and bottom (highest) layer item;
    // 432 when none.
    int FirstLayerId() const;
    int LastLayerId() const;

    // The split area under p: screens holding p (right and bottom outside)
    // in list order, a later one overriding an earlier one.
    std::optional<SplitAreaHit> GetSplitAreaAt(QPoint p) const;
    // The bounds of every split area of the screens under a layer that the
    // layer overlaps; empty canvas rectangle when there is none.
    SplitAreaHit GetSplitAreaUnion(const CCell &layer) const;

    EdgeRect OutputToCanvas(const EdgeRect &output, CCell &cell) const;
    // OutputToCanvas with `zoom`, into the client when clamped, for a
    // normalised output rectangle; the item's remembered placement when it
    // was made from the same.
    EdgeRect PlacedOnCanvas(const EdgeRect &output, CanvasZoom zoom, bool clamped, CCell &cell) const;
    EdgeRect CanvasToOutput(const EdgeRect &canvas, const CCell &cell) const;

    void Redraw(const EdgeRect &area = {}) const
    {
        if (m_batchDepth > 0)
            m_redrawPending = true;
        else if (m_observer)
            m_observer->OnRedraw(area);
    }

    // Many layer items made in one pass (a load): while one lives, the
    // observer hears of the new layer order and of the repaint once, when the
    // last one ends, instead of once per item. Layer items made or reused
    // meanwhile take their place in the layer order at that end too: until
    // then the list's order is not the layer order.
    class Batch {
    public:
        explicit Batch(CanvasModel &model) : m_model(model) { ++m_model.m_batchDepth; }
        ~Batch() { m_model.EndBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        CanvasModel &m_model;
    };

private:
    // The label from a string, shared, from a text, kept when the item
    // already reads it, or made from a key.
    struct Label {
        const QString *shared = nullptr;
        QStringView text;
        const KeyedLabel *keyed = nullptr;
        void AssignTo(CCell &cell) const;
    };
    CCell *AddPlacedLayerCell(const EdgeRect &output, const Label &label, int layerId, PortId source, int quarter);
    CCell *NewScreenCell(int width, int height, Label caption, int x, int y, PortId port);
    // `output` comes normalised: both callers have it so already.
    CCell *NewLayerCell(const EdgeRect &output, bool clamped, const Label &label, int layerId, PortId source,
                        int quarter);
    // A new item at the end of the list: a kept one renewed (the one that
    // had the key if there is one) or a new allocation.
    CCell *AppendCell(const CellKey &key);
    void KeepSpare(std::unique_ptr<CCell> cell);
    void Delete(CellList::iterator it);
    // The index of the items by key: the first item of each key in list
    // order, as a scan would find it. Kept as items come and go; only the
    // model changes keys (layer numbers), and it builds the index again then.
    static std::uint64_t IndexKey(const CellKey &key)
    {
        return (std::uint64_t(key.screen) << 32) | std::uint32_t(key.value);
    }
    void EndBatch();
    void SortItems();
    void LayerOrderChanged();
    // The index's entry of a key: a layer number of the table has a slot of
    // its own (a load fills all of them), any other key is hashed.
    CCell *&IndexSlot(const CellKey &key);
    void IndexErase(const CellKey &key);
    void IndexAdded(CCell &cell);
    void IndexRemoved(const CCell &cell);
    void RebuildIndex();

    CellList m_items;
    CellList m_spare; // taken out by clears; empty places where items were taken back
    std::size_t m_spareCount = 0;
    std::size_t m_spareFirst = 0; // no kept item before it
    std::vector<int> m_spareLayerAt; // by layer number: its kept item's place in m_spare, or -1
    std::size_t m_spareScreenNext = 0; // where the next screen is looked for
    bool m_spareHasScreen = false;
    std::unordered_map<std::uint64_t, CCell *> m_index; // a null entry: the key was cleared
    std::vector<CCell *> m_layerIndex; // by layer number, made at the first layer item
    std::optional<CellKey> m_current;
    EdgeRect m_client{0, 0, 10000, 10000};
    CanvasZoom m_screenZoom{kStartZoomDifferent, kStartZoomDifferent};
    CanvasZoom m_layerZoom{kStartZoomUniform, kStartZoomUniform};
    mutable OutputToCanvasMemo m_conversions;
    CanvasModelObserver *m_observer = nullptr;
    int m_batchDepth = 0;
    bool m_orderChanged = false;          // in a batch: told at its end
    bool m_sortPending = false;           // in a batch: layer items sorted at its end
    mutable bool m_redrawPending = false; // in a batch: painted at its end
};

} // namespace slate
