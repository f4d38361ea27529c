#pragma once

// The real main window reading back a processor (tests/sim/procsim/state/
// rich.state) a share of whose answers the simulator loses or spoils by a
// seed, so every run loses the same ones. The rounds of the read end here
// once every answer that got through is in, as their quiet spell would
// end them; no real time-out ends one before.
#include "LinkedWindowFixture.h"

#include "device/protocol/ReplyIds.h"
#include "shell/StatusHandlers.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/StateReports.h"
#include "workarea/CCell.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

namespace slate::testing_support {

struct DamagedLinkFixture : LinkedWindowFixture {
    using Fault = sim::ProcessorSimulator::Fault;
    sim::ProcessorState state;
    // The link gives a frame up as the program does (after four sends);
    // otherwise a lost acknowledgement is sent again up to 20 times.
    bool programResends = false;

    // The window on the rich state, its read-back's rounds left to the test;
    // `adjust` changes the processor's state first.
    void StartOnRichState(const std::function<void(sim::ProcessorState &)> &adjust = {})
    {
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        if (adjust)
            adjust(state);
        StartLinkedWindow(state, [this](LinkSettings &s) {
            if (programResends)
                return;
            s.queueTiming.resendAfterMs = 1000;
            // An acknowledgement lost four times in a row is not what these tests are about.
            s.queueTiming.maxResends = 20;
        });
        ASSERT_FALSE(HasFatalFailure());
        ReadBackTiming timing;
        timing.deviceInfoWaitMs = kQuickProtocolWaitMs;
        timing.powerUpPollMs = kQuickProtocolWaitMs;
        timing.readTimeoutMs = 600000;
        timing.roundQuietMs = 600000;
        window->Sync().ReadBack().SetTiming(timing);
    }

    // The window on the rich state, shown whole, and the processor's state
    // read back to its end over a link that loses nothing.
    void ShowRichStateReadBack()
    {
        StartOnRichState();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(showWholeWindow());
        BringLinkUp();
        ReadToItsEnd();
    }

    // `percent` of the processor's answers spoiled as `fault` says, by `seed`;
    // the link then comes up and its first state report starts the read.
    void StartWithDamage(Fault fault, int percent, std::uint32_t seed)
    {
        StartOnRichState();
        ASSERT_FALSE(HasFatalFailure());
        processor.SetFaultRate(fault, percent, seed);
        BringLinkUp();
    }

    // The processor's answer to a request the link sent again, `reports` in
    // its packages, come after the read: true once the window took it all.
    bool AnswerAgain(const std::vector<CommandFrame> &reports)
    {
        for (const sim::Answer &package : sim::PackReplies(reports))
            processor.SendTo(package, processor.Datagrams().back().from);
        return AnswersTaken();
    }

    // Every request the program sent reached the processor and was
    // acknowledged (none is sent again, so no more answers are due), and
    // every answer was taken.
    bool AllAnswered()
    {
        // At the program's resend settings a frame may wait out four sends
        // of the one before it.
        const int ms = programResends ? 60000 : 20000;
        return SentFramesArrived(ms) && QTest::qWaitFor([&] { return services->link().PendingCommands() == 0; }, ms)
               && AnswersTaken();
    }

    // Each round of the read under way: once all was answered, a round still
    // going ends as its quiet spell, or with nothing come its time-out,
    // would; then what the link still sent again is answered too.
    // `answered` is told the round's number before such an end.
    void ReadToItsEnd(const std::function<void(int round)> &answered = {})
    {
        ReadBackSequence &read = window->Sync().ReadBack();
        // The link's first state report starts the read; with it lost, the next poll's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.Reading(); }, 30000));
        while (read.Reading()) {
            const int round = read.Round();
            ASSERT_LE(round, ReadBackSequence::kReadRounds);
            ASSERT_TRUE(AllAnswered());
            if (read.Reading() && read.Round() == round) {
                if (answered) {
                    answered(round);
                    ASSERT_FALSE(HasFatalFailure());
                }
                QtSyncTimers &timers = window->Sync().Timers();
                const bool ended = timers.fire(ReadBackSequence::kTimerRoundQuiet)
                                   || timers.fire(ReadBackSequence::kTimerReadBack);
                ASSERT_TRUE(ended);
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
        ASSERT_TRUE(AllAnswered());
    }

    CanvasModel &canvas() { return window->WorkArea()->PaintDlg()->canvas().model(); }
    int CanvasItems(bool screens)
    {
        int n = 0;
        for (const auto &cell : canvas().items())
            n += cell->isScreen() == screens ? 1 : 0;
        return n;
    }
    static int Screens(const sim::ProcessorState &s)
    {
        return int(std::count_if(s.outputs.begin(), s.outputs.end(), [](const auto &o) { return o.screen.has_value(); }));
    }
    static int OpenLayers(const sim::ProcessorState &s)
    {
        return int(std::count_if(s.layers.begin(), s.layers.end(), [](const auto &l) { return l.on != 0; }));
    }
};

} // namespace slate::testing_support
