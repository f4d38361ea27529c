// A read-back over a link that loses a fifth of the processor's answers, and
// a processor whose answer lacks some of its reports (ports, screens and the
// settings that come in reports of their own), run over many seeds of the
// simulator's faults at the program's own resend settings: whichever answers
// are lost, the program ends either holding exactly the processor's state or
// having told the operator what it lacks, naming exactly that and showing
// none of it; a setting it lacks is marked so that no download sends the
// default held in its place. Then the read's request, sent again by the link,
// is answered once more after the read (what changed in between varies with
// the seed: nothing, a layer the operator moved, the processor's own layout;
// the repeat itself loses reports): the wall stays what the read took.
//
// CI runs the seeds below; SLATE_LOSSY_READBACK_SEEDS=FIRST-LAST (or a list,
// "3,17,40") runs others, e.g. the whole property over 0-99 (docs/TESTING.md).
#include "DamagedLinkFixture.h"

#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "shell/sync/StateSyncHarness.h"
#include "shell/sync/UnreportedSettings.h"
#include "sim/procsim/StateReports.h"
#include "support/OperatorClicks.h"
#include "support/SeedList.h"

#include <array>
#include <optional>
#include <span>
#include <set>

using namespace slate;
using namespace slate::testing_support;

namespace {

using Fault = sim::ProcessorSimulator::Fault;

// What changed between the read and the repeat of its answer.
enum class Between { Nothing, OperatorMovedALayer, ProcessorMovedItsLayers };

struct LossCase {
    Fault fault;
    std::uint32_t seed;
    Between between() const { return Between(seed % 3); }
};

std::vector<std::uint32_t> SeedsToRun()
{
    // Seeds whose losses each part of the read-back's rules is needed for:
    // a repeat after the read must be kept out of the layers (2, 20, 36, 46),
    // the screens numbered again after one reported late (9, 36, 46), a layer
    // on an input not yet reported asked for again (20, 36, 85); between
    // the read and the repeat nothing changes (9, 36), the operator moves a
    // layer (46, 85), or the processor moves its own (2, 20).
    return test::SeedsFrom("SLATE_LOSSY_READBACK_SEEDS", {2, 9, 20, 36, 46, 85});
}

std::vector<LossCase> Cases()
{
    std::vector<LossCase> cases;
    for (Fault fault : {Fault::Drop, Fault::Corrupt})
        for (std::uint32_t seed : SeedsToRun())
            cases.push_back({fault, seed});
    return cases;
}

// Whether something goes, by the seed, the read it answers (0 for the
// repeat) and its bytes: the same in every run.
bool Chosen(std::span<const std::uint8_t> bytes, int read, std::uint32_t seed, int percent)
{
    std::uint32_t hash = 2166136261u ^ (seed * 0x9E3779B9u) ^ (std::uint32_t(read) * 0x85EBCA6Bu);
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 16777619u;
    }
    hash ^= hash >> 15;
    return hash % 100 < std::uint32_t(percent);
}

// The output whose screen a screen, blending or gamma report is about.
std::optional<std::array<std::uint8_t, 2>> ScreenOutputOf(const CommandFrame &report)
{
    const auto &p = report.params();
    switch (report.id()) {
    case RPL_SCREEN: return std::array{std::uint8_t(p[0] & 0x7F), std::uint8_t((p[0] >> 7 | p[1] << 1) & 0x0F)};
    case RPL_EDGE_BLENDING: return std::array{p[0], p[1]};
    case RPL_GAMMA_CURVE: return std::array{p[20], p[21]};
    default: return std::nullopt;
    }
}

// The reports the processor's answer lacks, beside the link's lost packages
// (which take them together with the ports): a fifth of the input port,
// screen and settings reports one by one, and in the first answer some
// screens whole, blending and gamma with them, which the later answers bring.
// Nothing names a screen lost whole (the processor reports screens only on
// outputs that show one), so with one the first answer lacks its last layer
// record too, and the read asks again.
class AnswerLosses {
public:
    using Output = std::array<std::uint8_t, 2>;

    AnswerLosses(const sim::ProcessorState &state, std::uint32_t seed) : seed_(seed)
    {
        for (const sim::SimOutput &o : state.outputs) {
            const Output output{std::uint8_t(PortIndexOf(o.id)), std::uint8_t(PortCardOf(o.id))};
            if (o.screen && Chosen(output, 1, seed, kWholeScreenPercent))
                wholeInFirst_.insert(output);
        }
        lastLayer_ = int(std::min<std::size_t>(state.layers.size(), kLayerCount)) - 1;
    }

    bool operator()(const CommandFrame &report, int read) const
    {
        if (const auto output = ScreenOutputOf(report); output && wholeInFirst_.count(*output))
            return read == 1;
        if (report.id() == RPL_LAYER)
            return read == 1 && !wholeInFirst_.empty() && (report.params()[28] << 8 | report.params()[30]) == lastLayer_;
        switch (report.id()) {
        case RPL_INPUT_PORT_INFO:
        case RPL_SCREEN:
        case RPL_INPUT_SIGNAL:
        case RPL_INPUT_TIMING:
        case RPL_OUTPUT_ADJUST:
        case RPL_EDGE_BLENDING:
        case RPL_GAMMA_CURVE:
        case RPL_MPIP_INFO:
        case RPL_MPIP_WINDOW: return Chosen(report.bytes(), read, seed_ ^ 0x5A5A5A5Au, kOneByOnePercent);
        default: return false;
        }
    }

private:
    static constexpr int kOneByOnePercent = 20;
    static constexpr int kWholeScreenPercent = 25;
    std::uint32_t seed_;
    std::set<Output> wholeInFirst_;
    int lastLayer_ = 0;
};

struct LossyReadBack : DamagedLinkFixture, ::testing::WithParamInterface<LossCase> {
    static constexpr int kLossPercent = 20;

    DeviceModel &model() { return window->Sync().Model(); }

    // The read's request sent again by the link, answered after the read
    // ended: `reported` as the processor holds it then, some of its reports
    // lost on the way.
    void RepeatTheAnswer(const sim::ProcessorState &reported)
    {
        std::vector<CommandFrame> repeat = sim::ReadAllReports(reported);
        std::erase_if(repeat, [seed = GetParam().seed](const CommandFrame &f) { return Chosen(f.bytes(), 0, seed, kLossPercent); });
        ASSERT_TRUE(AnswerAgain(repeat));
    }

    // The operator moves an open layer the read showed ten pixels to the
    // right in the output view; -1 when the read showed none.
    int OperatorMovesALayer()
    {
        const auto records = services->layers().records();
        const auto open = std::find_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); });
        if (open == records.end())
            return -1;
        const int id = open->id;
        CPaintDlg *canvasDlg = window->WorkArea()->PaintDlg();
        EXPECT_TRUE(showWholeWindow());
        EXPECT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabOutput)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return canvasDlg->ViewMode() == CPaintDlg::kViewOutputs; }));
        LayerListOf(window->WorkArea())->ChooseRow(id);
        // Held down: one frame goes when the key is let go.
        for (int i = 0; i < 10; ++i)
            QTest::keyPress(canvasDlg, Qt::Key_Right);
        QTest::keyRelease(canvasDlg, Qt::Key_Right);
        EXPECT_TRUE(SentFramesArrived(40000));
        return id;
    }

    // What of the wall the model holds and the canvas shows.
    struct Shown {
        sim::ProcessorState held;
        std::map<PortId, int> screenNumbers;
        std::set<int> canvasLayers;
        int canvasScreens = 0;
        int view = 0;
    };
    Shown WhatIsShown()
    {
        Shown shown;
        shown.held = test::StateFromModel(model(), state.layers.size());
        for (const _OUTPUT_INFO &o : model().outputs().entries())
            if (o.port && o.screen)
                shown.screenNumbers[o.port->id] = o.screen->id;
        for (const auto &cell : canvas().items())
            if (cell->isLayer())
                shown.canvasLayers.insert(cell->m_nLayerId);
        shown.canvasScreens = CanvasItems(true);
        shown.view = window->WorkArea()->PaintDlg()->ViewMode();
        return shown;
    }

    // Each setting the model holds is the processor's, or is named and marked
    // as not reported, so that no download sends what is held in its place.
    void ExpectSettingsReadOrMarked(const ReadBackTally::Missing &named)
    {
        const ReadBackTally::Missing marked = FindUnreportedSettings(model().inputs(), model().outputs());
        const sim::ProcessorState held = test::StateFromModel(model(), state.layers.size());
        const std::set<int> unreadSignals(marked.inputSignals.begin(), marked.inputSignals.end());
        const std::set<int> unreadTiming(marked.inputTiming.begin(), marked.inputTiming.end());
        for (std::size_t k = 0; k < state.inputs.size(); ++k) {
            const auto input = std::find_if(held.inputs.begin(), held.inputs.end(),
                                            [&](const sim::SimInput &i) { return i.id == state.inputs[k].id; });
            if (input == held.inputs.end())
                continue;
            if (!unreadSignals.count(int(k))) {
                EXPECT_EQ(input->signal, state.inputs[k].signal) << "signal of input " << k;
            }
            const sim::SimInput &in = state.inputs[k];
            if (in.isFourK() && !unreadTiming.count(int(k))) {
                EXPECT_TRUE(input->areas == in.areas && input->standWidth == in.standWidth
                            && input->standHeight == in.standHeight && input->sourceKind == in.sourceKind)
                    << "timing of input " << k;
            }
        }
        const auto port = [](PortId id) { return ReadBackTally::Port{PortIndexOf(id), PortCardOf(id)}; };
        const auto in = [](const std::vector<ReadBackTally::Port> &ports, ReadBackTally::Port p) {
            return std::find(ports.begin(), ports.end(), p) != ports.end();
        };
        const std::set<int> levels(marked.levels.begin(), marked.levels.end());
        for (const sim::SimOutput &o : state.outputs) {
            const int index = model().outputs().FindOutputIndex(o.id);
            const auto out = std::find_if(held.outputs.begin(), held.outputs.end(),
                                          [&](const sim::SimOutput &h) { return h.id == o.id; });
            if (out == held.outputs.end())
                continue;
            if (out->screen && o.screen) {
                if (!in(marked.blending, port(o.id))) {
                    EXPECT_EQ(out->screen->blend, o.screen->blend) << "blending of output 0x" << std::hex << o.id;
                }
                if (!in(marked.gamma, port(o.id))) {
                    EXPECT_EQ(out->screen->gamma, o.screen->gamma) << "gamma of output 0x" << std::hex << o.id;
                }
                if (!levels.count(index)) {
                    EXPECT_EQ(out->screen->brightness, o.screen->brightness) << "output 0x" << std::hex << o.id;
                    EXPECT_EQ(out->screen->contrast, o.screen->contrast) << "output 0x" << std::hex << o.id;
                }
            }
            if (out->preview && !in(marked.multiPreview, port(o.id))) {
                EXPECT_EQ(out->preview, o.preview) << "multi-preview layout of output 0x" << std::hex << o.id;
            }
        }
        // What is marked is what the read named.
        EXPECT_EQ(marked.inputSignals, named.inputSignals);
        EXPECT_EQ(marked.inputTiming, named.inputTiming);
        EXPECT_EQ(marked.blending, named.blending);
        EXPECT_EQ(marked.gamma, named.gamma);
        EXPECT_EQ(marked.multiPreview, named.multiPreview);
        for (int index : marked.levels)
            EXPECT_TRUE(std::count(named.levels.begin(), named.levels.end(), index)) << "levels of output " << index;
    }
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
    const LossCase &c = GetParam();
    programResends = true;
    StartOnRichState();
    ASSERT_FALSE(HasFatalFailure());
    processor.SetFaultRate(c.fault, kLossPercent, c.seed);
    processorModel.LoseReports(AnswerLosses(state, c.seed));
    // What the read lacked when it told so: answers to a request the link
    // sent again may still bring settings after it.
    std::optional<ReadBackTally::Missing> toldThen;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (!toldThen)
            toldThen = model().readBackTally.Missed();
        return QMessageBox::Ok;
    });
    BringLinkUp();
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());

    DeviceModel &model = this->model();
    const ReadBackTally::Missing told = model.readBackTally.Missed();
    const sim::ProcessorState held = test::StateFromModel(model, state.layers.size());

    // A read whose every request was given up unanswered gets nothing: it
    // says so, and shows nothing of the processor's.
    if (!model.readBackTally.AnythingCame()) {
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(held.outputs.empty());
        return;
    }

    // Told only when something was lacking, and then once, naming what the
    // tally lacked; what came since is settings alone.
    if (!toldThen) {
        EXPECT_TRUE(told.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        // Without a port list nothing of it is shown.
        const bool shown = !held.inputs.empty() || !held.outputs.empty();
        EXPECT_EQ(messages[0].text, shown ? ReadBackSequence::IncompleteText(*toldThen, model.outputs(), model.layers())
                                          : ReadBackSequence::NothingShownText(*toldThen, model.outputs(), model.layers()));
        ReadBackTally::Missing layoutThen = *toldThen, layoutNow = told;
        for (ReadBackTally::Missing *m : {&layoutThen, &layoutNow}) {
            m->inputSignals.clear();
            m->inputTiming.clear();
            m->levels.clear();
            m->blending.clear();
            m->gamma.clear();
            m->multiPreview.clear();
        }
        EXPECT_TRUE(layoutNow.empty() == layoutThen.empty() && layoutNow.layers == layoutThen.layers
                    && layoutNow.screens == layoutThen.screens && layoutNow.groups == layoutThen.groups
                    && layoutNow.inputPorts == layoutThen.inputPorts && layoutNow.outputPorts == layoutThen.outputPorts);
        const auto within = [](const auto &now, const auto &then) {
            return std::all_of(now.begin(), now.end(),
                               [&](const auto &x) { return std::find(then.begin(), then.end(), x) != then.end(); });
        };
        EXPECT_TRUE(within(told.inputSignals, toldThen->inputSignals) && within(told.inputTiming, toldThen->inputTiming)
                    && within(told.levels, toldThen->levels)
                    && within(told.blending, toldThen->blending) && within(told.gamma, toldThen->gamma)
                    && within(told.multiPreview, toldThen->multiPreview));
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
        if (namedLayers.count(int(id))) {
            EXPECT_EQ(held.layers[id].on, 0) << "layer " << id << " named and shown";
        } else {
            EXPECT_EQ(held.layers[id], state.layers[id]) << "layer " << id;
        }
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

    ExpectSettingsReadOrMarked(told);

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

    // The answer again, after the read.
    sim::ProcessorState reported = state;
    switch (c.between()) {
    case Between::Nothing: break;
    case Between::OperatorMovedALayer: OperatorMovesALayer(); break;
    case Between::ProcessorMovedItsLayers:
        for (sim::SimLayer &layer : reported.layers)
            layer.left += 100;
        processorModel.SetState(reported);
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    const Shown before = WhatIsShown();
    RepeatTheAnswer(reported);
    ASSERT_FALSE(HasFatalFailure());
    const Shown after = WhatIsShown();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_EQ(after.view, before.view);
    EXPECT_EQ(after.canvasLayers, before.canvasLayers);
    EXPECT_EQ(after.canvasScreens, before.canvasScreens);
    EXPECT_EQ(after.screenNumbers, before.screenNumbers);
    EXPECT_EQ(after.held.layers, before.held.layers);
    EXPECT_EQ(after.held.groups, before.held.groups);
    ASSERT_EQ(after.held.inputs.size(), before.held.inputs.size());
    ASSERT_EQ(after.held.outputs.size(), before.held.outputs.size());
    for (std::size_t k = 0; k < after.held.outputs.size(); ++k) {
        const auto &screen = after.held.outputs[k].screen;
        const auto &was = before.held.outputs[k].screen;
        ASSERT_EQ(screen.has_value(), was.has_value()) << "output " << k;
        if (screen) {
            EXPECT_EQ(screen->mosaicLeft, was->mosaicLeft) << "output " << k;
        }
    }
    // A setting the repeat brings is the processor's; one it lacks stays marked.
    ExpectSettingsReadOrMarked(FindUnreportedSettings(model.inputs(), model.outputs()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LossyReadBack, ::testing::ValuesIn(Cases()), [](const auto &info) {
    return std::string(info.param.fault == Fault::Drop ? "Drop" : "Corrupt") + std::to_string(info.param.seed);
});

} // namespace
