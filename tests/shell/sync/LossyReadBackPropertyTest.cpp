// A read-back over a link that loses a fifth of the processor's answers, run
// over many seeds of the simulator's faults: whichever answers are lost, the
// program ends either holding exactly the processor's state or having told
// the operator what it lacks, naming exactly that and showing none of it.
//
// CI runs the seeds below; SLATE_LOSSY_READBACK_SEEDS=FIRST-LAST (or a list,
// "3,17,40") runs others, e.g. the whole property over 0-99 (README).
#include "DamagedLinkFixture.h"

#include "shell/sync/StateSyncHarness.h"

#include <cstdlib>
#include <set>
#include <sstream>

using namespace slate;
using namespace slate::testing_support;

namespace {

using Fault = sim::ProcessorSimulator::Fault;

struct LossCase {
    Fault fault;
    std::uint32_t seed;
};

std::vector<std::uint32_t> SeedsToRun()
{
    // Seeds whose losses once ended a read-back with screens made again
    // under new numbers and nothing told (3, 6, 21: answers to a request
    // sent again), or with no output port and no word (64); two end whole.
    std::vector<std::uint32_t> seeds{0, 2, 3, 6, 21, 64};
    const char *asked = std::getenv("SLATE_LOSSY_READBACK_SEEDS");
    if (!asked || !*asked)
        return seeds;
    seeds.clear();
    std::stringstream list(asked);
    std::string item;
    while (std::getline(list, item, ',')) {
        const auto dash = item.find('-');
        const unsigned long first = std::strtoul(item.c_str(), nullptr, 10);
        const unsigned long last =
            dash == std::string::npos ? first : std::strtoul(item.c_str() + dash + 1, nullptr, 10);
        for (unsigned long s = first; s <= last; ++s)
            seeds.push_back(std::uint32_t(s));
    }
    return seeds;
}

std::vector<LossCase> Cases()
{
    std::vector<LossCase> cases;
    for (Fault fault : {Fault::Drop, Fault::Corrupt})
        for (std::uint32_t seed : SeedsToRun())
            cases.push_back({fault, seed});
    return cases;
}

struct LossyReadBack : DamagedLinkFixture, ::testing::WithParamInterface<LossCase> {
    static constexpr int kLossPercent = 20;
};

// The processor's screens, by output, under the numbers a read that lost
// nothing gives them: the simulator reports them in output order.
std::map<PortId, int> ScreenNumbers(const sim::ProcessorState &s)
{
    std::map<PortId, int> numbers;
    for (const auto &o : s.outputs)
        if (o.screen && o.screen->on)
            numbers[o.id] = int(numbers.size()) + 1;
    return numbers;
}

TEST_P(LossyReadBack, EndsWithTheProcessorsStateOrTellsExactlyWhatItLacks)
{
    StartWithDamage(GetParam().fault, kLossPercent, GetParam().seed);
    ASSERT_FALSE(HasFatalFailure());
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());

    DeviceModel &model = window->Sync().Model();
    const ReadBackTally::Missing told = model.readBackTally.Missed();
    const sim::ProcessorState held = test::StateFromModel(model, state.layers.size());

    // Told only when something is lacking, and then once, naming what the tally lacks.
    if (told.empty()) {
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, ReadBackSequence::IncompleteText(told, model.outputs()));
    }

    // Ports: each one the model lacks is named, and none it holds.
    std::set<PortId> heldInputs, heldOutputs;
    for (const auto &i : held.inputs)
        heldInputs.insert(i.id);
    for (const auto &o : held.outputs)
        heldOutputs.insert(o.id);
    std::vector<int> lackedInputs, lackedOutputs;
    for (std::size_t k = 0; k < state.inputs.size(); ++k)
        if (!heldInputs.count(state.inputs[k].id))
            lackedInputs.push_back(int(k));
    for (std::size_t k = 0; k < state.outputs.size(); ++k)
        if (!heldOutputs.count(state.outputs[k].id))
            lackedOutputs.push_back(int(k));
    if (heldInputs.empty() && !state.inputs.empty())
        EXPECT_TRUE(told.noInputPorts);
    else
        EXPECT_EQ(told.inputPorts, lackedInputs);
    if (heldOutputs.empty() && !state.outputs.empty())
        EXPECT_TRUE(told.noOutputPorts);
    else
        EXPECT_EQ(told.outputPorts, lackedOutputs);

    // Screens: under the processor's numbers, as it holds them; one lacking
    // is named (or its output is), one named is not shown.
    const auto numbers = ScreenNumbers(state);
    std::set<std::pair<int, int>> namedScreens(told.screens.begin(), told.screens.end());
    int shownScreens = 0;
    for (const auto &o : state.outputs) {
        if (!o.screen || !heldOutputs.count(o.id))
            continue;
        const _OUTPUT_INFO *out = model.outputs().FindOutputByPortId(o.id);
        ASSERT_NE(out, nullptr);
        const bool named = namedScreens.count({PortIndexOf(o.id), PortCardOf(o.id)}) != 0;
        if (named) {
            EXPECT_FALSE(out->screen) << "screen of output 0x" << std::hex << o.id << " named and shown";
            continue;
        }
        ASSERT_TRUE(out->screen) << "screen of output 0x" << std::hex << o.id << " neither shown nor named";
        EXPECT_EQ(out->screen->id, numbers.at(o.id)) << "output 0x" << std::hex << o.id;
        EXPECT_EQ(out->screen->name, DefaultScreenName(numbers.at(o.id)));
        EXPECT_EQ(out->screen->mosaicLeft, o.screen->mosaicLeft);
        EXPECT_EQ(out->screen->mosaicTop, o.screen->mosaicTop);
        EXPECT_EQ(out->screen->mosaicWidth, o.screen->mosaicWidth);
        EXPECT_EQ(out->screen->mosaicHeight, o.screen->mosaicHeight);
        ++shownScreens;
    }

    // Layers: a slot not named holds the processor's layer, its source
    // among them; a named one shows nothing.
    std::set<int> namedLayers(told.layers.begin(), told.layers.end());
    for (std::size_t id = 0; id < state.layers.size(); ++id) {
        if (namedLayers.count(int(id)))
            EXPECT_EQ(held.layers[id].on, 0) << "layer " << id << " named and shown";
        else
            EXPECT_EQ(held.layers[id], state.layers[id]) << "layer " << id;
    }

    // Groups: whole, or named and holding no member that was not read.
    std::set<int> namedGroups(told.groups.begin(), told.groups.end());
    for (std::size_t g = 0; g < state.groups.size(); ++g) {
        if (!namedGroups.count(int(g))) {
            EXPECT_EQ(held.groups[g], state.groups[g]) << "group " << g;
            continue;
        }
        for (std::size_t b = 0; b < state.groups[g].size(); ++b)
            EXPECT_EQ(held.groups[g][b] & ~state.groups[g][b], 0) << "group " << g << " byte " << b;
    }

    // The canvas shows what the model holds, nothing else.
    EXPECT_EQ(CanvasItems(true), shownScreens);
    std::set<int> canvasLayers, openLayers;
    for (std::size_t id = 0; id < held.layers.size(); ++id)
        if (held.layers[id].on)
            openLayers.insert(int(id));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        canvasLayers.clear();
        for (const auto &cell : canvas().items())
            if (cell->isLayer())
                canvasLayers.insert(cell->m_nLayerId);
        return canvasLayers == openLayers;
    }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LossyReadBack, ::testing::ValuesIn(Cases()), [](const auto &info) {
    return std::string(info.param.fault == Fault::Drop ? "Drop" : "Corrupt") + std::to_string(info.param.seed);
});

} // namespace
