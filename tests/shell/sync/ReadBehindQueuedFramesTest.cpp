// Upload Data chosen while a window's query still waits at the head of the
// send queue (the processor answers each of its sendings but acknowledges
// none): the read's request waits behind it, and the answers that keep
// coming meanwhile are no answer of the read's round. The round is timed
// from when its request leaves: however long it waits, the read goes on,
// and the state that comes once the request has left is read whole and
// shown.
#include "DamagedLinkFixture.h"

#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"

#include <atomic>
#include <memory>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct ReadBehindQueuedFrames : DamagedLinkFixture {
    QStringList asked;

    int OpenLayersShown() const
    {
        const auto records = services->layers().records();
        return int(std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); }));
    }
    int QueriesReceived(const CommandFrame &query) const
    {
        const auto frames = processor.Frames();
        return int(std::count(frames.begin(), frames.end(), query));
    }
};

TEST_F(ReadBehindQueuedFrames, UploadDataTakesTheStateThatComesOnceItsRequestHasLeft)
{
    ShowRichStateReadBack();
    ASSERT_FALSE(HasFatalFailure());
    // The processor holds fewer layers by now.
    sim::ProcessorState later = processorModel.State();
    for (int closed = 0, id = 0; closed < 5 && id < int(later.layers.size()); ++id)
        if (later.layers[std::size_t(id)].on) {
            later.layers[std::size_t(id)].on = 0;
            ++closed;
        }
    processorModel.SetState(later);
    ASSERT_NE(OpenLayersShown(), OpenLayers(later));
    SetMessageResponder([this](const MessageRequest &request) {
        asked << request.text;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    // The pause after 0x0250 ends where the test says.
    ReadBackSequence &read = window->Sync().ReadBack();
    ReadBackTiming timing;
    timing.deviceInfoWaitMs = 600000;
    timing.readTimeoutMs = 600000;
    timing.roundQuietMs = 600000;
    read.SetTiming(timing);
    QtSyncTimers &timers = window->Sync().Timers();

    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.isActive(ReadBackSequence::kTimerAfterDeviceInfo); }, 10000));
    // A window asks for an input's signal, not acknowledged until told.
    auto acknowledging = std::make_shared<std::atomic<bool>>(false);
    processor.LoseAcks([acknowledging](const CommandFrame &f) {
        return f.id() == CMD_GET_INPUT_SIGNAL && !acknowledging->load();
    });
    const auto input = std::find_if(state.inputs.begin(), state.inputs.end(), [](const sim::SimInput &i) {
        return i.signal.has_value();
    });
    ASSERT_NE(input, state.inputs.end());
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = std::uint8_t(input->id);
    params[1] = std::uint8_t(input->id >> 8);
    const CommandFrame query = CommandFrame::build(CMD_GET_INPUT_SIGNAL, params);
    services->link().SendCommand(query.id(), params);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QueriesReceived(query) > 0; }, 10000));
    // The read begins, its request behind the query.
    ASSERT_TRUE(timers.fire(ReadBackSequence::kTimerAfterDeviceInfo));
    ASSERT_TRUE(read.Reading());
    const int reads = processorModel.ReadAllRequests();

    // The query is sent again and answered, time after time: every wait of
    // the read that runs meanwhile runs out.
    for (int round = 0; round < ReadBackSequence::kReadRounds; ++round) {
        const int sendings = QueriesReceived(query);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QueriesReceived(query) > sendings; }, 10000));
        ASSERT_TRUE(AnswersTaken());
        for (int id : {ReadBackSequence::kTimerRoundQuiet, ReadBackSequence::kTimerFirstReport,
                       ReadBackSequence::kTimerReadBack})
            timers.fire(id);
    }
    EXPECT_EQ(processorModel.ReadAllRequests(), reads);
    EXPECT_TRUE(read.Reading());
    EXPECT_EQ(read.Round(), 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Get Data From Desitination ?")});

    // The processor acknowledges: the request leaves, and the state it
    // brings is read and shown.
    acknowledging->store(true);
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(processorModel.ReadAllRequests(), reads + 1);
    EXPECT_EQ(OpenLayersShown(), OpenLayers(later));
    EXPECT_EQ(window->Sync().Layout().source(), ShownLayout::Source::ReadWhole);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Get Data From Desitination ?")});
}

} // namespace
