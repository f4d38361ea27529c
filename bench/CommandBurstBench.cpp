// A burst of queued commands through the link to the simulated processor on
// loopback, timed until the last one is acknowledged. Reports commands per
// second beside what the pacing allows: one caller may queue one command per
// queue spacing, and the sender puts one frame on the wire per step.
#include "device/link/CFXSocket.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace slate;
using sim::ProcessorSimulator;

namespace {

void RunBurst(benchmark::State &state, int queueSpacingMs, int burst)
{
    ProcessorSimulator sim("127.0.0.2");
    if (!sim.Start()) {
        state.SkipWithError("simulator cannot listen on 127.0.0.2");
        return;
    }
    LinkSettings s;
    s.commandPort = 0;
    s.searchPort = 0;
    s.processorPort = sim.Port();
    s.broadcastAddress = QStringLiteral("127.0.0.2");
    s.queueSpacingMs = queueSpacingMs;
    CFXSocket link(s);
    if (!link.StartCommandChannel(QStringLiteral("127.0.0.1"))) {
        state.SkipWithError("command channel cannot bind 127.0.0.1");
        return;
    }
    link.SetPeerIp(QStringLiteral("127.0.0.2"));
    link.SetConnected(true);

    std::uint64_t acknowledged = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto before = link.QueueCounters().acknowledgedCommands;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < burst; ++i) {
            CommandFrame::Params p = CommandFrame::blankParams();
            p[0] = std::uint8_t(i);
            link.SendCommand(0x0100, p);
        }
        while (link.QueueCounters().acknowledgedCommands - before < std::uint64_t(burst))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
        acknowledged += std::uint64_t(burst);
    }
    state.counters["commands_per_s"] = double(acknowledged) / seconds;
    state.counters["caller_pacing_limit_per_s"] =
        queueSpacingMs > 0 ? 1000.0 / queueSpacingMs : 0.0; // 0: no caller pause
    state.counters["sender_step_limit_per_s"] = 1000.0 / s.senderStepMs;
}

// The timing of the protocol: 200 ms before each queued command, 10 ms steps.
void BM_CommandBurst_ProtocolTiming(benchmark::State &state) { RunBurst(state, 200, 10); }
// Without the caller's pause only the sender's step and the round trip count.
void BM_CommandBurst_SenderOnly(benchmark::State &state) { RunBurst(state, 0, 40); }

} // namespace

BENCHMARK(BM_CommandBurst_ProtocolTiming)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandBurst_SenderOnly)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
