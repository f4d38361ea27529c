// The layers' heavy cases: sending all 432 layers (every frame built, then
// queued through the link to the simulated processor on loopback) and
// refreshing the layer list's 432 rows. The protocol itself paces queued
// frames at 200 ms each, so 432 layers need at least 86.4 s on the wire; the
// figures here are what the program adds to that.
#include "device/link/CFXSocket.h"
#include "device/protocol/LayerWindowCommand.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "layers/CLayerDlg.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace slate;
using sim::ProcessorSimulator;

namespace {

constexpr double kProtocolSpacingS = 0.200;

LayerTable OpenTable()
{
    LayerTable table;
    for (_LAYER_INFO &l : table.records()) {
        l.onOff = 1;
        l.source = 0x1000 + l.id % 8;
        l.HS = (l.id % 24) * 160 - 16;
        l.VS = (l.id / 24) * 90;
        l.HACTIVE = 640;
        l.VACTIVE = 360;
        l.borderOn = l.id % 2;
        l.borderRed = 200;
        l.transparency = l.id % 256;
    }
    return table;
}

std::unique_ptr<CFXSocket> Link(ProcessorSimulator &sim, int queueSpacingMs)
{
    LinkSettings s;
    s.commandPort = 0;
    s.searchPort = 0;
    s.processorPort = sim.Port();
    s.broadcastAddress = QStringLiteral("127.0.0.2");
    s.queueSpacingMs = queueSpacingMs;
    auto link = std::make_unique<CFXSocket>(s);
    if (!link->StartCommandChannel(QStringLiteral("127.0.0.1")))
        return nullptr;
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    link->SetConnected(true);
    return link;
}

// Every layer's 32 parameter bytes and its frame, as SendLayerWindow builds them.
void BM_Layers_BuildAllFrames(benchmark::State &state)
{
    const LayerTable table = OpenTable();
    for (auto _ : state) {
        for (const _LAYER_INFO &l : table.records()) {
            CommandFrame frame = CommandFrame::build(CMD_SET_LAYER_WINDOW, LayerWindowParams(l));
            benchmark::DoNotOptimize(frame);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLayerCount);
}

// What the window thread spends handing all 432 layers to the link at the
// protocol's timing (the pacing stage holds them; the caller never waits).
void BM_Layers_QueueAll_CallerTime(benchmark::State &state)
{
    ProcessorSimulator sim("127.0.0.2");
    if (!sim.Start()) {
        state.SkipWithError("simulator cannot listen on 127.0.0.2");
        return;
    }
    const LayerTable table = OpenTable();
    for (auto _ : state) {
        state.PauseTiming();
        auto link = Link(sim, 200);
        if (!link) {
            state.SkipWithError("command channel cannot bind 127.0.0.1");
            return;
        }
        state.ResumeTiming();
        for (const _LAYER_INFO &l : table.records())
            SendLayerWindow(link.get(), &l, false);
        state.PauseTiming();
        link.reset(); // frames still paced are dropped with the link
        state.ResumeTiming();
    }
    state.counters["protocol_floor_s"] = kLayerCount * kProtocolSpacingS;
}

// All 432 frames until the processor acknowledged the last, with a caller
// spacing just above the sender's 10 ms step so the 40 queue slots never
// overflow: the link's own floor is 432 x 10 ms = 4.32 s.
void BM_Layers_DeliverAll(benchmark::State &state)
{
    ProcessorSimulator sim("127.0.0.2");
    if (!sim.Start()) {
        state.SkipWithError("simulator cannot listen on 127.0.0.2");
        return;
    }
    const int spacingMs = int(state.range(0));
    auto link = Link(sim, spacingMs);
    if (!link) {
        state.SkipWithError("command channel cannot bind 127.0.0.1");
        return;
    }
    const LayerTable table = OpenTable();
    for (auto _ : state) {
        const auto before = link->QueueCounters().acknowledgedCommands;
        const auto start = std::chrono::steady_clock::now();
        for (const _LAYER_INFO &l : table.records())
            SendLayerWindow(link.get(), &l, false);
        while (link->QueueCounters().acknowledgedCommands - before < std::uint64_t(kLayerCount)
               && link->QueueCounters().droppedCommands == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    state.counters["dropped"] = double(link->QueueCounters().droppedCommands);
    state.counters["spacing_floor_s"] = kLayerCount * spacingMs / 1000.0;
    state.counters["protocol_floor_s"] = kLayerCount * kProtocolSpacingS;
}

// The layer list rewriting all 432 rows, as a load of all layers or a restack does.
void BM_LayerList_Refresh432Rows(benchmark::State &state)
{
    InputTable inputs;
    inputs.AllocInputTable(8);
    for (std::uint32_t i = 0; i < 8; ++i)
        inputs.SetInputPortInfo({PortId(0x1000 + i), i, 8, {}});
    LayerTable table = OpenTable();
    LayerList layers(table, nullptr, inputs);
    CLayerDlg panel(layers);
    panel.resize(1100, 800);
    panel.show(); // the visible rows are painted too
    QApplication::processEvents();
    const LayerTable filled = OpenTable();
    for (auto _ : state) {
        for (const _LAYER_INFO &l : filled.records())
            table.ApplyLayer(&l); // each stored record refreshes its row
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kLayerCount);
}

} // namespace

BENCHMARK(BM_Layers_BuildAllFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layers_QueueAll_CallerTime)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layers_DeliverAll)->Arg(12)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerList_Refresh432Rows)->Unit(benchmark::kMillisecond);
