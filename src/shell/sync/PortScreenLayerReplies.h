#pragma once

#include "device/protocol/InputReplies.h"
#include "device/protocol/LayerReplies.h"
#include "device/protocol/OutputReplies.h"
#include "device/protocol/RawReplies.h"
#include "device/tables/Area4kInfo.h"
#include "device/tables/BoardInfo.h"
#include "device/tables/MpipInfo.h"
#include "device/tables/PortInfo.h"
#include "device/tables/ScreenInfo.h"
#include "device/tables/SignalInfo.h"
#include "shell/sync/DeviceModel.h"

#include <QObject>

#include <functional>
#include <map>
#include <vector>

namespace slate {

// The handlers of the processor's reports on ports, signals, timings,
// screens, layers, layer groups, output levels, blending, gamma curves and
// preview windows. They run on the window thread, in arrival order. A read's
// reports go into its copy (DeviceModel::read), which the windows hear of
// only when the read ends; outside a read only the answers to a window's
// query (an input's signal, a multi-preview window) are stored, and a value
// that would index past a table is logged and stored nowhere.
class PortScreenLayerReplies : public QObject {
    Q_OBJECT
public:
    static constexpr int kOutputReportHoldMs = 1000;

    struct Hooks {
        std::function<void()> rearmWatchdog;
        // Holds the replies behind this one for ms (the ordered reply queue).
        std::function<void(int ms)> holdReplies;
        // The last layer record arrived.
        std::function<void()> layersComplete;
        // A report of the processor's state was taken (the read-back's round
        // is not over while they come).
        std::function<void()> reportTaken;
    };

    explicit PortScreenLayerReplies(DeviceModel &model, Hooks hooks = {}, QObject *parent = nullptr);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void OnReplyInputPortInfo(const _PORT_INFO &port);
    void OnReplyOutputPortInfo(const _PORT_INFO &port);
    void OnReplyInputSignal(const _SIGNAL_INFO &signal);
    void OnReplyInputPort(const _SIGNAL_INFO &signal);
    void OnReplyInputTiming(const _AREA4K_INFO &area);
    void OnReplyScreen(const _SCREEN_INFO &screen);
    void OnReplyLayer(const LayerReply &reply);
    void OnReplyLayerError(const LayerErrorReply &reply);
    void OnReplyLayerGroups(const RawReply32 &chunk);
    void OnReplyOutputAdjust(const OutputAdjustReply &reply);
    void OnReplyEdgeBlending(const EdgeBlendingReply &reply);
    void OnReplyGammaCurve(const GammaCurveReply &reply);
    void OnReplyVgaAdjust(const VgaAdjustReply &reply);
    void OnReplyVgaClock(const VgaClockReply &reply);
    void OnReplyEdid(const EdidReply &reply);
    void OnReplyMpipInfo(const _MPIP_INFO &record);
    // 0x013F: one window, named by port index and card until resolved here.
    void OnReplyMpipWindow(const MpipWindowReply &reply);
    void OnReplyInputPreview(const _BOARD_INFO &board);

signals:
    // 255: the processor refused a layer ("Layer Error!"); otherwise the
    // index of the layer past the screen's limit (the notice). The window
    // shows either without waiting on it.
    void layerErrorReported(int index);
    // An output list held more outputs than the program keeps: `leftOut` of
    // the `reported` were not taken.
    void outputsLeftOut(int leftOut, int reported);

private:
    void rearm();
    // A setting's report: taken by a read alone.
    bool takeSettingsReport();
    // A report, part `part` of the answer to `question`, that answers a
    // window's query outside a read too. One that answers a query still
    // outstanding is that query's answer, in a read or not; one that shows
    // nothing other than the program holds (`news` false: a late repeat of
    // what was taken) is taken while a query awaits it, but answers none:
    // the query waits on for its own.
    bool takeQueriedReport(const SettingQuestion &question, int part, bool news);
    // Where a report is stored: the read's copy while one runs, else the model.
    InputTable &inputs();
    OutputTable &outputs();
    // The windows hear of the report now (no read fills a copy).
    bool shown() const;
    void countOutputKinds();
    void finishOutputList(std::uint32_t reported);
    // Not a multi-preview or Ethernet output.
    static bool IsScreenOutput(PortId id);
    void nameScreen(_SCREEN_INFO &screen) const;
    // The number of each screen shown and of the one `reported` now: its
    // place among them in the processor's order.
    std::map<PortId, std::uint16_t> screenNumbers(PortId reported) const;
    // The screens whose number changed take it, their names with it.
    void renumberScreens(const std::map<PortId, std::uint16_t> &numbers);
    // A read-back's blending or gamma report names a screen of that output.
    void noteScreenSettings(int portIndex, int card);
    // The levels this read took before the screen's report stay its own.
    void keepLevelsRead(_SCREEN_INFO &screen, const _OUTPUT_INFO &output) const;
    // A multi-preview record: the layout's own (0x012E) or one window's report.
    void takeMpipRecord(const _MPIP_INFO &record, bool windowReport);

    DeviceModel &model_;
    Hooks hooks_;
    // The output list being reported, as far as it fits; stored when complete.
    std::vector<_PORT_INFO> pendingOutputs_;
    int outputsLeftOut_ = 0;
};

} // namespace slate
