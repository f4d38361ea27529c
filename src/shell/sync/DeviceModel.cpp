#include "shell/sync/DeviceModel.h"

#include "device/files/CommandLog.h"

namespace slate {

DeviceModel::DeviceModel(InputTable &inputs, OutputTable &outputs, LayerTable &layers, QObject *parent)
    : QObject(parent), inputs_(inputs), outputs_(outputs), layers_(layers)
{
    ResetLayerSnapshot();
    layout.Hooks().resetModel = [this](bool releaseBoards) { ResetAll(releaseBoards); };
    layout.Hooks().putReadInPlace = [this] { PutReadInPlace(); };
    layout.Hooks().dropRead = [this] { DropReadCopy(); };
    layout.Hooks().log = [](const QString &line) { LogCommandText(line + QLatin1Char('\n')); };
}

void DeviceModel::ResetLayerSnapshot()
{
    for (int i = 0; i < kLayerCount; ++i) {
        _LAYER_INFO &layer = layerSnapshot[std::size_t(i)];
        layer = _LAYER_INFO{};
        layer.id = i;
        layer.remarkWidth = 10;
        layer.remarkHeight = 40;
        layer.remarkTextColor = 255;
    }
}

void DeviceModel::BeginReadCopy(bool fromEmpty)
{
    read.fromEmpty = fromEmpty;
    read.inputs = fromEmpty ? InputTable{} : inputs_;
    read.outputs = fromEmpty ? OutputTable{} : outputs_;
    read.mpipOutputs = fromEmpty ? 0 : mpipOutputs;
    read.normalOutputs = fromEmpty ? kMaxOutputs : normalOutputs;
    read.ethernetBoardsReported = false;
    read.captionSettingsReported = {};
    for (std::size_t i = 0; i < read.layers.size(); ++i) {
        const _LAYER_INFO &kept = layerSnapshot[i];
        _LAYER_INFO empty;
        empty.id = kept.id;
        empty.remark = kept.remark;
        empty.remarkLeft = kept.remarkLeft;
        empty.remarkTop = kept.remarkTop;
        empty.remarkWidth = kept.remarkWidth;
        empty.remarkHeight = kept.remarkHeight;
        empty.remarkTextColor = kept.remarkTextColor;
        empty.remarkBackColor = kept.remarkBackColor;
        read.layers[i] = std::move(empty);
    }
    read.groupMasks = {};
}

void DeviceModel::DropReadCopy()
{
    read = ReadCopy{};
}

void DeviceModel::PutReadInPlace()
{
    ReadCopy copy = std::exchange(read, ReadCopy{});
    // What the windows are told, taken from the copy before it moves: a
    // window may change the tables while it is told.
    std::vector<_PORT_INFO> inputPorts;
    std::vector<_SIGNAL_INFO> signalReports;
    std::vector<std::pair<PortId, int>> areas;
    for (const _INPUT_INFO &input : copy.inputs.entries()) {
        if (!input.port)
            continue;
        inputPorts.push_back(*input.port);
        // A signal the read did not bring (an earlier read's, in a read over
        // the model) is not told: the input list stores what it is told as
        // reported.
        if (input.signal && !input.signalUnreported)
            signalReports.push_back(*input.signal);
        for (const _AREA4K_INFO &area : input.areas)
            if (area.areaNumber >= 1 && area.areaNumber <= kAreasPer4kInput)
                areas.emplace_back(input.port->id, area.areaNumber);
    }
    std::vector<_PORT_INFO> outputPorts;
    std::vector<_SCREEN_INFO> screens;
    std::vector<_MPIP_WINDOW> windows;
    for (const _OUTPUT_INFO &output : copy.outputs.entries()) {
        if (!output.port)
            continue;
        outputPorts.push_back(*output.port);
        if (output.screen && output.screen->onOff == 1) {
            screens.push_back(*output.screen);
            screens.back().canvasItem = nullptr;
        }
        if (output.mpip && PortTypeMaskOf(output.port->id) == PortType::OutMultiPreview)
            for (const _MPIP_WINDOW &window : output.mpip->windows)
                if (window.ID != kMpipWindowNotReported)
                    windows.push_back(window);
    }

    // A read over the model as it was keeps the preview boards.
    ResetAll(copy.fromEmpty);
    inputs_ = std::move(copy.inputs);
    // A caption channel's settings are the program's unless the read brought them.
    auto captions = outputs_.captionSettings();
    for (std::size_t channel = 0; channel < captions.size(); ++channel)
        if (copy.captionSettingsReported[channel])
            captions[channel] = copy.outputs.captionSettings()[channel];
    outputs_ = std::move(copy.outputs);
    outputs_.captionSettings() = captions;
    mpipOutputs = copy.mpipOutputs;
    normalOutputs = copy.normalOutputs;

    // The windows learn it in the order the read's reports come in.
    for (const _PORT_INFO &port : inputPorts) {
        emit inputPortAdded(port);
        if (port.isLast())
            emit inputPortsComplete();
    }
    for (const _PORT_INFO &port : outputPorts)
        emit outputPortAdded(port);
    // The canvas was cleared by the reset; the panels that list the
    // outputs' records start again from the new list.
    if (!outputPorts.empty()) {
        emitPanelsCleared();
        emit deviceDataCleared();
    }
    for (const _SIGNAL_INFO &signal : signalReports)
        emit inputSignalChanged(signal);
    for (const auto &[port, area] : areas)
        emit inputTimingChanged(port, area);
    if (!areas.empty())
        emit portIconsChanged();
    if (!inputPorts.empty())
        emit sourceListRefreshRequested();
    for (const _SCREEN_INFO &screen : screens)
        emit screenReported(screen);
    for (std::size_t channel = 0; channel < captions.size(); ++channel)
        if (copy.captionSettingsReported[channel])
            emit captionSettingsReported(int(channel));
    emit outputViewRequested();
    for (const _MPIP_WINDOW &window : windows)
        emit mpipWindowReported(window);
    if (copy.ethernetBoardsReported)
        ReportEthernetBoards(outputs_);
    for (const _BOARD_INFO &board : copy.inputPreviewBoards)
        emit boardInfoReceived(board);
    layerSnapshot = copy.layers;
    ApplyLayerSnapshot();
    if (readBackTally.AnyGroupChunk() && groupMasks != copy.groupMasks) {
        groupMasks = copy.groupMasks;
        emit groupMasksReceived(groupMasks);
    }
}

void DeviceModel::ReportEthernetBoards(const OutputTable &outputs)
{
    std::vector<const _OUTPUT_INFO *> eth;
    for (const auto &o : outputs.entries())
        if (o.port && PortTypeMaskOf(o.port->id) == PortType::OutEthernet)
            eth.push_back(&o);
    for (std::size_t j = 0; j < eth.size(); ++j) {
        _BOARD_INFO board;
        board.streamCount = kMpipWindowCount;
        board.boardCount = std::uint8_t(eth.size());
        board.boardIndex = std::uint8_t(j);
        board.portIndex = std::uint8_t(PortIndexOf(eth[j]->port->id));
        board.card = std::uint8_t(PortCardOf(eth[j]->port->id));
        if (eth[j]->mpip)
            for (std::size_t k = 0; k < kMpipWindowCount && k < board.portIds.size(); ++k)
                board.portIds[k] = PortId(eth[j]->mpip->MPREVIEWIPPORT[k] & 0xFFFF);
        emit boardInfoReceived(board);
    }
}

void DeviceModel::TakeLayerSnapshot()
{
    const auto records = layers_.records();
    for (std::size_t i = 0; i < records.size(); ++i)
        CopyLayerInfo(layerSnapshot[i], records[i]);
}

void DeviceModel::ApplyLayerSnapshot()
{
    // A closed layer keeps the window, zoom and transparency it was reported
    // with: a save writes, and the layer opened later starts from, what the
    // processor holds.
    for (const _LAYER_INFO &record : layerSnapshot) {
        if (record.isOpen())
            layers_.ApplyLayer(&record);
        else
            layers_.ApplyClosedLayer(record);
    }
    emit layerWindowsRestored();
    emit layerViewRequested();
}

void DeviceModel::ClearDeviceData()
{
    emit allScreensDeleted();
    emit viewModeCleared();
    emit inputCellsCleared();
    for (auto &output : outputs_.entries()) {
        output.screen.reset();
        output.mpip.reset();
    }
    emitPanelsCleared();
    mpipOutputs = 0;
    normalOutputs = kMaxOutputs;
    portTypeReplies = 0;
    // The screens are gone: the ones reported next are counted afresh.
    newScreens = 0;
    readBackTally.ForgetScreens();
    emit deviceDataCleared();
}

void DeviceModel::emitPanelsCleared()
{
    emit multiPreviewReset();
    emit firmwareSlotListsReset();
    emit outputGroupsReset();
    // The source tiles stay: the input report that built them came just before
    // this output report, and the next input report rebuilds them anyway.
    emit ethernetInputsReset();
}

void DeviceModel::ResetAll(bool releaseBoards)
{
    emit allScreensDeleted();
    emit viewModeCleared();
    emit inputCellsCleared();
    emit previewBoardsReleased(releaseBoards);
    emit multiPreviewReset();
    emit firmwareSlotListsReset();
    emit outputGroupsReset();
    emit sourceListsCleared();
    emit ethernetInputsReset();
    outputs_.FreeOutputTable();
    inputs_.FreeInputTable();
    // A read put in place keeps its tally and its screens' order.
    mpipOutputs = 0;
    portTypeReplies = 0;
    normalOutputs = kMaxOutputs;
}

} // namespace slate
