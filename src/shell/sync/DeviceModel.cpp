#include "shell/sync/DeviceModel.h"

#include "device/files/CommandLog.h"

namespace slate {

DeviceModel::DeviceModel(InputTable &inputs, OutputTable &outputs, LayerTable &layers, QObject *parent)
    : QObject(parent), inputs_(inputs), outputs_(outputs), layers_(layers)
{
    ResetLayerSnapshot();
    layout.Hooks().resetModel = [this](bool releaseBoards) { ResetAll(releaseBoards); };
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

void DeviceModel::EmptySnapshotsForRead()
{
    for (_LAYER_INFO &layer : layerSnapshot) {
        _LAYER_INFO empty;
        empty.id = layer.id;
        empty.remark = std::move(layer.remark);
        empty.remarkLeft = layer.remarkLeft;
        empty.remarkTop = layer.remarkTop;
        empty.remarkWidth = layer.remarkWidth;
        empty.remarkHeight = layer.remarkHeight;
        empty.remarkTextColor = layer.remarkTextColor;
        empty.remarkBackColor = layer.remarkBackColor;
        layer = std::move(empty);
    }
    groupMaskSnapshot = {};
}

void DeviceModel::TakeReadGroupMasks()
{
    if (!readBackTally.AnyGroupChunk() || groupMasks == groupMaskSnapshot)
        return;
    groupMasks = groupMaskSnapshot;
    emit groupMasksReceived(groupMasks);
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
    emit multiPreviewReset();
    emit firmwareSlotListsReset();
    emit outputGroupsReset();
    // The source tiles stay: the input report that built them came just before
    // this output report, and the next input report rebuilds them anyway.
    emit ethernetInputsReset();
    mpipOutputs = 0;
    normalOutputs = kMaxOutputs;
    portTypeReplies = 0;
    // The screens are gone: the ones reported next are counted afresh.
    newScreens = 0;
    readBackTally.ForgetScreens();
    emit deviceDataCleared();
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
    // The read that empties the model at its first report keeps its tally
    // and its screens' order.
    mpipOutputs = 0;
    portTypeReplies = 0;
    normalOutputs = kMaxOutputs;
}

} // namespace slate
