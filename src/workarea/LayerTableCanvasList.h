#pragma once

#include "device/tables/LayerTable.h"
#include "workarea/CanvasLayerList.h"

#include <functional>

namespace slate {

// The canvas's view of a layer table until the layer list panel takes its
// place: records stored in the table, frames handed to a sender, the
// selection kept here.
class LayerTableCanvasList : public CanvasLayerList {
public:
    using Sender = std::function<void(const _LAYER_INFO &)>;

    explicit LayerTableCanvasList(LayerTable &table, Sender send = {}) : m_table(table), m_send(std::move(send)) {}

    const _LAYER_INFO *Layer(int id) const override { return m_table.FindLayer(id); }
    int FirstClosedLayer() const override { return m_table.FirstClosedSlot(); }
    void ApplyLayer(const _LAYER_INFO &layer) override { m_table.ApplyLayer(&layer); }
    void SendLayerWindow(const _LAYER_INFO &layer) override
    {
        if (m_send)
            m_send(layer);
    }
    int SelectedLayer() const override { return m_selected; }
    void SelectLayer(int id) override { m_selected = m_table.FindLayer(id) ? id : -1; }
    void CloseAllLayers() override { m_table.CloseAllLayers(); }
    void MoveLayerOrder(int, int) override {}

private:
    LayerTable &m_table;
    Sender m_send;
    int m_selected = -1;
};

} // namespace slate
