// slate-procsim: a simulated processor on a loopback address, for trying the
// link by hand. Point the program's peer (and search address) at it.
// It also listens for the TCP link on --tcp-port and offers a serial line on a
// pseudo-terminal whose path it prints.
// It holds the ports, screens and layers of a state file (--state), or of a
// small wall of two inputs and two outputs, and answers a read-back and a
// write-back with them.
//   slate-procsim [--address 127.0.0.2] [--port 61214] [--tcp-port 61213]
//                 [--state FILE] [--drop|--corrupt|--duplicate|--delay MS]
//                 [--fault-rate PERCENT [--seed N]] (with one of the faults) [--paced-serial]
// A fault spoils every answer, or with --fault-rate about that share of them,
// the same ones for the same seed; a rate needs its fault. --paced-serial
// carries the serial line's bytes no faster than a line at the rate the
// program set.
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "sim/procsim/SimBackgrounds.h"
#include "sim/procsim/SimCaptions.h"
#include "sim/procsim/SimOptions.h"
#include "sim/procsim/SimTcpSide.h"

#include <csignal>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

using slate::sim::ProcessorSimulator;
using slate::sim::SimSerialSide;
using slate::sim::SimTcpSide;

namespace {
// Byte 2 of the device state: the processor is powered up.
constexpr std::size_t kPoweredUpByte = 2;

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage()
{
    std::fprintf(stderr, "usage: slate-procsim [--address 127.x.y.z] [--port N] [--tcp-port N] [--state FILE] "
                         "[--drop | --corrupt | --duplicate | --delay MS [--fault-rate PERCENT [--seed N]]] "
                         "[--paced-serial]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    std::string error;
    const auto options = slate::sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        if (!error.empty())
            std::fprintf(stderr, "slate-procsim: %s\n", error.c_str());
        return Usage();
    }
    const std::string &address = options->address;
    const int port = options->port;
    const int tcpPort = options->tcpPort;
    const auto fault = options->fault;
    const int delayMs = options->delayMs;
    const int faultPercent = options->faultPercent;
    const unsigned long seed = options->seed;
    const std::string &statePath = options->statePath;

    // A processor that is powered up and idle, and answers the host's poll:
    // without the answer the host drops the link.
    slate::sim::SimState state;
    state.deviceState[kPoweredUpByte] = 1;
    slate::sim::ProcessorModel model; // outlives the simulator, whose thread writes into it
    slate::sim::SimBackgrounds backgrounds; // likewise
    slate::sim::SimCaptions captions;       // likewise
    ProcessorSimulator sim(address, std::uint16_t(port), state);
    {
        std::string stateError;
        const auto loaded = statePath.empty() ? std::optional(slate::sim::SmallWallState())
                                              : slate::sim::LoadProcessorState(statePath, &stateError);
        if (!loaded) {
            std::fprintf(stderr, "slate-procsim: %s: %s\n", statePath.empty() ? "small wall" : statePath.c_str(),
                         stateError.c_str());
            return 1;
        }
        model.SetState(*loaded);
        model.Install(sim);
    }
    backgrounds.Install(sim); // after the model: reading a thumbnail chains to its read-all
    captions.Install(sim);    // after the model: remark uploads chain to it
    sim.AnswerDeviceStatePolls();
    if (faultPercent >= 0)
        sim.SetFaultRate(fault, faultPercent, std::uint32_t(seed), std::chrono::milliseconds(delayMs));
    else
        sim.SetFault(fault, -1, std::chrono::milliseconds(delayMs));
    if (!sim.Start()) {
        std::fprintf(stderr, "slate-procsim: cannot listen on %s:%d (loopback addresses only)\n", address.c_str(),
                     port);
        return 1;
    }
    std::printf("slate-procsim listening on %s:%u\n", address.c_str(), unsigned(sim.Port()));
    SimTcpSide tcp(sim, address, std::uint16_t(tcpPort));
    if (tcp.Start())
        std::printf("TCP link on %s:%u\n", address.c_str(), unsigned(tcp.Port()));
    else
        std::fprintf(stderr, "slate-procsim: no TCP link on %s:%d\n", address.c_str(), tcpPort);
    SimSerialSide serial(sim);
    serial.PaceAtLineRate(options->pacedSerial);
    if (serial.Start())
        std::printf("serial line on %s\n", serial.DevicePath().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::size_t seen = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto datagrams = sim.Datagrams();
        for (; seen < datagrams.size(); ++seen)
            std::printf("received %zu bytes from %s:%u\n", datagrams[seen].bytes.size(),
                        datagrams[seen].from.address().to_string().c_str(), unsigned(datagrams[seen].from.port()));
        std::fflush(stdout);
    }
    return 0;
}
