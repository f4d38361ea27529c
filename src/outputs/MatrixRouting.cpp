/*
 * Keeps two maps for an external matrix. m_inputToMatrixOutput is the cabling, from a processor
 * input port to the matrix output wired to it. m_matrixOutputToInput is the switching, from a
 * matrix output to the 1-based matrix input on it. The processor's reports, the cell edits and the
 * project load fill these maps. SetMatrixInput reads them to pick an output for a matrix input and
 * sends CMD_SET_MATRIX. Which processor input is "selected" comes from callbacks set from outside
 * through Selection(). An unset callback gives kNoPort or false.
 */
#include "outputs/MatrixRouting.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"

#include <algorithm>

namespace slate {

namespace {

// For example, -3 becomes 0 and 200 becomes kMatrixPortCount.
int ClampCount(int count) { return std::clamp(count, 0, kMatrixPortCount); }

} // namespace

MatrixRouting::MatrixRouting(const InputTable &inputs, OutputCommandSender send)
    : m_inputs(inputs), m_send(std::move(send))
{
}

void MatrixRouting::SetInputCount(int count) { m_inputCount = ClampCount(count); }

void MatrixRouting::SetOutputCount(int count) { m_outputCount = ClampCount(count); }

// Any mode other than the two, or an unset callback, gives kNoPort.
PortId MatrixRouting::SelectionInput(int mode) const
{
    switch (mode) {
    case kMatrixSelectLayer:
        return m_selection.selectedLayerSource ? m_selection.selectedLayerSource() : kNoPort;
    case kMatrixSelectPreviewWindow:
        return m_selection.selectedPreviewSource ? m_selection.selectedPreviewSource() : kNoPort;
    default:
        return kNoPort;
    }
}

bool MatrixRouting::FeedsOpenLayer(PortId input) const
{
    return m_selection.shownByOpenLayer && m_selection.shownByOpenLayer(input);
}

// The parameters carry the 1-based matrix input in byte 0, then output, connect and value in bytes
// 1 to 3, and 0x01 in byte 31. For example, a = 0 and output 3 give p[0] = 1 and p[1] = 3. Nothing
// is sent without a sender.
void MatrixRouting::SendLink(int a, int output, int connect, int value)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(a + 1);
    p[1] = std::uint8_t(output);
    p[2] = std::uint8_t(connect);
    p[3] = std::uint8_t(value);
    p[31] = 0x01;
    if (m_send)
        m_send(CMD_SET_MATRIX, p);
}

MatrixRouteResult MatrixRouting::SetMatrixInput(int a, int mode, bool changeSource)
{
    const PortId selected = SelectionInput(mode);
    // The selection's input is already cabled: switch onto its output.
    if (auto it = m_inputToMatrixOutput.find(selected); it != m_inputToMatrixOutput.end()) {
        const int output = it->second;
        const _INPUT_INFO *input = m_inputs.FindInputByPortId(selected);
        if (!input)
            return MatrixRouteResult::InputUnknown;
        // Only an output already in the switching map is updated, so outputs never reported or
        // loaded gain no entry.
        if (auto known = m_matrixOutputToInput.find(output); known != m_matrixOutputToInput.end())
            known->second = a + 1;
        // This path always sends connect 0 and value 0. An input without a signal still reports
        // Routed, though nothing is sent.
        if (input->signal)
            SendLink(a, output, 0, 0);
        return MatrixRouteResult::Routed;
    }
    if (m_inputToMatrixOutput.empty())
        return MatrixRouteResult::NotConfigured;
    // Otherwise the first cabled processor input no open layer shows.
    for (int output = 1; output <= m_outputCount; ++output) {
        for (const auto &[cabled, cabledOutput] : m_inputToMatrixOutput) {
            if (cabledOutput != output || FeedsOpenLayer(cabled))
                continue;
            if (auto known = m_matrixOutputToInput.find(output); known != m_matrixOutputToInput.end())
                known->second = a + 1;
            const _INPUT_INFO *input = m_inputs.FindInputByPortId(cabled);
            // The selection's source is changed only when asked. The preview window also needs the
            // input to be found in the table.
            if (changeSource) {
                if (mode == kMatrixSelectLayer && m_selection.setSelectedLayerSource)
                    m_selection.setSelectedLayerSource(cabled);
                else if (mode == kMatrixSelectPreviewWindow && input && m_selection.setSelectedPreviewSource)
                    m_selection.setSelectedPreviewSource(cabled);
            }
            // Sends the found input's own connect and value. With no table entry or no signal, the
            // maps still change and Routed is returned.
            if (input && input->signal)
                SendLink(a, output, input->signal->MATRIXCONNECT, int(input->signal->matrixValue));
            return MatrixRouteResult::Routed;
        }
    }
    // Reached when no cabled input is wired to any output from 1 to the count, or when every one
    // of them is shown by an open layer.
    return MatrixRouteResult::AllOutputsInUse;
}

void MatrixRouting::ApplyDeviceLinks(std::span<const std::uint8_t, 32> bytes)
{
    // Sixteen (output, input) byte pairs. Keys from earlier reports stay, and the output count
    // becomes the number of distinct keys, clamped.
    for (std::size_t k = 0; k < 32; k += 2)
        m_matrixOutputToInput[bytes[k]] = bytes[k + 1];
    SetOutputCount(int(m_matrixOutputToInput.size()));
}

void MatrixRouting::ApplyDeviceSources(std::span<const std::uint8_t, 32> bytes)
{
    // Ten triples of (output, then two bytes that FindInputByPort resolves). An output of 0, or an
    // unknown input, is skipped, and entries for other inputs are kept.
    for (std::size_t t = 0; t < 10; ++t) { // bytes 30 and 31 carry nothing
        const std::size_t k = 3 * t;
        const int output = bytes[k];
        if (output == 0)
            continue;
        const _INPUT_INFO *input = m_inputs.FindInputByPort(bytes[k + 1], bytes[k + 2]);
        if (input && input->port)
            m_inputToMatrixOutput[input->port->id] = output;
    }
}

void MatrixRouting::AutoConfigure()
{
    // The cabling is cleared before the request, so SetMatrixInput reports NotConfigured until the
    // next sources report.
    m_inputToMatrixOutput.clear();
    if (m_send)
        m_send(CMD_MATRIX_AUTO_CONFIG, CommandFrame::blankParams());
}

// Checked in order: beyond the output count, no port, output already cabled, then unlink on 0 or
// link. Giving an input the output it already has also returns AlreadyLinked. A stored output is
// never 0, so an unlink is never refused as taken.
MatrixCellResult MatrixRouting::EditCell(PortId input, int v)
{
    if (v > m_outputCount)
        return MatrixCellResult::BeyondOutputs;
    const _INPUT_INFO *entry = m_inputs.FindInputByPortId(input);
    if (!entry || !entry->port)
        return MatrixCellResult::NoPort;
    // The cabling is keyed by the table entry's own port id, not by the argument.
    const PortId key = entry->port->id;
    const bool taken = std::any_of(m_inputToMatrixOutput.begin(), m_inputToMatrixOutput.end(),
                                   [v](const auto &link) { return link.second == v; });
    if (taken)
        return MatrixCellResult::AlreadyLinked;
    if (v == 0) {
        m_inputToMatrixOutput.erase(key);
        return MatrixCellResult::Unlinked;
    }
    m_inputToMatrixOutput[key] = v;
    return MatrixCellResult::Linked;
}

void MatrixRouting::LoadFromProject(int inputCount, int outputCount, const std::map<int, PortId> &cabling)
{
    m_inputToMatrixOutput.clear();
    m_matrixOutputToInput.clear();
    SetInputCount(inputCount);
    SetOutputCount(outputCount);
    // The count came from a file: only outputs up to the largest matrix are counted.
    for (int output = 1; output <= m_outputCount; ++output) {
        if (auto it = cabling.find(output); it != cabling.end())
            m_inputToMatrixOutput[it->second] = output;
        // Every output from 1 to the count gets a switching entry of 0. For example, a count of 4
        // gives outputs 1 to 4, so SetMatrixInput can update any of them.
        m_matrixOutputToInput[output] = 0;
    }
}

} // namespace slate
