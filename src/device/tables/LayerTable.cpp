/*
 * Keeps the 432 layer slots and the rules for storing records into them. Each store goes to the
 * slot its id names, normalises the area against the slot's source, and reports the id to the
 * listener. Closing resets the window, zoom and canvas item but keeps source, border and remark.
 * GetLayer copies one slot into the first free one by way of ApplyLayer.
 */
#include "device/tables/LayerTable.h"

namespace slate {

namespace {

// The highest area a two-half source can name: halves 0 and 1.
constexpr int kTwoAreaMax = 1;

// Resets only the open flag, window, zoom and canvas item; the caller decides what happens to the
// source and the other fields.
void CloseSlot(_LAYER_INFO &slot)
{
    slot.onOff = 0;
    slot.HS = 0;
    slot.VS = 0;
    slot.HACTIVE = kLayerDefaultWidth;
    slot.VACTIVE = kLayerDefaultHeight;
    slot.ZOOMHACTIVE = kLayerZoomFull;
    slot.ZOOMVACTIVE = kLayerZoomFull;
    slot.ZOOMHS = 0;
    slot.ZOOMVS = 0;
    slot.canvasItem = nullptr;
}

} // namespace

std::uint8_t NormalisedLayerArea(std::int32_t source, int area)
{
    int highest = 0;
    // Only the low 16 bits name the port. With area 3, a DpHalves source stores 0 and a FourK one
    // keeps 3; a negative area always stores 0.
    switch (PortTypeMaskOf(PortId(source & 0xFFFF))) {
    case PortType::FourK:
        highest = kMaxLayerArea;
        break;
    case PortType::DpHalves:
        highest = kTwoAreaMax;
        break;
    default:
        break;
    }
    return (area >= 0 && area <= highest) ? std::uint8_t(area) : std::uint8_t(0);
}

LayerTable::LayerTable()
{
    for (int i = 0; i < kLayerCount; ++i)
        slots_[std::size_t(i)].id = i;
}

void LayerTable::InitLayers()
{
    for (int i = 0; i < kLayerCount; ++i) {
        _LAYER_INFO &slot = slots_[std::size_t(i)];
        slot.id = i;
        CloseSlot(slot);
        slot.source = kNoPort;
        slot.borderOn = 0;
        slot.borderRed = 0;
        slot.borderGreen = 0;
        slot.borderBlue = 0;
        slot.transparency = 0;
        // The area is checked against the source just cleared, so it keeps only a value that the
        // cleared source allows.
        slot.area4k = NormalisedLayerArea(slot.source, slot.area4k);
        // The listener hears about every slot, open or closed.
        notify(i);
    }
}

const _LAYER_INFO *LayerTable::FindLayer(int id) const
{
    if (id < 0 || id >= kLayerCount)
        return nullptr;
    return &slots_[std::size_t(id)];
}

_LAYER_INFO *LayerTable::FindLayer(int id)
{
    if (id < 0 || id >= kLayerCount)
        return nullptr;
    return &slots_[std::size_t(id)];
}

void LayerTable::ApplyLayer(const _LAYER_INFO *record)
{
    if (!record)
        return;
    _LAYER_INFO *slot = FindLayer(record->id);
    if (!slot)
        return;
    // A closed record changes only the flag and the source; the slot's window, zoom and other
    // fields stay.
    if (record->onOff == 0) {
        slot->onOff = 0;
        slot->source = record->source;
    } else if (slot != record) {
        *slot = *record;
    }
    // Normalised after either branch, because either branch may have changed the source.
    slot->area4k = NormalisedLayerArea(slot->source, slot->area4k);
    notify(slot->id);
}

void LayerTable::ApplyOpenedLayer(const _LAYER_INFO &record)
{
    _LAYER_INFO *slot = FindLayer(record.id);
    if (!slot)
        return;
    if (slot != &record)
        *slot = record;
    // MarkLayerOpened sets the flag to 1, so ApplyLayer takes the open branch, and because the
    // record is the slot itself it skips the copy.
    MarkLayerOpened(*slot);
    ApplyLayer(slot); // open now: only the area's normalising and the notice are left
}

void LayerTable::ApplyClosedLayer(const _LAYER_INFO &record)
{
    _LAYER_INFO *slot = FindLayer(record.id);
    if (!slot)
        return;
    // When the record is the slot itself, nothing needs copying.
    if (slot != &record) {
        slot->source = record.source;
        slot->HS = record.HS;
        slot->VS = record.VS;
        slot->HACTIVE = record.HACTIVE;
        slot->VACTIVE = record.VACTIVE;
        slot->ZOOMHS = record.ZOOMHS;
        slot->ZOOMVS = record.ZOOMVS;
        slot->ZOOMHACTIVE = record.ZOOMHACTIVE;
        slot->ZOOMVACTIVE = record.ZOOMVACTIVE;
        slot->borderOn = record.borderOn;
        slot->borderRed = record.borderRed;
        slot->borderGreen = record.borderGreen;
        slot->borderBlue = record.borderBlue;
        slot->transparency = record.transparency;
        slot->area4k = record.area4k;
    }
    // The slot closes even when the record it came from says open.
    slot->onOff = 0;
    slot->area4k = NormalisedLayerArea(slot->source, slot->area4k);
    notify(slot->id);
}

_LAYER_INFO *LayerTable::GetLayer(int index)
{
    if (index < 0 || index >= kLayerCount)
        return nullptr;
    // The free slot is picked before anything is copied.
    const int free = FirstClosedSlot();
    if (free < 0)
        return nullptr;
    // A copy lets the id change without touching the slot at index. A closed source slot passes on
    // only its source; an open one passes on every field.
    _LAYER_INFO copy = slots_[std::size_t(index)];
    copy.id = free;
    ApplyLayer(&copy);
    return &slots_[std::size_t(free)];
}

int LayerTable::FirstClosedSlot() const
{
    for (int i = 0; i < kLayerCount; ++i) {
        if (slots_[std::size_t(i)].onOff == 0)
            return i;
    }
    return -1;
}

void LayerTable::CloseAllLayers()
{
    for (auto &slot : slots_) {
        // Only a flag of exactly 1, the value MarkLayerOpened writes, counts as open here.
        if (slot.onOff != 1)
            continue;
        CloseSlot(slot);
        notify(slot.id);
    }
}

void LayerTable::notify(int id) const
{
    // Without a listener the stores still happen; no one is told.
    if (listener_)
        listener_(id);
}

} // namespace slate
