// A full read-back and a full write-back of 432 layers on 72 outputs against
// the simulated processor on loopback, with the protocol's own waits. Reports
// the longest time the window thread could not run its events (a 1 ms probe
// timer's longest gap), and each sequence's total beside the floor its waits
// set: read-back 3 s after 0x0250 plus the 1 s hold after the output report;
// write-back one queue spacing (200 ms) before each queued frame and package.
#include "shell/sync/StateSyncHarness.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

using namespace slate;
using namespace slate::test;

namespace {

sim::ProcessorState FullState()
{
    sim::ProcessorState s;
    for (int i = 0; i < 8; ++i) {
        sim::SimInput in;
        in.id = MakePortId(i, 0, i == 7 ? PortType::FourK : PortType::Hdmi);
        in.signal = sim::SimSignal{1920, 1080, 0, 0, 1920, 1080, 128, 128, 128, 8, 128, 128, 128, 0, 0, 0, 0};
        s.inputs.push_back(in);
    }
    for (int i = 0; i < 72; ++i) {
        sim::SimOutput out;
        out.id = MakePortId(i % 8, i / 8, 0);
        out.screen = sim::SimScreen{};
        s.outputs.push_back(out);
    }
    for (int id = 0; id < kLayerCount; ++id) {
        sim::SimLayer &l = s.layers[std::size_t(id)];
        l.on = 1;
        l.source = s.inputs[std::size_t(id % 7)].id;
        l.left = 10 * id;
    }
    return s;
}

// The longest gap between ticks of a 1 ms timer while `done` is awaited.
struct BlockProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    BlockProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
};

void Run(benchmark::State &state, bool writeBack)
{
    for (auto _ : state) {
        StateSyncHarness h(ReadBackSequence::kDeviceInfoWaitMs, PortScreenLayerReplies::kOutputReportHoldMs);
        const sim::ProcessorState full = FullState();
        h.processorModel.SetState(full);
        LinkSettings s;
        if (!h.Start(Transport::Udp, s, false)) {
            state.SkipWithError("simulator or link cannot bind on loopback");
            return;
        }
        int floorMs = ReadBackSequence::kDeviceInfoWaitMs + PortScreenLayerReplies::kOutputReportHoldMs;
        if (writeBack) {
            if (!h.ReadBack()) {
                state.SkipWithError("read-back did not complete");
                return;
            }
            h.processorModel.SetState(Blanked(full));
            // 0x0439 and four 0x043A for the 4K input, then 21 packages, each queued.
            floorMs = (5 + 3 + 3 + 11 + 1 + 1 + 1 + 1) * 200;
        }
        BlockProbe probe;
        QElapsedTimer total;
        total.start();
        const bool ok = writeBack ? h.WriteBack() : h.ReadBack();
        const double totalMs = double(total.elapsed());
        if (!ok) {
            state.SkipWithError("sequence did not complete");
            return;
        }
        state.counters["longest_block_ms"] = double(probe.longest) / 1e6;
        state.counters["total_ms"] = totalMs;
        state.counters["floor_ms"] = floorMs;
    }
}

void BM_ReadBack432Layers72Outputs(benchmark::State &state) { Run(state, false); }
void BM_WriteBack432Layers72Outputs(benchmark::State &state) { Run(state, true); }

BENCHMARK(BM_ReadBack432Layers72Outputs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBack432Layers72Outputs)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
