#pragma once

#include "device/tables/LayerInfo.h"

#include <span>

namespace slate {

// What the canvas dialog asks of the layer list, the owner of the 432 layer
// records. Layers are named by number; a number without a record is ignored.
class CanvasLayerList {
public:
    virtual ~CanvasLayerList() = default;
    // The stored record of a layer; null outside 0..431.
    virtual const _LAYER_INFO *Layer(int id) const = 0;
    // Every record by layer number (record n is Layer(n)) when the list keeps
    // them in one table; empty when it does not, and Layer() is asked then.
    virtual std::span<const _LAYER_INFO> Records() const { return {}; }
    // The first closed (free) layer, -1 when all are open.
    virtual int FirstClosedLayer() const = 0;
    // Stores a record and shows it in the list and the layer-info tab.
    virtual void ApplyLayer(const _LAYER_INFO &layer) = 0;
    // Stores a record as a layer window made from it leaves it (MarkLayerOpened).
    virtual void ApplyOpenedLayer(const _LAYER_INFO &layer)
    {
        _LAYER_INFO opened = layer;
        MarkLayerOpened(opened);
        ApplyLayer(opened);
    }
    // Stores a closed record with every field a project file holds of it
    // (LayerTable::ApplyClosedLayer); a list without a table stores it as
    // ApplyLayer does.
    virtual void ApplyClosedLayer(const _LAYER_INFO &layer) { ApplyLayer(layer); }
    // Sends a layer's whole record to the processor (0x0100).
    virtual void SendLayerWindow(const _LAYER_INFO &layer) = 0;
    // The layer selected in the list, -1 none; selecting one.
    virtual int SelectedLayer() const = 0;
    virtual void SelectLayer(int id) = 0;
    // Closes every layer (records off).
    virtual void CloseAllLayers() = 0;
    // "Top" and "Bottom": moves a layer to the place of another.
    virtual void MoveLayerOrder(int id, int toId) = 0;
    // Adjusts a window so that every part on an output keeps the minimum
    // slice; the list knows the outputs' rule.
    virtual void AdjustToOutputSlices(_LAYER_INFO &) {}
};

} // namespace slate
