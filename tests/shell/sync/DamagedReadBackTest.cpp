// A read-back from a processor a share of whose answers arrive damaged (the
// simulator spoils them by a seed, so every run loses the same ones; the link
// drops them by their sums): what a read lacks is asked for again, and what
// is still missing after that is told, never shown as read.
#include "LinkedWindowFixture.h"

#include "device/files/LanguageFile.h"
#include "device/protocol/ReplyIds.h"
#include "shell/StatusHandlers.h"
#include "shell/sync/StateSync.h"
#include "workarea/CCell.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

using namespace slate;
using namespace slate::testing_support;

namespace {

// Seeds whose damage at 20 % takes records from the first read (the later
// reads bring them), and the same package of layer records from all three.
constexpr std::uint32_t kFilledSeed = 2;
constexpr std::uint32_t kLostSeed = 1;

struct DamagedReadBack : LinkedWindowFixture {
    sim::ProcessorState state;
    int markers = 0;

    void StartWithDamage(int percent, std::uint32_t seed)
    {
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        StartLinkedWindow(state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        // The test ends a round itself once every answer that got through is
        // in; no real time-out may end one before.
        ReadBackTiming timing;
        timing.deviceInfoWaitMs = kQuickProtocolWaitMs;
        timing.powerUpPollMs = kQuickProtocolWaitMs;
        timing.readTimeoutMs = 600000;
        timing.roundQuietMs = 600000;
        window->Sync().ReadBack().SetTiming(timing);
        processor.SetFaultRate(sim::ProcessorSimulator::Fault::Corrupt, percent, seed);
        BringLinkUp();
    }

    // Every answer the processor sent so far has been taken by the window: a
    // marker sent after them (unspoiled) has reached its handler.
    bool AnswersTaken()
    {
        CommandFrame::Params marker{};
        marker[0] = 0xA5;
        marker[1] = std::uint8_t(++markers);
        const auto frame = CommandFrame::build(RPL_DEVICE_INFO, marker);
        processor.SendTo({frame.bytes().begin(), frame.bytes().end()}, processor.Datagrams().back().from);
        return QTest::qWaitFor(
            [&] {
                const auto &info = window->StatusReplies().DeviceInfo();
                return info[0] == 0xA5 && info[1] == std::uint8_t(markers);
            },
            20000);
    }

    // Each read round: once the processor answered it and the window took
    // what got through, a round whose last record was lost ends as its quiet
    // spell (or, when nothing came, its time-out) would end it.
    void ReadToItsEnd()
    {
        ReadBackSequence &read = window->Sync().ReadBack();
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.Reading(); }, 30000));
        while (read.Reading()) {
            const int round = read.Round();
            ASSERT_LE(round, ReadBackSequence::kReadRounds);
            ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() >= round; }, 20000));
            ASSERT_TRUE(AnswersTaken());
            if (read.Reading() && read.Round() == round) {
                QtSyncTimers &timers = window->Sync().Timers();
                const bool ended = timers.fire(ReadBackSequence::kTimerRoundQuiet)
                                   || timers.fire(ReadBackSequence::kTimerReadBack);
                ASSERT_TRUE(ended);
            }
        }
    }

    int CanvasItems(bool screens)
    {
        int n = 0;
        for (const auto &cell : window->WorkArea()->PaintDlg()->canvas().model().items())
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

// A fifth of the answers damaged: the first read lacks records, the reads
// after it fill them, and the canvas shows the whole wall without a word.
TEST_F(DamagedReadBack, WhatTheFirstReadLacksIsAskedForAgain)
{
    StartWithDamage(20, kFilledSeed);
    ASSERT_FALSE(HasFatalFailure());
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(window->Sync().ReadBack().Round(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_EQ(services->outputs().count(), state.outputs.size());
    EXPECT_EQ(CanvasItems(true), Screens(state));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CanvasItems(false) == OpenLayers(state); }, 10000));
}

// The same damage with another seed loses one package of layer records in
// all three reads: the operator is told which, and the read ends.
TEST_F(DamagedReadBack, WhatThreeReadsLackIsTold)
{
    StartWithDamage(20, kLostSeed);
    ASSERT_FALSE(HasFatalFailure());
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window->Sync().ReadBack().Round(), ReadBackSequence::kReadRounds);
    EXPECT_GE(processorModel.ReadAllRequests(), ReadBackSequence::kReadRounds);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(LoadLangString(u"IDS_READ_INCOMPLETE"))) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("\n- layers 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, ... (34 in all)")))
        << messages[0].text.toStdString();
}

} // namespace
