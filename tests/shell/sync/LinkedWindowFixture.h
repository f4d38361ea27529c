#pragma once

// The real main window linked over loopback UDP to a simulated processor that
// is powered up, says so when polled, and holds the state a test gives it.
#include "shell/ShellFixture.h"

#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "shell/StatusHandlers.h"
#include "shell/BusyDisplay.h"
#include "shell/MainTimerIds.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "shell/sync/WriteBackSequence.h"
#include "sim/procsim/FullWallState.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorState.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace slate::testing_support {

// A small wall with `layers` open layers: four outputs of the full wall.
inline sim::ProcessorState LayersOnASmallWall(int layers)
{
    sim::ProcessorState state = sim::FullWallState();
    state.outputs.resize(4);
    for (std::size_t id = std::size_t(layers); id < state.layers.size(); ++id)
        state.layers[id] = sim::SimLayer();
    return state;
}

// The processor's answer to a command (a read, 0x0185, unless told),
// held when the test asks, until it lets it go: a read runs meanwhile, its
// display on; a window's query stays open.
class HeldAnswer {
public:
    // Installed once on the processor, which answers as before until HoldNext.
    explicit HeldAnswer(sim::ProcessorSimulator &processor, std::uint16_t id = CMD_READ_DATA)
    {
        const sim::ProcessorSimulator::Responder answer = processor.ResponderFor(id);
        processor.SetResponder(id, [answer, held = held_](const CommandFrame &f, const sim::SimState &s) {
            std::vector<sim::Answer> answers = answer ? answer(f, s) : std::vector<sim::Answer>{};
            std::lock_guard lock(held->lock);
            if (!std::exchange(held->holding, false))
                return answers;
            held->answers = std::move(answers);
            return std::vector<sim::Answer>{};
        });
    }
    // The next read's answer is held.
    void HoldNext()
    {
        std::lock_guard lock(held_->lock);
        held_->holding = true;
        held_->answers.clear();
    }
    // True once the answer is held.
    bool Caught(int ms = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                std::lock_guard lock(held_->lock);
                return !held_->answers.empty();
            },
            ms);
    }
    // The first `count` of what is held (all of it by default), no longer held.
    std::vector<sim::Answer> Take(std::size_t count = SIZE_MAX)
    {
        std::lock_guard lock(held_->lock);
        const auto end = held_->answers.begin() + std::ptrdiff_t(std::min(count, held_->answers.size()));
        std::vector<sim::Answer> taken(held_->answers.begin(), end);
        held_->answers.erase(held_->answers.begin(), end);
        return taken;
    }

private:
    struct Held {
        std::mutex lock;
        bool holding = false;
        std::vector<sim::Answer> answers;
    };
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
};

// The operator's arrow moves of the layer the canvas has chosen, `moves` of
// them, the device-state poll's 2 s passing five times (and no other time)
// while they wait on the link, and one move more; what reached the processor after `from` of
// `frames`: the moves, and the device-state asks among them. `pollsMade`
// runs once the polls are made, before the last move.
struct MovesAndAsks {
    long moves = 0;
    long asks = 0;
};
inline MovesAndAsks MovesWithPollsAmongThem(COrrin_SlateDlg &window, const CFXSocket &link, int moves,
                                            const std::function<std::vector<CommandFrame>()> &frames,
                                            const std::function<void()> &pollsMade = {})
{
    // The polls are the five made here: the window's own timer would add
    // one whenever the moves took long enough on a loaded machine.
    window.KillTimer(MainTimerIds::kTimerDevicePoll);
    const std::size_t from = frames().size();
    for (int move = 0; move < moves; ++move)
        QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    if (link.PacedSends() == 0)
        ADD_FAILURE() << "the moves did not wait on the link";
    for (int poll = 0; poll < 5; ++poll)
        window.OnTimer(MainTimerIds::kTimerDevicePoll);
    if (pollsMade)
        pollsMade();
    QTest::keyClick(window.windowHandle(), Qt::Key_Right);
    std::vector<std::uint16_t> ids;
    (void)QTest::qWaitFor(
        [&] {
            const std::vector<CommandFrame> all = frames();
            ids.clear();
            for (std::size_t i = from; i < all.size(); ++i)
                ids.push_back(all[i].id());
            return std::count(ids.begin(), ids.end(), CMD_SET_LAYER_WINDOW) == moves + 1;
        },
        30000);
    window.SetTimer(MainTimerIds::kTimerDevicePoll);
    const auto first = std::find(ids.begin(), ids.end(), CMD_SET_LAYER_WINDOW);
    const auto last = std::find(ids.rbegin(), ids.rend(), CMD_SET_LAYER_WINDOW).base();
    if (first >= last)
        return {};
    return {std::count(first, last, CMD_SET_LAYER_WINDOW), std::count(first, last, CMD_GET_DEVICE_STATE)};
}

// The simulated processor started holding `state`, powered up and saying so
// when polled.
inline bool StartPoweredProcessor(sim::ProcessorSimulator &processor, sim::ProcessorModel &model,
                                  const sim::ProcessorState &state)
{
    model.SetState(state);
    model.Install(processor);
    sim::SimState powered = processor.State();
    powered.deviceState[2] = 1;
    processor.SetState(powered);
    processor.AnswerDeviceStatePolls();
    return processor.Start();
}

struct LinkedWindowFixture : ShellFixture {
    // Long enough for a loaded machine's loopback reply.
    static constexpr int kQuickProtocolWaitMs = 500;
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    int markersSent = 0;
    int answerMarkers = 0;

    // `adjust` changes the link's settings before the window starts.
    void StartLinkedWindow(const sim::ProcessorState &state, const std::function<void(LinkSettings &)> &adjust = {})
    {
        ASSERT_TRUE(StartPoweredProcessor(processor, processorModel, state));
        StartLinkedProgram(adjust);
    }

    // The program started on the running processor, as at the first start.
    void StartLinkedProgram(const std::function<void(LinkSettings &)> &adjust = {})
    {
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.queueSpacingMs = 1;
        if (adjust)
            adjust(s);
        prepare();
        startWindow(s);
        // The processor answers over loopback at once: its 3 s waits would
        // only idle the suite.
        ReadBackTiming quick;
        quick.deviceInfoWaitMs = kQuickProtocolWaitMs;
        quick.powerUpPollMs = kQuickProtocolWaitMs;
        window->Sync().ReadBack().SetTiming(quick);
        CFXSocket *link = &services->link();
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    // The window on the rich wall (tests/sim/procsim/state/rich.state), its
    // frames resent quickly but as often as the program's own link resends
    // them, and the read-back's waits short: loss at the program's resends.
    void StartOnRichStateResendingQuickly(int queueSpacingMs, int roundQuietMs)
    {
        std::string error;
        auto rich = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(rich) << error;
        StartLinkedWindow(*rich, [queueSpacingMs](LinkSettings &s) {
            s.queueSpacingMs = queueSpacingMs;
            s.queueTiming.resendAfterMs = 300;
        });
        ASSERT_FALSE(HasFatalFailure());
        ReadBackTiming timing;
        timing.deviceInfoWaitMs = kQuickProtocolWaitMs;
        timing.powerUpPollMs = kQuickProtocolWaitMs;
        timing.roundQuietMs = roundQuietMs;
        window->Sync().ReadBack().SetTiming(timing);
    }

    // The processor's first state report brings the link up; being powered
    // up, it is read back.
    void BringLinkUp() { services->link().SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams()); }
    // True once the processor was asked for its state `reads` times and the
    // last read-back has ended.
    bool ReadBackDone(int reads)
    {
        return QTest::qWaitFor(
            [&] { return processorModel.ReadAllRequests() == reads && !window->Sync().ReadBack().Reading(); }, 30000);
    }

    // The link's first report starts a read-back whose busy display, modal,
    // comes a moment later and holds the window: an operator starts once it
    // has ended. `reads`: the processor asked that often (a read that lacks
    // reports asks again).
    bool FirstReadBackEnded(int reads = 1)
    {
        return QTest::qWaitFor([&] { return window->IsConnected(); }, 5000) && ReadBackDone(reads)
               && QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000);
    }

    // A read of the processor under way: its pause after 0x0250, a wait for
    // the power-up, or the read itself.
    bool ReadUnderWay()
    {
        const ReadBackSequence &read = window->Sync().ReadBack();
        return read.WaitingForDeviceInfo() || read.Reading()
               || window->Sync().Timers().isActive(ReadBackSequence::kTimerPowerUp);
    }

    // "Upload Data", its read and its busy display over. The read starts
    // with a pause in which nothing shows and the model keeps what an
    // earlier read brought (it is emptied at the first report): only the
    // read's own end says the new state is in. A read the link's opening
    // started is taken over by this one, or ends before it.
    bool UploadDataToItsEnd()
    {
        window->OnUploadData();
        if (!ReadUnderWay()) {
            ADD_FAILURE() << "Upload Data started no read";
            return false;
        }
        return QTest::qWaitFor([&] { return !ReadUnderWay(); }, 60000)
               && QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 20000);
    }

    // True once a download begun after `repliesBefore` exchange replies has
    // ended (4, 0) and the window has closed its exchange.
    bool DownloadDone(std::size_t repliesBefore)
    {
        return QTest::qWaitFor(
            [&] {
                const auto replies = processorModel.ExchangeReplies();
                return replies.size() > repliesBefore && replies.back() == std::pair<int, int>{4, 0}
                       && window->Sync().WriteBack().OpenExchange() == WriteBackSequence::kNone;
            },
            30000);
    }

    // Everything the program sent so far has reached the processor, or was
    // given up by the link. The link keeps its sends in order, so a marker
    // frame sent now arrives after all of them; an empty send queue alone
    // proves nothing, as a frame may still be waiting out the link's spacing
    // before it is queued. A give-up empties the queue, the marker with it:
    // another follows. `ms`: how long the frames before the marker may take
    // (each lost acknowledgement costs the link's resend time).
    bool SentFramesArrived(int ms = 10000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            const std::uint64_t giveUps = services->link().QueueCounters().giveUps;
            CommandFrame::Params marker = CommandFrame::blankParams();
            marker[0] = 0x4D; // a device-info request the program itself never sends
            marker[1] = std::uint8_t(++markersSent);
            marker[2] = std::uint8_t(markersSent >> 8);
            services->link().SendCommand(CMD_GET_DEVICE_INFO, marker);
            bool arrived = false;
            (void)QTest::qWaitFor(
                [&] {
                    for (const CommandFrame &f : processor.Frames())
                        if (f.id() == CMD_GET_DEVICE_INFO
                            && std::equal(marker.begin(), marker.end(), f.params().begin()))
                            return arrived = true;
                    return services->link().QueueCounters().giveUps != giveUps;
                },
                int(std::max<qint64>(deadline.remainingTime(), 0)));
            if (arrived)
                return true;
            if (services->link().QueueCounters().giveUps == giveUps)
                return false;
        }
        return false;
    }

    // Every answer the processor sent so far has been taken by the window:
    // a marker sent after them, unspoiled, has reached its handler. The
    // marker is a device-information report, of which the window takes only
    // the latest: the answer to a request for it that reached the processor
    // after the marker went (a read's first step, or the link's resend of
    // one) takes its place, so another marker follows that answer.
    bool AnswersTaken()
    {
        QDeadlineTimer deadline(20000);
        for (;;) {
            const std::size_t framesBefore = processor.Frames().size();
            CommandFrame::Params marker{};
            marker[0] = 0xA5;
            marker[1] = std::uint8_t(++answerMarkers);
            const auto frame = CommandFrame::build(RPL_DEVICE_INFO, marker);
            processor.SendTo({frame.bytes().begin(), frame.bytes().end()}, processor.Datagrams().back().from);
            bool overtaken = false;
            const bool told = QTest::qWaitFor(
                [&] {
                    const auto &info = window->StatusReplies().DeviceInfo();
                    if (info[0] == 0xA5 && info[1] == std::uint8_t(answerMarkers))
                        return true;
                    overtaken = DeviceInfoAskedSince(framesBefore);
                    return overtaken;
                },
                int(std::max<qint64>(deadline.remainingTime(), 0)));
            if (!told || !overtaken)
                return told;
        }
    }

    // The processor was asked for its device information after its first
    // `frames` frames.
    bool DeviceInfoAskedSince(std::size_t frames) const
    {
        const auto all = processor.Frames();
        return std::any_of(all.begin() + std::ptrdiff_t(std::min(frames, all.size())), all.end(),
                           [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_INFO; });
    }

    // The processor takes the command `id` but keeps its answer where
    // `unanswered` holds.
    void Withhold(std::uint16_t id, std::function<bool(const CommandFrame &)> unanswered)
    {
        sim::ProcessorSimulator::Responder answer = processor.ResponderFor(id);
        processor.SetResponder(id, [answer, unanswered](const CommandFrame &f, const sim::SimState &s) {
            std::vector<sim::Answer> answers = answer ? answer(f, s) : std::vector<sim::Answer>{};
            if (unanswered(f))
                answers.clear();
            return answers;
        });
    }

    // The processor falls silent; the watchdog's 35 s are over.
    void ProcessorFallsSilent()
    {
        processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
        ASSERT_TRUE(window->IsTimerActive(MainTimerIds::kTimerWatchdog));
        window->OnTimer(MainTimerIds::kTimerWatchdog);
        EXPECT_FALSE(window->IsConnected());
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        processor.Stop();
    }
};

} // namespace slate::testing_support
