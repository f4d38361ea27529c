#pragma once

#include "device/protocol/CommandFrame.h"
#include "inputs/InputCells.h"

#include <functional>
#include <optional>

namespace slate {

class InputSignalEditor;
class InputTable;
struct _SIGNAL_INFO;

// What the input list does, without its window: the cells of the inputs,
// and which input the signal panel shows when a cell is clicked, the canvas
// asks for an input or a report arrives.
class InputList {
public:
    using Sender = std::function<void(std::uint16_t id, const CommandFrame::Params &params)>;

    InputList(InputTable &inputs, InputSignalEditor &editor, Sender send);

    InputCellLayout &Layout() { return m_layout; }
    const InputCellLayout &Layout() const { return m_layout; }
    std::vector<InputCell> Cells() const { return DeriveInputCells(m_inputs); }

    // A click at a content point: the cell's input (or area) is selected in
    // the signal panel and its settings asked for. The clicked cell, if any.
    std::optional<InputCell> OpenCellAt(QPoint contentPoint);
    void OpenCell(const InputCell &cell);
    // The canvas's "Input Setting": false when no input has that port.
    bool ShowInputSignal(PortId input, int area);
    // A signal report (or a project's signal section) stored in the table:
    // whether the signal panel must show its input again, and the last cell
    // to repaint (-1 none).
    struct Refresh {
        bool reshowPanel = false;
        int lastInput = -1;
    };
    Refresh RefreshInput(const _SIGNAL_INFO &report);

private:
    void Send(std::uint16_t id, const CommandFrame::Params &params) const;

    InputTable &m_inputs;
    InputSignalEditor &m_editor;
    Sender m_send;
    InputCellLayout m_layout;
};

} // namespace slate
