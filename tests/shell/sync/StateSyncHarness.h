/*
 * Connects the host's state-sync classes over a real link to a simulated processor on loopback, so
 * tests can drive a read-back or write-back and compare results. The harness builds the host
 * tables, the DeviceModel over them and the read-back and write-back sequences. Each reply route
 * is registered on the CFXSocket as a queued callback that runs on the receiver's thread through
 * the ReplyHoldQueue, so holds apply. ReadBack and WriteBack start a sequence and pump events
 * until a counter or the simulator's exchange replies show it finished. StateFromModel and Blanked
 * turn the host model and a full state into simulator states for comparison, and Start must be
 * called before either sequence.
 */
#pragma once

// The state-sync classes on a real link against the simulated processor:
// replies reach them on this thread through the ordered reply queue.
#include "device/link/CFXSocket.h"
#include "device/link/IocpPool.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/ReplyIds.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/PortScreenLayerReplies.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/ReplyHoldQueue.h"
#include "shell/sync/SyncReplyRoutes.h"
#include "shell/sync/WriteBackSequence.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "support/Eventually.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <memory>

namespace slate::test {

// What the host's model holds, in the simulator's terms.
inline sim::ProcessorState StateFromModel(DeviceModel &model, std::size_t slotCount)
{
    sim::ProcessorState s;
    for (const auto &in : model.inputs().entries()) {
        // Entries with no port are skipped, so the result holds only inputs the model knows a port
        // for.
        if (!in.port)
            continue;
        sim::SimInput i;
        i.id = in.port->id;
        if (in.signal) {
            const _SIGNAL_INFO &g = *in.signal;
            sim::SimSignal x;
            x.signalWidth = std::uint16_t(g.SIGNALHACTIVE);
            x.signalHeight = std::uint16_t(g.SIGNALVACTIVE);
            x.cropLeft = std::uint16_t(g.CROPHS);
            x.cropTop = std::uint16_t(g.CROPVS);
            x.cropWidth = std::uint16_t(g.CROPHACTIVE);
            x.cropHeight = std::uint16_t(g.CROPVACTIVE);
            x.brightness = std::uint8_t(g.BRIGHTNESS);
            x.contrast = std::uint8_t(g.CONTRAST);
            x.saturation = std::uint8_t(g.SATURATION);
            x.sharpness = std::uint8_t(g.SHARPNESS);
            x.red = std::uint8_t(g.RED);
            x.green = std::uint8_t(g.GREEN);
            x.blue = std::uint8_t(g.BLUE);
            x.matrixConnect = std::uint8_t(g.MATRIXCONNECT);
            x.matrixOutput = std::uint8_t(g.MATRIXOPID);
            x.matrixInput = std::uint8_t(g.MATRIXIPID);
            x.cropOn = std::uint8_t(g.CROPONOFF);
            // All zeros: what an input without a signal reports.
            if (x != sim::SimSignal{})
                i.signal = x;
        }
        // All four areas are copied, but the port index and stand sizes come from area 0 alone.
        for (std::size_t k = 0; k < 4; ++k)
            i.areas[k] = {in.areas[k].W_Hs, in.areas[k].W_Vs, in.areas[k].W_Hactive, in.areas[k].W_Vactive};
        i.areaPortIndex = in.areas[0].portIndex;
        i.standWidth = in.areas[0].W_Stand_Hact;
        i.standHeight = in.areas[0].W_Stand_Vact;
        // Non-4K inputs record sourceKind as 0 whatever PORTSRC holds.
        i.sourceKind = i.isFourK() ? in.PORTSRC : 0;
        s.inputs.push_back(i);
    }
    for (const auto &out : model.outputs().entries()) {
        if (!out.port)
            continue;
        sim::SimOutput o;
        o.id = out.port->id;
        if (out.screen) {
            const _SCREEN_INFO &c = *out.screen;
            sim::SimScreen x;
            x.on = std::uint8_t(c.onOff);
            x.brightness = std::uint16_t(c.brightness);
            x.contrast = std::uint16_t(c.contrast);
            x.timeAdjust = std::uint16_t(c.timeAdjust);
            x.windowLeft = std::uint16_t(c.windowLeft);
            x.windowTop = std::uint16_t(c.windowTop);
            x.windowWidth = std::uint16_t(c.windowWidth);
            x.windowHeight = std::uint16_t(c.windowHeight);
            x.mosaicWidth = std::uint16_t(c.mosaicWidth);
            x.mosaicHeight = std::uint16_t(c.mosaicHeight);
            x.mosaicLeft = c.mosaicLeft;
            x.mosaicTop = c.mosaicTop;
            x.outputWidth = std::uint16_t(c.outputWidth);
            x.outputHeight = std::uint16_t(c.outputHeight);
            x.resolution = std::uint8_t(c.resolutionIndex);
            // Without a logo record the logo fields keep their SimScreen defaults.
            if (out.logo) {
                x.logoChoice = std::uint8_t(out.logo->choice);
                x.logoRed = out.logo->red;
                x.logoGreen = out.logo->green;
                x.logoBlue = out.logo->blue;
            }
            for (std::size_t z = 0; z < 4; ++z) {
                const EdgeBlendSetting &e = c.edgeBlend[z];
                x.blend[z] = {e.enable, e.direction, e.gammaCode, e.userTable, e.start, e.width};
            }
            // Each of the four user tables packs its two points into four bytes: table t fills
            // gamma[4t] to gamma[4t+3], so t = 2 fills 8 to 11.
            for (std::size_t t = 0; t < 4; ++t) {
                x.gamma[4 * t] = std::uint8_t(c.userTables[t].x1);
                x.gamma[4 * t + 1] = std::uint8_t(c.userTables[t].y1);
                x.gamma[4 * t + 2] = std::uint8_t(c.userTables[t].x2);
                x.gamma[4 * t + 3] = std::uint8_t(c.userTables[t].y2);
            }
            o.screen = x;
        }
        // A preview is built only when the mpip record exists and the output's port type is
        // OutMultiPreview; other outputs keep no preview.
        if (out.mpip && PortTypeMaskOf(o.id) == PortType::OutMultiPreview) {
            sim::SimPreview p;
            p.layout = std::uint8_t(out.mpip->MPREVIEWTYPE);
            for (std::size_t k = 0; k < 9; ++k) {
                const _MPIP_WINDOW &w = out.mpip->windows[k];
                // Only the low 16 bits of each window's input-port word form the PortId, which is
                // then split into index and card.
                const PortId in = PortId(out.mpip->MPREVIEWIPPORT[k] & 0xFFFF);
                p.windows[k] = {std::uint8_t(PortIndexOf(in)), std::uint8_t(PortCardOf(in)), w.ONOFF,
                                std::uint16_t(w.HS), std::uint16_t(w.VS), std::uint16_t(w.HAC),
                                std::uint16_t(w.VAC), w.CROP_ONOFF, std::uint16_t(w.CROP_HS),
                                std::uint16_t(w.CROP_VS), std::uint16_t(w.CROP_HAC), std::uint16_t(w.CROP_VAC),
                                std::uint16_t(w.CROP_HORG), std::uint16_t(w.CROP_VORG)};
            }
            o.preview = p;
        }
        s.outputs.push_back(o);
    }
    // Every slot starts as a default SimLayer; open layers land at their id, and an id at or past
    // slotCount is dropped, so with 40 slots a layer with id 45 is lost.
    s.layers.assign(slotCount, slate::sim::SimLayer());
    for (const auto &l : model.layers().records()) {
        if (!l.isOpen() || std::size_t(l.id) >= slotCount)
            continue;
        // The leading 1 marks the slot as open.
        s.layers[std::size_t(l.id)] = {1, l.sourcePort(), l.ZOOMHS, l.ZOOMVS, l.ZOOMHACTIVE, l.ZOOMVACTIVE,
                                       l.HS, l.VS, l.HACTIVE, l.VACTIVE, std::uint8_t(l.transparency),
                                       l.area4k};
    }
    // Only the group masks are taken; presetMask stays default, so callers comparing against a
    // full state copy it themselves.
    s.groups = model.groupMasks;
    return s;
}

// The same ports with nothing else: what a write-back has to fill.
inline sim::ProcessorState Blanked(const sim::ProcessorState &full)
{
    // Only port ids, the layer slot count and presetMask survive; signals, screens, previews,
    // groups and layers are left at their defaults.
    sim::ProcessorState s;
    for (const auto &i : full.inputs) {
        sim::SimInput blank;
        blank.id = i.id;
        s.inputs.push_back(blank);
    }
    for (const auto &o : full.outputs) {
        sim::SimOutput blank;
        blank.id = o.id;
        s.outputs.push_back(blank);
    }
    s.layers.assign(full.layers.size(), slate::sim::SimLayer());
    s.presetMask = full.presetMask;
    return s;
}

enum class Transport { Udp, Serial };

struct StateSyncHarness {
    InputTable inputs;
    OutputTable outputs;
    LayerTable layers;
    // Declared after the three tables because it takes them by reference and members are built in
    // declaration order.
    DeviceModel model{inputs, outputs, layers};
    QObject receiver;
    QtSyncTimers timers{&receiver};
    SyncLink syncLink;
    SyncUi ui;
    // Built after timers, which it uses.
    ReplyHoldQueue queue{timers};
    ReadBackSequence readBack;
    // Declared after readBack, which its constructor receives, so readBack already exists when it
    // is built.
    WriteBackSequence writeBack;
    PortScreenLayerReplies replies{model};
    // Counts layer-complete hooks; ReadBack waits for this to rise.
    int readsCompleted = 0;
    int busyEnded = 0;

    // The link gets this pool through its settings in Start.
    IocpPool pool{2};
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    // Runs on the same loopback address the UDP link names as its peer.
    sim::ProcessorSimulator processor{"127.0.0.2"};
    std::unique_ptr<sim::SimSerialSide> line;
    std::unique_ptr<CFXSocket> link;

    // waits: the 3 s after 0x0250 and the 1 s hold, as the test wants them.
    StateSyncHarness(int deviceInfoWaitMs, int holdMs)
        : readBack(model, syncLink, timers, ui, {deviceInfoWaitMs, 60000, 3000}),
          writeBack(model, syncLink, timers, ui, readBack)
    {
        // Both checks always report true, so the sequences never stop for a down link or unpowered
        // processor.
        ui.isLinkUp = [] { return true; };
        ui.isPoweredUp = [] { return true; };
        ui.endBusy = [this](BusyWait) { ++busyEnded; };
        // The second hook holds the reply queue for holdMs; the third counts a finished read and
        // tells readBack the layers are complete; the fourth passes report-taken on to readBack.
        replies.setHooks({{}, [this, holdMs](int) { queue.Hold(holdMs); },
                          [this] {
                              ++readsCompleted;
                              readBack.OnLayersComplete();
                          },
                          [this] { readBack.OnReportTaken(); }});
    }

    // fastPacing: the link's pauses shortened to 1 ms (tests); false keeps s's own.
    bool Start(Transport transport, LinkSettings s = {}, bool fastPacing = true)
    {
        // The model is installed before the simulator starts, so the first request already sees
        // it.
        processorModel.Install(processor);
        if (!processor.Start())
            return false;
        s.ioPool = &pool;
        s.commandPort = 0;
        s.searchPort = 0;
        // The link talks to whatever port the started simulator took.
        s.processorPort = processor.Port();
        // Send spacing drops to 1 ms and resends wait 1000 ms.
        if (fastPacing) {
            s.queueSpacingMs = 1;
            s.serialSpacingMs = 1;
            s.queueTiming.resendAfterMs = 1000;
        }
        link = std::make_unique<CFXSocket>(s);
        // The unique_ptr keeps ownership; the raw pointer serves the registrations below.
        CFXSocket *raw = link.get();
        syncLink = SyncLink::ForSocket(*raw, &receiver);
        for (auto &route : StateSyncReplyRoutes(replies, writeBack)) {
            // The handler is copied out of the route so the callback does not refer to the loop
            // variable.
            auto handler = route.handler;
            raw->RegisterCallback(MakeQueuedCallback(&receiver,
                                                     [this, handler](const ReplyRecord &record) {
                                                         // Each reply goes through the hold queue, so a Hold
                                                         // set by a hook delays the replies after it in
                                                         // order.
                                                         queue.Run([handler, record] { handler(record); });
                                                     }),
                                  route.key);
        }
        // The logo part of each screen report, stored as the main window's
        // logo handler stores it.
        raw->RegisterCallback(MakeQueuedCallback(&receiver,
                                                 [this](const ReplyRecord &record) {
                                                     queue.Run([this, record] {
                                                         // Other record kinds under this id are ignored; a
                                                         // logo goes to the read copy of the outputs while
                                                         // the layout takes reports, otherwise to the live
                                                         // output table.
                                                         if (const auto *logo = std::get_if<_LOGO_INFO>(&record))
                                                             (model.layout.ReadTakesReports() ? model.read.outputs
                                                                                              : outputs)
                                                                 .SetOutputLogoInfo(*logo);
                                                     });
                                                 }),
                              RPL_LOGO_INFO);
        if (transport == Transport::Serial) {
            // The serial side is kept in line so the destructor can stop it; Start fails if it
            // cannot start or the device will not open at 115200.
            line = std::make_unique<sim::SimSerialSide>(processor);
            return line->Start() && raw->OpenSerialDevice(QString::fromStdString(line->DevicePath()), 115200);
        }
        if (!raw->StartCommandChannel(QStringLiteral("127.0.0.1")))
            return false;
        raw->SetPeerIp(QStringLiteral("127.0.0.2"));
        raw->SetConnected(true);
        return true;
    }

    ~StateSyncHarness()
    {
        // The link goes first so no sends or callbacks reach a serial side or simulator that has
        // stopped.
        link.reset();
        if (line)
            line->Stop();
        // Members are then destroyed in reverse order, so processorModel outlives processor.
        processor.Stop();
    }

    // Runs the window thread's events until done holds or the time is up.
    static bool Until(const std::function<bool()> &done, int limitMs = 20000)
    {
        // Events are pumped while waiting, so queued callbacks keep running; the default limit is
        // 20 s.
        return test::EventuallyWithEvents(done, std::chrono::milliseconds(limitMs));
    }

    bool ReadBack()
    {
        // Taking the count first means a read finished earlier cannot satisfy the wait.
        const int before = readsCompleted;
        readBack.StartGetData(QStringLiteral("reading"));
        return Until([&] { return readsCompleted > before; });
    }

    bool WriteBack()
    {
        // Done once any exchange reply so far has 4 as its first value.
        const auto done = [&] {
            for (const auto &r : processorModel.ExchangeReplies())
                if (r.first == 4)
                    return true;
            return false;
        };
        writeBack.PrepareDownload();
        // Also waits until no exchange is left open, so the sequence has finished and not just
        // sent its last step.
        return Until([&] { return done() && writeBack.OpenExchange() == WriteBackSequence::kNone; });
    }
};

} // namespace slate::test
