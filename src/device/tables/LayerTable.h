#pragma once

#include "device/tables/LayerInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace slate {

// The area a layer may name for its source: 0..4 for a four-area source,
// 0..1 for a two-area source, 0 for every other. Anything else becomes 0 so
// no stored area indexes past an input's area table.
std::uint8_t NormalisedLayerArea(std::int32_t source, int area);

// The processor's 432 layer slots, index = id. One owner thread (the window
// thread), no lock. Every lookup is range-checked: an id outside 0..431 finds
// nothing.
class LayerTable {
public:
    // Called with the id of every slot whose record was stored, so the list
    // row and the canvas item can follow.
    using SlotListener = std::function<void(int id)>;

    LayerTable();

    // Every slot closed at (0, 0, 1920, 1080), no source, whole zoom, no border,
    // opaque. Previous window, 4K area and remark stay as they are.
    void InitLayers();

    // The slot with that id; null outside 0..431.
    _LAYER_INFO *FindLayer(int id);
    const _LAYER_INFO *FindLayer(int id) const;

    // Stores a record into the slot its id names. A closed record stores only
    // its on/off byte and source; an open one every field. Null or an id
    // outside the table: nothing. The slot's area is normalised for its source.
    void ApplyLayer(const _LAYER_INFO *record);
    // ApplyLayer of the record marked opened (MarkLayerOpened), without a
    // copy of it made first: a load stores every layer so.
    void ApplyOpenedLayer(const _LAYER_INFO &record);
    // A closed record with everything a project file holds of it: source,
    // window, zoom, border, transparency and area, so a file opened and saved
    // again is the same file. The slot's previous window, remark and canvas
    // item stay.
    void ApplyClosedLayer(const _LAYER_INFO &record);

    // Copies the record at index into the first closed slot (lowest id) and
    // returns that slot; null when index is outside 0..431 or no slot is free.
    _LAYER_INFO *GetLayer(int index);

    // The lowest id of a closed slot; -1 when all are open.
    int FirstClosedSlot() const;

    // Every open slot closes with the default window and whole zoom and loses
    // its canvas item; source, border, transparency, area and remark stay.
    void CloseAllLayers();

    std::span<_LAYER_INFO, kLayerCount> records() { return slots_; }
    std::span<const _LAYER_INFO, kLayerCount> records() const { return slots_; }

    void setSlotListener(SlotListener listener) { listener_ = std::move(listener); }

private:
    void notify(int id) const;

    std::array<_LAYER_INFO, kLayerCount> slots_{};
    SlotListener listener_;
};

} // namespace slate
