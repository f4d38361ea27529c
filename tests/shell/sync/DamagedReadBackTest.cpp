// A read-back from a processor a share of whose answers arrive damaged (the
// simulator spoils them by a seed, so every run loses the same ones; the link
// drops them by their sums): what a read lacks is asked for again, and what
// is still missing after that is told, never shown as read.
#include "DamagedLinkFixture.h"

#include "device/files/LanguageFile.h"
#include "device/link/SendQueue.h"

using namespace slate;
using namespace slate::testing_support;

namespace {

// Seeds whose damage at 20 % takes records from the first read (the later
// reads bring them), and the same package of layer records from all three.
constexpr std::uint32_t kFilledSeed = 2;
constexpr std::uint32_t kLostSeed = 8;

using DamagedReadBack = DamagedLinkFixture;

// A fifth of the answers damaged: the first read lacks records, the reads
// after it fill them, and the canvas shows the whole wall without a word.
TEST_F(DamagedReadBack, WhatTheFirstReadLacksIsAskedForAgain)
{
    StartWithDamage(Fault::Corrupt, 20, kFilledSeed);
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
// all three reads: the operator is told which places, where the canvas shows
// none of the layers, and the read ends.
TEST_F(DamagedReadBack, WhatThreeReadsLackIsTold)
{
    StartWithDamage(Fault::Corrupt, 20, kLostSeed);
    ASSERT_FALSE(HasFatalFailure());
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window->Sync().ReadBack().Round(), ReadBackSequence::kReadRounds);
    EXPECT_GE(processorModel.ReadAllRequests(), ReadBackSequence::kReadRounds);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(LoadLangString(u"IDS_READ_INCOMPLETE"))) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("\n- layer places 122-155 (34 in all): their reports were "
                                                         "lost. The canvas shows no layer in them, but what the "
                                                         "processor holds in them was not read: it may hold layers "
                                                         "there.")))
        << messages[0].text.toStdString();
}

} // namespace

namespace {

// The simulator losing two answers in five (seed 17) at the program's own
// resend count: the acknowledgements of the read's first step, 0x0250, are
// all lost, so the link gives it up and empties its queue, the read-all
// behind it with it. While the processor answers its polls, the read asks
// again after a quiet spell rather than waiting out its minute; each round
// that lacks something then ends a quiet spell after its last report (the
// answers to the link's resends of its request come in it), and the
// layout is replaced only by what came.
using LossyFirstSteps = LinkedWindowFixture;

TEST_F(LossyFirstSteps, AReadWhoseFirstStepsAreGivenUpEndsEachRoundAQuietSpellAfterItsLastReport)
{
    StartOnRichStateResendingQuickly(200, kQuickProtocolWaitMs);
    ASSERT_FALSE(HasFatalFailure());
    processor.SetFaultRate(sim::ProcessorSimulator::Fault::Drop, 40, 17);
    BringLinkUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Sync().ReadBack().Reading(); }, 30000));
    const auto frames = processor.Frames();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_INFO; }),
              SendQueue::Timing().maxResends + 1);
    EXPECT_GE(processorModel.ReadAllRequests(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
    EXPECT_TRUE(messages[0].text.startsWith(LoadLangString(u"IDS_READ_INCOMPLETE"))) << messages[0].text.toStdString();
    // What came replaced the layout; the rest is named.
    EXPECT_EQ(window->Sync().Layout().source(), ShownLayout::Source::ReadInPart);
}

} // namespace
