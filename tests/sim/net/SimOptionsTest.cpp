// slate-procsim's command line: what it runs with, and what it refuses.
#include "sim/procsim/SimOptions.h"

#include <gtest/gtest.h>

using namespace slate::sim;

namespace {

using Fault = ProcessorSimulator::Fault;

struct OptionsCase {
    const char *name;
    std::vector<std::string> args;
    bool taken;
    Fault fault = Fault::None;
    // -1 stands for no rate given; a fault given alone, as with --duplicate, keeps this default.
    int percent = -1;
    bool told = false; // refused with a reason, not only the usage line
};

TEST(SimOptions, AFaultRateNeedsTheFaultItSpoilsWith)
{
    // A rate is taken only together with a fault, named before or after it; a rate with no fault,
    // 0 included, is refused with a reason naming --drop, while a rate over 100 is refused without
    // one.
    const OptionsCase cases[] = {
        {"nothing", {}, true},
        {"a rate alone spoils nothing", {"--fault-rate", "20", "--seed", "7"}, false, Fault::None, -1, true},
        {"a rate of nothing", {"--fault-rate", "0"}, false, Fault::None, -1, true},
        {"a rate after its fault", {"--drop", "--fault-rate", "20", "--seed", "7"}, true, Fault::Drop, 20},
        {"a rate before its fault", {"--fault-rate", "20", "--corrupt"}, true, Fault::Corrupt, 20},
        {"a delay at a rate", {"--fault-rate", "50", "--delay", "30"}, true, Fault::Delay, 50},
        {"a fault on every answer", {"--duplicate"}, true, Fault::Duplicate, -1},
        {"a rate past 100", {"--drop", "--fault-rate", "120"}, false},
        {"an unknown option", {"--fault", "drop"}, false},
    };
    for (const OptionsCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto options = ParseSimOptions(c.args, &error);
        ASSERT_EQ(options.has_value(), c.taken);
        EXPECT_EQ(!error.empty(), c.told) << error;
        if (c.told) {
            EXPECT_NE(error.find("--drop"), std::string::npos) << error; // says what to add
        }
        // A refused parse has no fault or rate to compare.
        if (!options)
            continue;
        EXPECT_EQ(options->fault, c.fault);
        EXPECT_EQ(options->faultPercent, c.percent);
    }
}

} // namespace
