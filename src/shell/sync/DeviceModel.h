#pragma once

#include "device/protocol/InputReplies.h"
#include "device/protocol/OutputReplies.h"
#include "device/protocol/SceneEncoder.h"
#include "device/tables/BoardInfo.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/MpipInfo.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortInfo.h"
#include "device/tables/ScreenInfo.h"
#include "device/tables/SignalInfo.h"
#include "shell/sync/AskedQueries.h"
#include "shell/sync/ReadBackTally.h"
#include "shell/sync/ReadCopy.h"
#include "shell/sync/ScreenOrder.h"
#include "shell/sync/ShownLayout.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace slate {

inline constexpr int kMaxNewScreens = 72;

// The program's picture of the processor beyond the tables: the layer and
// group snapshots that a download sends, the copy a read fills and the
// counters of the reports. One owner thread (the window thread). The
// windows that show the model attach to its signals.
class DeviceModel : public QObject {
    Q_OBJECT
public:
    DeviceModel(InputTable &inputs, OutputTable &outputs, LayerTable &layers, QObject *parent = nullptr);

    InputTable &inputs() { return inputs_; }
    OutputTable &outputs() { return outputs_; }
    LayerTable &layers() { return layers_; }

    // The layers as a read last put them in place, or as taken when a
    // download started: what the download sends.
    std::array<_LAYER_INFO, kLayerCount> layerSnapshot{};
    LayerGroupMasks groupMaskSnapshot{};
    // The member masks of the eight layer groups as the group panel keeps them.
    LayerGroupMasks groupMasks{};

    // What the read under way brought; shown only when the read ends.
    ReadCopy read;
    // The copy of the read that takes reports now; null when none does: a
    // report of the processor's state goes there, not into what is shown.
    ReadCopy *ReadTakingReports() { return layout.ReadTakesReports() ? &read : nullptr; }
    // The settings the windows asked for outside a read, and when; the link
    // that notes the queries may outlive the model.
    std::shared_ptr<AskedQueries> askedQueries = std::make_shared<AskedQueries>();
    int newScreens = 0;    // screens made from reports since the read-back began (or the last clear)
    int screenReports = 0; // all screen reports since then
    int mpipOutputs = 0;   // multi-preview outputs (the scene table's count)
    int normalOutputs = kMaxOutputs;
    int portTypeReplies = 0;
    int ethPreviewReplyCount = 0;
    int ethPreviewOutputCount = 0;
    bool poweredUpRead = false;
    // Where the layout shown came from; every writer of the model goes
    // through it, and only it empties the model (ResetAll).
    ShownLayout layout;
    // What the read-back under way asked for and what of it came.
    ReadBackTally readBackTally;
    // The order of the screens reported since the read-back began.
    ScreenOrder screenOrder;
    // The project whose sections name reported screens; none when empty.
    std::function<QString()> projectFile;

    // Every snapshot record gets its index as id and the remark defaults.
    void ResetLayerSnapshot();
    // A read begins: its copy starts empty (every layer slot closed and
    // without a source, no ports, no group), or, for a read over the model
    // as it is, with the ports and settings shown. The layers' remarks stay
    // (the processor never reports them).
    void BeginReadCopy(bool fromEmpty);
    // The read ended: what it brought replaces what is shown, and the
    // windows are told as its reports would have told them. Called by the
    // layout's owner (ShownLayout) alone.
    void PutReadInPlace();
    // The read ended and is not shown.
    void DropReadCopy();
    // The Ethernet outputs' preview records name the boards' streams.
    void ReportEthernetBoards(const OutputTable &outputs);
    // Copies the live layer table (a download's snapshot).
    void TakeLayerSnapshot();
    // The group masks into their snapshot (a download's copy).
    void CopyGroupMasks() { groupMaskSnapshot = groupMasks; }
    // Stores the snapshot into the layer table (the end of a read-back).
    void ApplyLayerSnapshot();
    // The processor reports its ports anew: screens and preview records go,
    // the port tables stay.
    void ClearDeviceData();
    // Empties the model in its fixed order; nothing is sent, no file written.
    // Called by the layout's owner (ShownLayout) alone.
    void ResetAll(bool releaseBoards);

signals:
    // Calls into windows of their own (canvas, input panels, multi-preview,
    // output groups, firmware lists); each connects its own.
    void inputPortAdded(const slate::_PORT_INFO &port);
    void outputPortAdded(const slate::_PORT_INFO &port);
    void inputPortsComplete();
    void deviceDataCleared();
    void inputSignalChanged(const slate::_SIGNAL_INFO &signal);
    void sourceListRefreshRequested();
    void inputTimingChanged(slate::PortId input, int area);
    void portIconsChanged();
    void screenReported(const slate::_SCREEN_INFO &screen);
    void outputViewRequested();
    void layerWindowsRestored();
    void layerViewRequested();
    void groupMasksReceived(const slate::LayerGroupMasks &masks);
    void vgaAdjustReceived(const slate::VgaAdjustReply &values);
    void vgaClockReceived(const slate::VgaClockReply &values);
    void edidReceived(const slate::EdidReply &values);
    void mpipWindowReported(const slate::_MPIP_WINDOW &window);
    // A caption channel's settings came in a read put in place.
    void captionSettingsReported(int channel);
    void boardInfoReceived(const slate::_BOARD_INFO &board);
    void layerBlinkRequested(int layerId);
    // Model reset, in its order.
    void allScreensDeleted();
    void viewModeCleared();
    void inputCellsCleared();
    void previewBoardsReleased(bool released); // false: only decoding stopped
    void multiPreviewReset();
    void firmwareSlotListsReset();
    void outputGroupsReset();
    void sourceListsCleared();
    void ethernetInputsReset();

private:
    // The panels that list outputs' records start again.
    void emitPanelsCleared();

    InputTable &inputs_;
    OutputTable &outputs_;
    LayerTable &layers_;
};

} // namespace slate
