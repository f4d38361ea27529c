/*
 * Ties the input list's cells to the signal panel and the device. A click goes through OpenCellAt
 * to OpenCell, which sends queries for the input's source through the Sender and has the
 * InputSignalEditor select and show that input and ask its timing. ShowInputSignal does the same
 * for a request by port id and also asks the EDID timing. RefreshInput stores a signal report in
 * the table and says whether the panel must show it again and which cell to repaint.
 */
#include "inputs/InputList.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"
#include "inputs/InputSignalCommands.h"
#include "inputs/InputSignalEditor.h"

namespace slate {

InputList::InputList(InputTable &inputs, InputSignalEditor &editor, Sender send)
    : m_inputs(inputs), m_editor(editor), m_send(std::move(send))
{
}

void InputList::Send(std::uint16_t id, const CommandFrame::Params &params) const
{
    // With no sender set, commands are dropped without error.
    if (m_send)
        m_send(id, params);
}

std::optional<InputCell> InputList::OpenCellAt(QPoint contentPoint)
{
    // The cells are derived afresh from the table on each click, so the hit number indexes the
    // current list.
    const std::vector<InputCell> cells = Cells();
    const int hit = m_layout.HitTest(contentPoint, int(cells.size()));
    if (hit < 0)
        return std::nullopt;
    OpenCell(cells[std::size_t(hit)]);
    return cells[std::size_t(hit)];
}

void InputList::OpenCell(const InputCell &cell)
{
    const _INPUT_INFO *input = m_inputs.at(cell.input);
    if (!input || !input->port)
        return;
    // An input whose first signal report is still to come is asked for by
    // its port record.
    const PortId shown = input->signal ? input->signal->id : input->port->id;
    const std::int32_t source = input->signal ? input->signal->INPUTPORT : std::int32_t(input->port->id);
    Send(CMD_GET_VGA_CLOCK, InputQueryParams(source));
    if (PortTypeMaskOf(shown) == PortType::Dp)
        Send(CMD_DP_PAN, DpPanQueryParams(source));
    int area = 0;
    // A four-area input selects area 0 for its whole cell and 1..4 for its area cells; the right
    // half of a two-area input selects 1; every other cell selects 0.
    if (PortTypeMaskOf(shown) == PortType::FourK)
        area = cell.kind == kCellFourKWhole ? 0 : cell.kind;
    else if (PortTypeMaskOf(shown) == PortType::DpHalves && cell.kind == kCellRightHalf)
        area = 1;
    m_editor.Select(shown, area);
    m_editor.ShowInput(input->port->name);
    m_editor.AskTiming();
}

bool InputList::ShowInputSignal(PortId id, int area)
{
    const _INPUT_INFO *input = m_inputs.FindInputByPortId(id);
    if (!input)
        return false;
    m_editor.Select(id, area);
    m_editor.ShowInput(input->port->name);
    const std::int32_t source = input->signal ? input->signal->INPUTPORT : std::int32_t(input->port->id);
    Send(CMD_EDID_TIMING, InputQueryParams(source));
    Send(CMD_GET_VGA_CLOCK, InputQueryParams(source));
    const PortId type = input->signal ? input->signal->id : id;
    if (PortTypeMaskOf(type) == PortType::Dp)
        Send(CMD_DP_PAN, DpPanQueryParams(source));
    return true;
}

InputList::Refresh InputList::RefreshInput(const _SIGNAL_INFO &report)
{
    Refresh out;
    _INPUT_INFO *input = m_inputs.FindInputByPortId(report.id);
    if (!input)
        return out;
    input->SetInputSignalInfo(report);
    // Only a report about the input shown refills the panel; one about
    // another four-area or two-area input never takes it over.
    out.reshowPanel = SamePort(report.id, m_editor.ShownPortId()) &&
                      m_editor.ShownInputPort() >= 0 && (report.INPUTPORT & 0xFFFF) == (m_editor.ShownInputPort() & 0xFFFF);
    const int n = m_inputs.FindInputIndex(report.id);
    // An input at index kMaxInputCells or beyond has no cell, so lastInput stays −1.
    if (n >= 0 && n < kMaxInputCells)
        out.lastInput = n;
    return out;
}

} // namespace slate
