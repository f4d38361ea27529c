#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/LayerTable.h"
#include "workarea/CanvasLayerList.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace slate {

class InputTable;
class OutputTable;

// The canvas's view of a layer table: records stored in the table, frames
// handed to senders, the selection kept here.
class LayerTableCanvasList : public CanvasLayerList {
public:
    using Sender = std::function<void(const _LAYER_INFO &)>;
    using CommandSender = std::function<void(std::uint16_t, const CommandFrame::Params &)>;
    // Called after records moved between slots, so the list and the canvas
    // can follow (items renumbered and restacked).
    using MoveListener = std::function<void(int from, int to)>;

    explicit LayerTableCanvasList(LayerTable &table, Sender send = {}) : m_table(table), m_send(std::move(send)) {}

    void SetSender(Sender send) { m_send = std::move(send); }
    void SetCommandSender(CommandSender send) { m_command = std::move(send); }
    void SetMoveListener(MoveListener listener) { m_moved = std::move(listener); }
    // Called with the layer the canvas selected (-1 none), so the list follows.
    void SetSelectionListener(std::function<void(int id)> listener) { m_selectedListener = std::move(listener); }
    // The tables the slice rule reads; without them windows are left as they are.
    void SetSliceTables(const InputTable *inputs, const OutputTable *outputs)
    {
        m_inputs = inputs;
        m_outputs = outputs;
    }

    LayerTable &table() { return m_table; }
    // Any other layer command (0x043D) through the same link.
    void SendCommand(std::uint16_t id, const CommandFrame::Params &params)
    {
        if (m_command)
            m_command(id, params);
    }

    const _LAYER_INFO *Layer(int id) const override { return m_table.FindLayer(id); }
    std::span<const _LAYER_INFO> Records() const override { return std::as_const(m_table).records(); }
    int FirstClosedLayer() const override { return m_table.FirstClosedSlot(); }
    void ApplyLayer(const _LAYER_INFO &layer) override { m_table.ApplyLayer(&layer); }
    void ApplyOpenedLayer(const _LAYER_INFO &layer) override { m_table.ApplyOpenedLayer(layer); }
    void ApplyClosedLayer(const _LAYER_INFO &layer) override { m_table.ApplyClosedLayer(layer); }
    void SendLayerWindow(const _LAYER_INFO &layer) override
    {
        if (m_send)
            m_send(layer);
    }
    int SelectedLayer() const override { return m_selected; }
    void SelectLayer(int id) override
    {
        m_selected = m_table.FindLayer(id) ? id : -1;
        if (m_selectedListener)
            m_selectedListener(m_selected);
    }
    // The selection without telling the listener (the list's own clicks).
    void SetSelectedLayer(int id) { m_selected = m_table.FindLayer(id) ? id : -1; }
    void CloseAllLayers() override { m_table.CloseAllLayers(); }
    // Tells the processor first (also for a move onto itself), then moves the
    // records; the selection follows the moved layer.
    void MoveLayerOrder(int from, int to) override;
    void AdjustToOutputSlices(_LAYER_INFO &layer) override;

private:
    LayerTable &m_table;
    Sender m_send;
    CommandSender m_command;
    MoveListener m_moved;
    std::function<void(int)> m_selectedListener;
    const InputTable *m_inputs = nullptr;
    const OutputTable *m_outputs = nullptr;
    int m_selected = -1;
};

} // namespace slate
