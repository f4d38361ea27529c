#pragma once

#include "sim/procsim/ProcessorSimulator.h"

#include <optional>
#include <string>
#include <vector>

namespace slate::sim {

// What slate-procsim is told on its command line.
struct SimOptions {
    std::string address = "127.0.0.2";
    int port = 61214;
    int tcpPort = 61213;
    std::string statePath;
    ProcessorSimulator::Fault fault = ProcessorSimulator::Fault::None;
    int delayMs = 0;
    int faultPercent = -1; // every answer
    unsigned long seed = 0;
    bool pacedSerial = false; // the serial line no faster than its rate
};

// The options, or nullopt with `error` saying what is wrong (empty: only the
// usage line is due).
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string> &args, std::string *error);

} // namespace slate::sim
