#pragma once

#include "device/tables/PortId.h"
#include "outputs/OutputInfoModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>

namespace slate {

class InputTable;

inline constexpr int kMatrixPortCount = 144;

// What a routing selection names: the selected layer (0) or the selected
// window of the multi-preview editor (5); other values name nothing.
enum MatrixSelectionMode : int { kMatrixSelectLayer = 0, kMatrixSelectPreviewWindow = 5 };

// The selection a route serves, as its owners report and change it. The
// multi-preview editor fills the preview-window pair; while it is empty a
// preview-window route has no input to serve.
struct MatrixSelectionOps {
    // The source of the selected layer; kNoPort when none is selected (0 is
    // an input's id: the first AV input).
    std::function<PortId()> selectedLayerSource;
    // The selected layer takes the source (and is sent).
    std::function<void(PortId)> setSelectedLayerSource;
    // The source of the selected window of the selected multi-preview port; kNoPort when none.
    std::function<PortId()> selectedPreviewSource;
    // The selected preview window takes the source.
    std::function<void(PortId)> setSelectedPreviewSource;
    // Whether some open layer shows the source.
    std::function<bool(PortId)> shownByOpenLayer;
};

// How a route ended; the window tells the operator the two refusals.
enum class MatrixRouteResult {
    Routed,
    InputUnknown,    // the selection's input is not in the input table: nothing said
    NotConfigured,   // no cabling is known
    AllOutputsInUse, // every cabled processor input is shown by an open layer
};

// How an edit of a routing-table cell ended.
enum class MatrixCellResult { Linked, Unlinked, BeyondOutputs, AlreadyLinked, NoPort };

// The routing of an external matrix switcher in front of the processor:
// which matrix output is cabled to which processor input, which matrix
// input is switched onto which matrix output, the two counts, and the
// switching command 0x0133. One owner thread (the window thread).
class MatrixRouting {
public:
    MatrixRouting(const InputTable &inputs, OutputCommandSender send);

    void SetSelection(MatrixSelectionOps ops) { m_selection = std::move(ops); }
    MatrixSelectionOps &Selection() { return m_selection; }

    // Processor input (its whole id) -> the matrix output cabled to it.
    const std::map<PortId, int> &InputToOutput() const { return m_inputToMatrixOutput; }
    // Matrix output -> the matrix input switched onto it (0 none known).
    const std::map<int, int> &OutputToInput() const { return m_matrixOutputToInput; }
    bool Configured() const { return !m_inputToMatrixOutput.empty(); }

    int InputCount() const { return m_inputCount; }
    int OutputCount() const { return m_outputCount; }
    // Both 0..144.
    void SetInputCount(int count);
    void SetOutputCount(int count);

    // Switches matrix input a + 1 (a 0..143) onto a matrix output that feeds
    // the selection's processor input. changeSource false: the window's own
    // buttons, which never change the selection's source.
    MatrixRouteResult SetMatrixInput(int a, int mode, bool changeSource = true);

    // 0x0241: 16 pairs (matrix output, matrix input); every pair sets its
    // output, the last of a repeated output wins; the output count becomes
    // the number of outputs known.
    void ApplyDeviceLinks(std::span<const std::uint8_t, 32> bytes);
    // 0x0242: 10 triples (matrix output, port index, card); output 0 and
    // inputs the table lacks are skipped.
    void ApplyDeviceSources(std::span<const std::uint8_t, 32> bytes);

    // Auto configuration: the cabling is forgotten and the processor asked to find it.
    void AutoConfigure();
    void ClearConfiguration() { m_inputToMatrixOutput.clear(); }

    // The operator typed matrix output v for a processor input's row.
    MatrixCellResult EditCell(PortId input, int v);

    // A project file's section: both maps emptied, the counts, the cabling,
    // and every counted output with no matrix input known.
    void LoadFromProject(int inputCount, int outputCount, const std::map<int, PortId> &cabling);

private:
    PortId SelectionInput(int mode) const;
    void SendLink(int a, int output, int connect, int value);
    bool FeedsOpenLayer(PortId input) const;

    const InputTable &m_inputs;
    OutputCommandSender m_send;
    MatrixSelectionOps m_selection;
    std::map<PortId, int> m_inputToMatrixOutput;
    std::map<int, int> m_matrixOutputToInput;
    // Every matrix input has a button until the operator sets a count.
    int m_inputCount = kMatrixPortCount;
    int m_outputCount = 0;
};

} // namespace slate
