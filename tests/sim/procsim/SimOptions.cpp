/*
 * Turns an argument list into SimOptions. Flags that take a value consume the next argument; an
 * unknown flag, or a value flag as the last argument, makes the whole parse fail with an empty
 * error, meaning only the usage line is due. Ranges and the fault-rate pairing are checked after
 * the loop.
 */
#include "sim/procsim/SimOptions.h"

#include <cstdlib>

namespace slate::sim {

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string> &args, std::string *error)
{
    SimOptions o;
    // error must be non-null; it is cleared so that an earlier message cannot be left over.
    error->clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--address" && hasValue)
            o.address = args[++i];
        else if (arg == "--port" && hasValue)
            o.port = std::atoi(args[++i].c_str());
        else if (arg == "--tcp-port" && hasValue)
            o.tcpPort = std::atoi(args[++i].c_str());
        else if (arg == "--state" && hasValue)
            o.statePath = args[++i];
        else if (arg == "--drop")
            o.fault = ProcessorSimulator::Fault::Drop;
        else if (arg == "--corrupt")
            o.fault = ProcessorSimulator::Fault::Corrupt;
        else if (arg == "--duplicate")
            o.fault = ProcessorSimulator::Fault::Duplicate;
        else if (arg == "--delay" && hasValue) {
            // Fault flags overwrite one another, so the last one given wins.
            o.fault = ProcessorSimulator::Fault::Delay;
            o.delayMs = std::atoi(args[++i].c_str());
        } else if (arg == "--fault-rate" && hasValue)
            o.faultPercent = std::atoi(args[++i].c_str());
        else if (arg == "--seed" && hasValue)
            o.seed = std::strtoul(args[++i].c_str(), nullptr, 10);
        else if (arg == "--paced-serial")
            o.pacedSerial = true;
        else
            return std::nullopt;
    }
    // A fault rate of -1, the default, means every answer and passes this check.
    if (o.port < 0 || o.port > 65535 || o.tcpPort < 0 || o.tcpPort > 65535 || o.faultPercent > 100)
        return std::nullopt;
    // A rate of no fault spoils nothing: a clean run would pass for a test of the faults.
    if (o.faultPercent >= 0 && o.fault == ProcessorSimulator::Fault::None) {
        *error = "--fault-rate needs the fault it spoils answers with: add --drop, --corrupt, --duplicate or "
                 "--delay MS";
        // Only this failure sets a message.
        return std::nullopt;
    }
    return o;
}

} // namespace slate::sim
