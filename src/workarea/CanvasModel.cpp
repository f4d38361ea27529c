/*
 * Holds the canvas items in one owning list, layers sorted by id ahead of the screens, with an
 * index from key to item. Output rectangles become canvas ones through each screen or layer zoom,
 * using per-item rounding remainders, and the result is cached per item. Removed items are kept as
 * spares, so the next load reuses them instead of allocating. A batch defers sorting, the order
 * notice and redraws to its end. The observer hears of unbinding, additions, placements, removals
 * and order changes.
 */
#include "workarea/CanvasModel.h"

#include "device/tables/LayerInfo.h"
#include "workarea/CanvasLabels.h"
#include "workarea/ClampRect.h"
#include "workarea/SplitPattern.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace slate {

void CanvasModel::SetZooms(CanvasZoom screens, CanvasZoom layers)
{
    m_screenZoom = screens;
    m_layerZoom = layers;
}

CanvasZoom CanvasModel::ZoomFor(const CCell &cell) const
{
    // A screen in preview mode uses the layer zoom.
    return cell.isScreen() && !cell.m_bPreviewMode ? m_screenZoom : m_layerZoom;
}

EdgeRect CanvasModel::OutputToCanvas(const EdgeRect &output, CCell &cell) const
{
    // This conversion bypasses the cache but still advances the item's remainders.
    return m_conversions.Convert(output, ZoomFor(cell), m_client, cell.m_remainders);
}

EdgeRect CanvasModel::PlacedOnCanvas(const EdgeRect &output, CanvasZoom zoom, bool clamped, CCell &cell) const
{
    // Slot 0 caches the clamped placement and slot 1 the unclamped one.
    CCell::Placement &p = cell.m_placements[clamped ? 0 : 1];
    // A hit needs the same output, zoom, client and incoming remainders. The remainders then take
    // their stored outgoing value, so the result matches a fresh conversion.
    if (p.valid && p.output == output && p.zoom == zoom && p.before == cell.m_remainders && p.client == m_client) {
        cell.m_remainders = p.after;
        return p.canvas;
    }
    p.before = cell.m_remainders;
    EdgeRect canvas = m_conversions.Convert(output, zoom, m_client, cell.m_remainders);
    if (clamped)
        canvas = ClampRectInto(m_client, canvas);
    p.output = output;
    p.client = m_client;
    p.zoom = zoom;
    p.after = cell.m_remainders;
    p.canvas = canvas;
    p.valid = true;
    return canvas;
}

EdgeRect CanvasModel::CanvasToOutput(const EdgeRect &canvas, const CCell &cell) const
{
    // The reverse conversion reads the remainders but does not change them.
    return slate::CanvasToOutput(canvas, ZoomFor(cell), cell.m_remainders);
}

void CanvasModel::Label::AssignTo(CCell &cell) const
{
    QString &label = cell.m_strLabel;
    // A label comes in one of three forms: keyed (made on demand), a shared QString, or a text
    // view.
    if (keyed) {
        // Still the very string made from this key: nothing to make.
        const QString &made = cell.m_keyedLabel;
        // The label is skipped only when the key is non-zero, equals the last key used and the
        // string still shares the data made for it. Key 0 is always made again.
        if (keyed->key() != 0 && cell.m_labelKey == keyed->key() && label.constData() == made.constData()
            && label.size() == made.size() && !label.isNull())
            return;
        CellLabelText text;
        keyed->Make(text);
        text.AssignTo(label);
        cell.m_labelKey = keyed->key();
        // The made copy shares the label's data, which is what the pointer test above compares
        // against.
        cell.m_keyedLabel = label;
        return;
    }
    // A shared QString is assigned as is; a view is compared first, so an equal label keeps its
    // string.
    if (shared)
        label = *shared;
    else if (label != text)
        label = text.toString();
}

CCell *CanvasModel::AddScreenCell(int width, int height, const QString &caption, int x, int y, PortId port)
{
    return NewScreenCell(width, height, Label{&caption, {}}, x, y, port);
}

CCell *CanvasModel::AddScreenCell(int width, int height, QStringView caption, int x, int y, PortId port)
{
    return NewScreenCell(width, height, Label{nullptr, caption}, x, y, port);
}

CCell *CanvasModel::NewScreenCell(int width, int height, Label caption, int x, int y, PortId port)
{
    CCell *cell = AppendCell(CellKey::Screen(port));
    cell->m_bScreen = true;
    cell->m_nPortId = port;
    caption.AssignTo(*cell);
    cell->m_rcOutput = NormalizeOutputRect(EdgeRect::fromSize(x, y, width, height));
    // Screens are placed without clamping into the client.
    cell->m_rcCanvas = PlacedOnCanvas(cell->m_rcOutput, m_screenZoom, false, *cell);
    IndexAdded(*cell);
    Redraw();
    return cell;
}

CCell *CanvasModel::AddLayerCell(int width, int height, int x, int y, const QString &label, int layerId,
                                 PortId source, int quarter)
{
    // AddLayerCell places unclamped; the placed forms clamp.
    return NewLayerCell(NormalizeOutputRect(EdgeRect::fromSize(x, y, width, height)), false, Label{&label, {}}, layerId,
                        source, quarter);
}

CCell *CanvasModel::AddPlacedLayerCell(const EdgeRect &output, QStringView label, int layerId, PortId source,
                                       int quarter)
{
    return AddPlacedLayerCell(output, Label{nullptr, label}, layerId, source, quarter);
}

CCell *CanvasModel::AddPlacedLayerCell(const EdgeRect &output, const KeyedLabel &label, int layerId, PortId source,
                                       int quarter)
{
    return AddPlacedLayerCell(output, Label{nullptr, {}, &label}, layerId, source, quarter);
}

CCell *CanvasModel::AddPlacedLayerCell(const EdgeRect &output, const Label &label, int layerId, PortId source,
                                       int quarter)
{
    const EdgeRect normalized = NormalizeOutputRect(output);
    CCell *cell = NewLayerCell(normalized, true, label, layerId, source, quarter);
    // The observer may have moved it meanwhile (a live source's area asked
    // for): the rectangle given wins, as PlaceCell after AddLayerCell.
    if (cell->m_rcOutput != normalized) {
        PlaceCell(output, *cell);
        return cell;
    }
    if (m_observer)
        m_observer->OnCellPlaced(*cell);
    Redraw();
    return cell;
}

CCell *CanvasModel::NewLayerCell(const EdgeRect &output, bool clamped, const Label &label, int layerId,
                                 PortId source, int quarter)
{
    // An item already bound to this layer is reused, and the observer hears of the unbinding
    // first.
    CCell *cell = FindLayer(layerId);
    if (cell) {
        if (m_observer)
            m_observer->OnCellUnbinding(*cell);
    } else {
        cell = AppendCell(CellKey::Layer(layerId));
    }
    cell->m_bScreen = false;
    cell->m_nLayerId = layerId;
    IndexAdded(*cell);
    cell->m_nPortId = source;
    label.AssignTo(*cell);
    cell->m_nQuarter = quarter;
    cell->setHidden(false);
    cell->m_rcOutput = output;
    cell->m_rcCanvas = PlacedOnCanvas(cell->m_rcOutput, ZoomFor(*cell), clamped, *cell);
    // The item is sorted before the observer hears of it, so the observer sees the final order.
    InsertLayerCellSorted(*cell);
    if (m_observer)
        m_observer->OnLayerCellAdded(*cell);
    LayerOrderChanged();
    return cell;
}

CCell *CanvasModel::AppendCell(const CellKey &key)
{
    std::unique_ptr<CCell> cell;
    // A spare of the same key is preferred, so the item keeps what it had; any other spare is
    // renewed.
    if (m_spareCount > 0) {
        std::size_t at = m_spare.size();
        if (!key.screen && key.value >= 0 && key.value < kLayerCount && !m_spareLayerAt.empty()) {
            const int i = m_spareLayerAt[std::size_t(key.value)];
            // The entry is checked because the spare it names may be taken already or hold another
            // key.
            if (i >= 0 && std::size_t(i) < m_spare.size() && m_spare[std::size_t(i)]
                && m_spare[std::size_t(i)]->key() == key)
                at = std::size_t(i);
        } else if (key.screen) {
            // Screens come back in the order they were listed: the next one
            // is usually where the last one was found.
            for (std::size_t n = 0, i = m_spareScreenNext; n < m_spare.size(); ++n, ++i) {
                if (i >= m_spare.size())
                    i = 0;
                if (m_spare[i] && m_spare[i]->key() == key) {
                    at = i;
                    m_spareScreenNext = i + 1;
                    break;
                }
            }
        }
        // Entries before m_spareFirst are all taken, and m_spareCount > 0 guarantees a spare
        // remains at or after it, so the loop stops.
        if (at == m_spare.size()) {
            // Another item's: the first one left in list order, which a
            // load making items in that order has passed without asking.
            while (!m_spare[m_spareFirst])
                ++m_spareFirst;
            at = m_spareFirst;
        }
        cell = std::move(m_spare[at]);
        // Once the last spare is taken, the list and its cursors reset. m_spareLayerAt keeps stale
        // entries, which the check above rejects.
        if (--m_spareCount == 0) {
            m_spare.clear();
            m_spareFirst = 0;
            m_spareScreenNext = 0;
            m_spareHasScreen = false;
        }
        // Renew is told whether the key matches, so a different item is not left with the old
        // one's state.
        cell->Renew(cell->key() == key);
    } else {
        // A new item starts with a default rectangle until it is placed.
        cell = std::make_unique<CCell>(EdgeRect{10, 10, 10, 10});
    }
    m_items.push_back(std::move(cell));
    return m_items.back().get();
}

void CanvasModel::KeepSpare(std::unique_ptr<CCell> cell)
{
    if (cell->isLayer() && cell->m_nLayerId >= 0 && cell->m_nLayerId < kLayerCount) {
        if (m_spareLayerAt.empty())
            m_spareLayerAt.assign(std::size_t(kLayerCount), -1);
        // The layer's entry names its position in m_spare.
        m_spareLayerAt[std::size_t(cell->m_nLayerId)] = int(m_spare.size());
    } else if (cell->isScreen() && !m_spareHasScreen) {
        // The first screen kept: the search for screens starts there, not
        // among the layers kept ahead of it.
        m_spareScreenNext = m_spare.size();
        m_spareHasScreen = true;
    }
    m_spare.push_back(std::move(cell));
    ++m_spareCount;
}

void CanvasModel::PlaceCell(const EdgeRect &output, CCell &cell)
{
    cell.m_rcOutput = NormalizeOutputRect(output);
    const CanvasZoom zoom = ZoomFor(cell);
    // PlaceCell always clamps into the client.
    cell.m_rcCanvas = PlacedOnCanvas(cell.m_rcOutput, zoom, true, cell);
    if (cell.isScreen()) {
        const EdgeRect &s = cell.m_rcSeamOutput;
        // Screens also get their seams converted with the same zoom.
        cell.m_rcSeamCanvas = SeamsToCanvas(s, zoom);
    }
    if (m_observer)
        m_observer->OnCellPlaced(cell);
    Redraw();
}

void CanvasModel::PlaceAll()
{
    for (auto &cell : m_items)
        PlaceCell(cell->m_rcOutput, *cell);
}

void CanvasModel::Delete(CellList::iterator it)
{
    // The observer hears of the item while it is still listed and current.
    if (m_observer)
        m_observer->OnCellRemoving(**it);
    if (m_current && *m_current == (*it)->key())
        m_current.reset();
    // The item stays alive until IndexRemoved has compared its address, then it is freed when the
    // function returns.
    const std::unique_ptr<CCell> gone = std::move(*it);
    m_items.erase(it);
    IndexRemoved(*gone);
}

void CanvasModel::RemoveCell(const CellKey &key)
{
    // The index names the first item of the key, as a scan would: a key
    // without an item (a closed layer at a load) costs no scan.
    const CCell *cell = Find(key);
    if (!cell)
        return;
    const auto it = std::find_if(m_items.begin(), m_items.end(), [cell](const auto &c) { return c.get() == cell; });
    if (it == m_items.end())
        return;
    Delete(it);
    Redraw();
}

void CanvasModel::RemoveAllLayerCells()
{
    // The observer hears of every item while the list is whole; the screens
    // then move up once, not once per layer item erased ahead of them.
    if (m_observer)
        for (const auto &cell : m_items)
            if (cell->isLayer())
                m_observer->OnCellRemoving(*cell);
    // The stable partition keeps layers and screens each in their own order; the layers already
    // stand first in a sorted list.
    const auto layers = std::stable_partition(m_items.begin(), m_items.end(), [](const auto &c) { return c->isLayer(); });
    for (auto it = m_items.begin(); it != layers; ++it) {
        // Each layer's index entry is cleared before its item moves to the spares.
        IndexErase((*it)->key());
        KeepSpare(std::move(*it));
    }
    m_items.erase(m_items.begin(), layers);
    m_current.reset();
    Redraw();
}

void CanvasModel::RemoveAllCells()
{
    if (m_observer)
        for (auto &cell : m_items)
            m_observer->OnCellRemoving(*cell);
    for (auto &cell : m_items)
        KeepSpare(std::move(cell));
    m_items.clear();
    // The entries stay, naming nothing: the screens made next (a load makes
    // the same again) find theirs without an allocation.
    for (auto &entry : m_index)
        entry.second = nullptr;
    // Layer slots are cleared as well, so no index entry names a spare.
    std::fill(m_layerIndex.begin(), m_layerIndex.end(), nullptr);
    m_current.reset();
    Redraw();
}

CCell *CanvasModel::Find(const CellKey &key) const
{
    // Layers in range use the array; other keys use the map. An absent or cleared entry gives
    // null.
    if (!key.screen && key.value >= 0 && key.value < kLayerCount)
        return m_layerIndex.empty() ? nullptr : m_layerIndex[std::size_t(key.value)];
    const auto it = m_index.find(IndexKey(key));
    return it == m_index.end() ? nullptr : it->second;
}

void CanvasModel::LayerOrderChanged()
{
    if (m_batchDepth > 0)
        m_orderChanged = true;
    else if (m_observer)
        m_observer->OnLayerOrderChanged();
}

void CanvasModel::EndBatch()
{
    // Nested batches act only when the outermost one ends. The pending steps then run in order:
    // sort, order notice, redraw.
    if (--m_batchDepth > 0)
        return;
    if (std::exchange(m_sortPending, false))
        SortItems();
    if (std::exchange(m_orderChanged, false) && m_observer)
        m_observer->OnLayerOrderChanged();
    if (std::exchange(m_redrawPending, false))
        Redraw();
}

CCell *&CanvasModel::IndexSlot(const CellKey &key)
{
    // The layer array and map entries are created on first use.
    if (!key.screen && key.value >= 0 && key.value < kLayerCount) {
        if (m_layerIndex.empty())
            m_layerIndex.assign(std::size_t(kLayerCount), nullptr);
        return m_layerIndex[std::size_t(key.value)];
    }
    return m_index[IndexKey(key)];
}

void CanvasModel::IndexErase(const CellKey &key)
{
    if (!key.screen && key.value >= 0 && key.value < kLayerCount) {
        if (!m_layerIndex.empty())
            m_layerIndex[std::size_t(key.value)] = nullptr;
        return;
    }
    m_index.erase(IndexKey(key));
}

void CanvasModel::IndexAdded(CCell &cell)
{
    // A key given twice keeps naming the item listed first.
    CCell *&slot = IndexSlot(cell.key());
    if (!slot)
        slot = &cell;
    else if (slot != &cell)
        RebuildIndex();
}

void CanvasModel::IndexRemoved(const CCell &cell)
{
    // Removing an item that is not the indexed one for its key leaves the index alone.
    if (Find(cell.key()) != &cell)
        return;
    IndexErase(cell.key());
    // Another item of the same key, if any, is found now.
    for (const auto &other : m_items)
        if (other->key() == cell.key()) {
            IndexSlot(cell.key()) = other.get();
            break;
        }
}

void CanvasModel::RebuildIndex()
{
    m_index.clear();
    std::fill(m_layerIndex.begin(), m_layerIndex.end(), nullptr);
    for (const auto &cell : m_items)
        if (CCell *&slot = IndexSlot(cell->key()); !slot)
            slot = cell.get();
}

CCell *CanvasModel::FindCellAt(QPoint p) const
{
    // Items that are not pickable, and points outside, never hit.
    const auto hit = [p](const CCell &cell) { return cell.isPickable() && cell.m_rcCanvas.normalized().contains(p); };
    // Screens lie over the layers, the last added on top; among the layers
    // layer 0 is the topmost.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->isScreen() && hit(**it))
            return it->get();
    for (const auto &cell : m_items)
        if (cell->isLayer() && hit(*cell))
            return cell.get();
    return nullptr;
}

void CanvasModel::SelectCell(CCell *cell)
{
    CCell *old = current();
    // Selecting the current item again repaints nothing.
    if (old == cell)
        return;
    if (old) {
        old->setSelected(false);
        Redraw(old->m_rcCanvas);
    }
    m_current = cell ? std::optional(cell->key()) : std::nullopt;
    if (cell) {
        cell->setSelected(true);
        // The new selection is repainted with a margin around its rectangle.
        Redraw(cell->m_rcCanvas.grown(4, 5, 5, 4));
    }
}

void CanvasModel::InsertLayerCellSorted(CCell &cell)
{
    // In a batch the items are sorted once, at its end: each insertion would
    // move every screen behind it.
    if (m_batchDepth > 0) {
        m_sortPending = true;
        return;
    }
    // A new item stands last: found without a scan.
    auto self = !m_items.empty() && m_items.back().get() == &cell
                    ? m_items.end() - 1
                    : std::find_if(m_items.begin(), m_items.end(), [&](const auto &c) { return c.get() == &cell; });
    if (self == m_items.end())
        return;
    std::unique_ptr<CCell> owned = std::move(*self);
    m_items.erase(self);
    // Layer 0, or an otherwise empty list, goes straight to the front.
    if (cell.m_nLayerId == 0 || m_items.empty()) {
        m_items.insert(m_items.begin(), std::move(owned));
        return;
    }
    // The layers stand sorted ahead of the screens: the place is found by halves.
    const auto before = std::partition_point(m_items.begin(), m_items.end(), [&](const auto &c) {
        return c->isLayer() && c->m_nLayerId <= cell.m_nLayerId;
    });
    m_items.insert(before, std::move(owned));
}

void CanvasModel::RenumberLayerCells(const std::function<int(int)> &newId)
{
    for (auto &cell : m_items)
        if (cell->isLayer())
            cell->m_nLayerId = newId(cell->m_nLayerId);
    if (m_current && !m_current->screen)
        m_current->value = newId(m_current->value);
    SortItems();
    // Keys have changed, so the index is built again.
    RebuildIndex();
    LayerOrderChanged();
    Redraw();
}

void CanvasModel::SortItems()
{
    // Layer items made in ascending order (a load) only need to stand ahead
    // of the screens: one pass, as the sort below would leave them.
    bool ascending = true;
    std::size_t layers = 0;
    int previous = -1;
    for (const auto &cell : m_items) {
        if (!cell->isLayer())
            continue;
        ++layers;
        if (cell->m_nLayerId < previous) {
            ascending = false;
            break;
        }
        previous = cell->m_nLayerId;
    }
    if (ascending) {
        // An all-screen or all-layer list is already in order.
        if (layers == 0 || layers == m_items.size())
            return;
        // The usual case (a load makes the screens, then the layers): the
        // layers only move ahead of the screens, in place.
        const auto isLayer = [](const auto &c) { return c->isLayer(); };
        const auto firstLayer = std::find_if(m_items.begin(), m_items.end(), isLayer);
        if (std::all_of(firstLayer, m_items.end(), isLayer)) {
            // For example, S1 S2 L0 L3 becomes L0 L3 S1 S2.
            std::rotate(m_items.begin(), firstLayer, m_items.end());
            return;
        }
        // When layers and screens are interleaved, the layers are moved out first, then the
        // remaining screens, each group keeping its order.
        CellList sorted;
        sorted.reserve(m_items.size());
        for (auto &cell : m_items)
            if (cell->isLayer())
                sorted.push_back(std::move(cell));
        for (auto &cell : m_items)
            if (cell)
                sorted.push_back(std::move(cell));
        m_items.swap(sorted);
        return;
    }
    // Layers stay ahead of the screens; stable, so the screens keep their order.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        if (a->isLayer() != b->isLayer())
            return a->isLayer();
        return a->isLayer() && a->m_nLayerId < b->m_nLayerId;
    });
}

int CanvasModel::FirstLayerId() const
{
    // This is the first layer listed, the lowest id once sorted; with no layers it is kLayerCount.
    // LastLayerId does the same from the end.
    for (const auto &cell : m_items)
        if (cell->isLayer())
            return cell->m_nLayerId;
    return kLayerCount;
}

int CanvasModel::LastLayerId() const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->isLayer())
            return (*it)->m_nLayerId;
    return kLayerCount;
}

std::optional<SplitAreaHit> CanvasModel::GetSplitAreaAt(QPoint p) const
{
    std::optional<SplitAreaHit> hit;
    // The loop goes on after a hit, so the last screen containing p wins. Within a screen, the
    // first area containing p, edges included, is taken.
    for (const auto &cell : m_items) {
        if (!cell->isScreen() || !cell->m_rcCanvas.contains(p))
            continue;
        const auto canvasAreas = SplitAreas(cell->m_rcCanvas, cell->m_nSplitType);
        const auto outputAreas = SplitAreas(cell->m_rcOutput, cell->m_nSplitType);
        for (std::size_t i = 0; i < canvasAreas.size(); ++i)
            if (canvasAreas[i].containsInclusive(p)) {
                // The canvas and output areas are split by the same pattern, so the same index
                // pairs them.
                hit = SplitAreaHit{canvasAreas[i], outputAreas[i]};
                break;
            }
    }
    return hit;
}

SplitAreaHit CanvasModel::GetSplitAreaUnion(const CCell &layer) const
{
    const EdgeRect mine = layer.m_rcCanvas.normalized();
    // Starting from {10000, 10000, 0, 0}, any area moves every edge.
    EdgeRect canvas{10000, 10000, 0, 0};
    EdgeRect output;
    bool any = false;
    for (const auto &cell : m_items) {
        if (!cell->isScreen() || !cell->Intersects(layer.m_rcCanvas))
            continue;
        any = true;
        const auto canvasAreas = SplitAreas(cell->m_rcCanvas, cell->m_nSplitType);
        const auto outputAreas = SplitAreas(cell->m_rcOutput, cell->m_nSplitType);
        for (std::size_t i = 0; i < canvasAreas.size(); ++i) {
            const EdgeRect &a = canvasAreas[i];
            const EdgeRect &o = outputAreas[i];
            if (!IntersectsNonEmpty(a, mine))
                continue;
            // Each output edge comes from the area that set the matching canvas edge.
            if (a.left < canvas.left) {
                canvas.left = a.left;
                output.left = o.left;
            }
            if (a.top < canvas.top) {
                canvas.top = a.top;
                output.top = o.top;
            }
            if (a.right > canvas.right) {
                canvas.right = a.right;
                output.right = o.right;
            }
            if (a.bottom > canvas.bottom) {
                canvas.bottom = a.bottom;
                output.bottom = o.bottom;
            }
        }
    }
    // No screen touching the layer, or no area meeting it, gives an empty result.
    if (!any || canvas.isEmpty())
        return {};
    return {canvas, output};
}

} // namespace slate
