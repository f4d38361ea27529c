// The main window's reply handler groups and their routing table, driven
// through a fake window.
#include "FakeHandlerHost.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/RawReplies.h"
#include "device/protocol/ReplyIds.h"
#include "device/protocol/ReplyKeys.h"
#include "shell/LinkHandlers.h"
#include "shell/ReplyRoutes.h"
#include "shell/StatusHandlers.h"
#include "support/OperatorClicks.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <optional>
#include <set>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct Groups : ::testing::Test {
    FakeHandlerHost host;
    StatusHandlers status{host};
    LinkHandlers link{host, status};

    void route(std::int16_t key, const ReplyRecord &record)
    {
        for (const ReplyRoute &r : MainWindowReplyRoutes({link, status}))
            if (r.key == key)
                r.handler(record);
    }
};

DeviceStateReply State(int deviceState, int backgroundLoading = 0)
{
    DeviceStateReply reply;
    reply.poweredUp = 1;
    reply.deviceState = deviceState;
    reply.backgroundLoading = backgroundLoading;
    return reply;
}

TEST_F(Groups, EveryKeyIsRoutedOnce)
{
    std::set<std::int16_t> keys;
    for (const ReplyRoute &r : MainWindowReplyRoutes({link, status})) {
        EXPECT_TRUE(keys.insert(r.key).second) << "key " << r.key << " twice";
        EXPECT_TRUE(r.handler);
    }
}

TEST_F(Groups, ARecordOfAnotherTypeIsNotForTheHandler)
{
    route(RPL_TEMPERATURE, State(0));
    route(RPL_DEVICE_STATE, TemperatureReply{});
    EXPECT_EQ(host.watchdogRearms, 0);
    EXPECT_FALSE(status.LastTemperature());

    route(RPL_NETWORK_CONFIG, RawReply20{});
    EXPECT_TRUE(host.networkConfigs.empty());
    route(RPL_NETWORK_CONFIG, RawReply18{});
    ASSERT_EQ(host.networkConfigs.size(), 1u);
    EXPECT_EQ(host.networkConfigs[0].size(), 18);
}

// A job-done report ends the waits for a job of the processor, in both
// forms, and no other wait's display.
TEST_F(Groups, JobDoneEndsOnlyTheWaitsForAJob)
{
    for (std::int16_t key : {std::int16_t(RPL_JOB_DONE), std::int16_t(RPL_JOB_DONE_EX)}) {
        SCOPED_TRACE(key);
        for (BusyWait wait : kEveryBusyWait)
            host.busy.Show(wait, QStringLiteral("busy"));
        route(key, std::monostate{});
        for (BusyWait wait : kEveryBusyWait)
            EXPECT_EQ(host.busy.Holds(wait), !EndedByJobDone(wait)) << int(wait);
        for (BusyWait wait : kEveryBusyWait)
            host.busy.End(wait);
    }
}

TEST_F(Groups, AnOpenedLinkAsksForTheDeviceStateAndTheLampWaitsForTheAnswer)
{
    const auto polls = [&] {
        return std::count_if(host.sent.begin(), host.sent.end(),
                             [](const auto &s) { return s.first == CMD_GET_DEVICE_STATE; });
    };
    link.OnLinkState(LinkState{true});
    EXPECT_EQ(host.linkIndicator, -1); // opened is not answered
    EXPECT_EQ(host.watchdogRearms, 0);
    EXPECT_EQ(status.DeviceState(), StatusHandlers::kStateLinkJustUp);
    EXPECT_EQ(polls(), 1);
    EXPECT_TRUE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);

    // The first answer reads back once and shows the lamp, which asks
    // nothing more: the opening asked already.
    status.OnReplyDeviceState(State(0));
    EXPECT_EQ(host.watchdogRearms, 1);
    link.OnLampChanged(true);
    status.OnReplyDeviceState(State(0));
    EXPECT_EQ(polls(), 1);
    EXPECT_EQ(host.readBacks, 1);

    // Silent for the watchdog: the poll slows down. Back again, it is asked
    // as after an opening, and read once more.
    link.OnLampChanged(false);
    EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);
    EXPECT_TRUE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
    link.OnLampChanged(true);
    EXPECT_EQ(polls(), 2);
    EXPECT_TRUE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);
    EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
    status.OnReplyDeviceState(State(0));
    EXPECT_EQ(host.readBacks, 2);

    // Another link opening while the lamp is up asks too, and leaves the
    // lamp's next rise after a silence asking again.
    host.status.SetLinkUp(true);
    link.OnLinkState(LinkState{true});
    EXPECT_EQ(polls(), 3);
    link.OnLampChanged(false);
    link.OnLampChanged(true);
    EXPECT_EQ(polls(), 4);
    host.status.SetLinkUp(false);

    // Closed: nothing polls or watches; down is shown only while the program
    // runs, not during its end.
    host.linkIndicator = 1;
    host.workerRunning = false;
    link.OnLinkState(LinkState{false});
    EXPECT_EQ(host.linkIndicator, 1);
    EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);
    EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
    EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerWatchdog]);
    host.workerRunning = true;
    link.OnLinkState(LinkState{false});
    EXPECT_EQ(host.linkIndicator, 0);
}

// Silent past the watchdog, on every link: a processor that answered is
// shown gone and every wait for it ends; one never shown answering (or
// shown gone already) is told nothing.
TEST_F(Groups, TheWatchdogShowsAnAnsweringProcessorGone)
{
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        host.serial = serial;
        host.waitsEnded = 0;
        host.linkIndicator = -1;
        host.status.SetLinkUp(false);
        link.OnWatchdogExpired();
        EXPECT_EQ(host.linkIndicator, -1);
        EXPECT_EQ(host.waitsEnded, 0);

        host.status.SetLinkUp(true);
        link.OnWatchdogExpired();
        EXPECT_EQ(host.linkIndicator, 0);
        EXPECT_EQ(host.waitsEnded, 1);
    }
}

// The lamp down on a link left open: the processor is asked at a slower pace
// until it answers; its return asks as an opening does, and a serial
// processor, which reports no state a read could start by, is read back at
// once. A link the operator closed asks nothing, whatever the lamp does.
TEST_F(Groups, ASilentProcessorOnALinkLeftOpenIsAskedUntilItReturns)
{
    struct Case {
        const char *name;
        bool serial;
        bool open;
    };
    for (const Case c : {Case{"network", false, true}, Case{"serial", true, true}, Case{"closed", true, false}}) {
        SCOPED_TRACE(c.name);
        FakeHandlerHost host;
        StatusHandlers status{host};
        LinkHandlers link{host, status};
        host.serial = c.serial;
        host.linkOpen = c.open;
        const auto polls = [&] {
            return std::count_if(host.sent.begin(), host.sent.end(),
                                 [](const auto &s) { return s.first == CMD_GET_DEVICE_STATE; });
        };
        host.status.SetLinkUp(true);
        link.OnWatchdogExpired();
        host.status.SetLinkUp(false);
        link.OnLampChanged(false);
        EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);
        EXPECT_EQ(host.timers[ReplyHandlerHost::kTimerSilentPoll], c.open);
        if (!c.open)
            continue;
        link.OnSilentPollTick();
        EXPECT_EQ(polls(), 1);

        host.status.SetLinkUp(true);
        link.OnLampChanged(true);
        EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
        EXPECT_TRUE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);
        EXPECT_EQ(polls(), 2);
        EXPECT_EQ(status.DeviceState(), StatusHandlers::kStateLinkJustUp);
        EXPECT_EQ(host.readBacks, c.serial ? 1 : 0);

        // Silent again, and closed by the operator with nothing reported
        // (a COM disconnect): the next slower poll stops, asking nothing.
        link.OnLampChanged(false);
        ASSERT_TRUE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
        host.linkOpen = false;
        link.OnSilentPollTick();
        EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
        EXPECT_EQ(polls(), 2);
        // Reported closed: both polls stop.
        host.timers[ReplyHandlerHost::kTimerSilentPoll] = true;
        link.OnLinkState(LinkState{false});
        EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerDevicePoll]);
        EXPECT_FALSE(host.timers[ReplyHandlerHost::kTimerSilentPoll]);
    }
}

// A serial processor acknowledges nothing: changes written after its last
// answer are told when it is shown gone, those written while it is silent
// at the next slower poll or at its return; one box for the whole silence,
// which speaks of the changes made until the processor answers again. No
// change, nothing told; a network link's queue tells its own.
TEST_F(Groups, ChangesWrittenIntoASilentSerialLineAreToldOncePerSilence)
{
    const auto tells = [&](std::uint64_t changes, const std::function<void()> &event) {
        host.serialChanges = changes;
        event();
        return host.lostChangesTold;
    };
    // As the window does: the lamp's change comes back to the handlers.
    host.lampChanged = [&](int up) {
        host.status.SetLinkUp(up != 0);
        link.OnLampChanged(up != 0);
    };
    const auto fallsSilent = [&] { link.OnWatchdogExpired(); };
    const auto pollTick = [&] { link.OnSilentPollTick(); };
    const auto answers = [&] {
        host.UpdateLinkIndicator(1);
        link.OnProcessorAnswered();
    };
    host.serial = true;
    host.status.SetLinkUp(true);
    link.OnProcessorAnswered();

    // Changes before the fall: told at the fall; those after it, by the same box.
    EXPECT_EQ(tells(3, fallsSilent), 1);
    EXPECT_TRUE(host.lostChangesUnanswered);
    EXPECT_EQ(tells(5, pollTick), 1);
    host.closeLostChangesBox();
    EXPECT_EQ(tells(6, pollTick), 1);
    EXPECT_EQ(tells(7, answers), 1);

    // The next silence: nothing written since the answer, nothing told; the
    // first change written into it is told at the next poll, once.
    EXPECT_EQ(tells(7, fallsSilent), 1);
    EXPECT_EQ(tells(7, pollTick), 1);
    EXPECT_EQ(tells(8, pollTick), 2);
    EXPECT_TRUE(host.lostChangesUnanswered);
    host.closeLostChangesBox();
    EXPECT_EQ(tells(9, pollTick), 2);
    EXPECT_EQ(tells(10, answers), 2);

    // Changes written into a silence not told yet are told at its return.
    EXPECT_EQ(tells(10, fallsSilent), 2);
    EXPECT_EQ(tells(11, answers), 3);
    host.closeLostChangesBox();

    host.serial = false;
    host.status.SetLinkUp(true);
    EXPECT_EQ(tells(12, fallsSilent), 3);
    EXPECT_EQ(tells(13, pollTick), 3);
}

// Each loss of changes is told, after the link came up again or not: one
// box at a time, which tells the losses that come while it is open, and
// while the lamp is down one box for the silence. Questions alone lost
// changed nothing: never told.
TEST_F(Groups, EachLossOfChangesIsToldOneBoxAtATime)
{
    host.status.SetLinkUp(true);
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{false});
    EXPECT_EQ(host.lostChangesTold, 0);
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true});
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true}); // while its box is open
    EXPECT_EQ(host.lostChangesTold, 1);
    host.closeLostChangesBox();
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true});
    EXPECT_EQ(host.lostChangesTold, 2);
    host.closeLostChangesBox();

    // Silent: one box for the silence, the lamp up again, one a loss again.
    host.status.SetLinkUp(false);
    link.OnLampChanged(false);
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true});
    EXPECT_EQ(host.lostChangesTold, 3);
    host.closeLostChangesBox();
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true});
    EXPECT_EQ(host.lostChangesTold, 3);
    host.status.SetLinkUp(true);
    link.OnLampChanged(true);
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{false});
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true});
    EXPECT_EQ(host.lostChangesTold, 4);
    host.closeLostChangesBox();
    route(KEY_SENDS_GIVEN_UP, SendsGivenUp{true});
    EXPECT_EQ(host.lostChangesTold, 5);
}

// A network link opened and never answered: the watchdog's wait is counted
// from the opening, and at its end the operator is told once that nothing
// answered; not again for that opening, not once the processor answered, not
// on a serial line; a new opening may tell again.
TEST_F(Groups, ALinkThatNobodyAnswersIsToldOncePerOpening)
{
    const struct {
        const char *name;
        bool serial;
        bool answered; // the processor's first answer came, then silence
        int told;
    } cases[] = {
        {"network, silent", false, false, 1},
        {"network, answered", false, true, 0},
        {"serial, silent", true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.serial = c.serial;
        host.nothingAnsweredTold = 0;
        host.status.SetLinkUp(false);
        host.timers[ReplyHandlerHost::kTimerWatchdog] = false;
        route(KEY_LINK_STATE, LinkState{true});
        EXPECT_TRUE(host.timers[ReplyHandlerHost::kTimerWatchdog]);
        if (c.answered) {
            host.status.SetLinkUp(true);
            link.OnLampChanged(true);
            host.status.SetLinkUp(false); // then silent: shown down
            link.OnLampChanged(false);
        }
        link.OnWatchdogExpired();
        link.OnWatchdogExpired();
        EXPECT_EQ(host.nothingAnsweredTold, c.told);
        route(KEY_LINK_STATE, LinkState{false});
    }
    host.serial = false;
    host.nothingAnsweredTold = 0;
    host.status.SetLinkUp(false);
    for (int opening = 1; opening <= 2; ++opening) {
        route(KEY_LINK_STATE, LinkState{true});
        link.OnWatchdogExpired();
        EXPECT_EQ(host.nothingAnsweredTold, opening);
    }
}

// The TCP link opened for an upload beside a link that answers asks nothing
// and leaves the device state as it was, so no read-back follows; an opening
// that failed, or a link that came up while the lamp was down, is a link's
// coming up as ever.
TEST_F(Groups, TheUploadsOwnLinkAsksNothingAndReadsNothingBack)
{
    route(RPL_DEVICE_STATE, State(0));
    ASSERT_EQ(host.linkIndicator, 1);
    host.status.SetLinkUp(true);
    host.sent.clear();
    std::function<void(bool)> opened; // the opening's result, held until given
    const auto open = [&](std::function<void(bool)> done) { opened = std::move(done); };
    link.OpenUploadLink(open, {});
    link.OnLinkState(LinkState{true});
    opened(true);
    EXPECT_TRUE(host.sent.empty());
    route(RPL_DEVICE_STATE, State(0));
    EXPECT_EQ(host.readBacks, 0);

    std::optional<bool> told;
    link.OpenUploadLink(open, [&](bool ok) { told = ok; });
    opened(false); // the opening failed
    EXPECT_EQ(told, false);
    link.OnLinkState(LinkState{true});
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, CMD_GET_DEVICE_STATE);
    route(RPL_DEVICE_STATE, State(0));
    EXPECT_EQ(host.readBacks, 1);

    host.status.SetLinkUp(false);
    link.OpenUploadLink(open, {});
    link.OnLinkState(LinkState{true});
    route(RPL_DEVICE_STATE, State(0));
    EXPECT_EQ(host.readBacks, 2);
}

// Device states after a link-up, and what they start.
struct StateCase {
    const char *name;
    bool serial;
    std::vector<DeviceStateReply> replies;
    int readBacks;
    bool busyAtEnd;
    QString busyText; // empty: the text is not looked at
};

TEST_F(Groups, DeviceStatesAfterLinkUp)
{
    const StateCase cases[] = {
        {"ready reads back once", false, {State(0), State(0)}, 1, false, ""},
        {"state 5 reads back", false, {State(5)}, 1, false, ""},
        {"busy then ready", false, {State(1), State(0)}, 0, false, "Machine Is Busying"},
        {"busy stays busy", false, {State(1)}, 0, true, "Machine Is Busying"},
        {"serial link ignores the state", true, {State(0), State(1)}, 0, false, ""},
        {"background loading", false, {State(3, 1), State(3, 1)}, 0, true, "Loading Background..."},
        {"background loaded", false, {State(3, 1), State(3, 0)}, 0, false, "Loading Background..."},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHandlerHost fresh;
        StatusHandlers handlers(fresh);
        fresh.serial = c.serial;
        handlers.OnLinkUp();
        for (const DeviceStateReply &reply : c.replies)
            handlers.OnReplyDeviceState(reply);
        EXPECT_EQ(fresh.readBacks, c.readBacks);
        EXPECT_EQ(fresh.progress()->isVisible(), c.busyAtEnd);
        EXPECT_EQ(test::TakesInput(&fresh.window), !c.busyAtEnd);
        if (!c.busyText.isEmpty()) {
            EXPECT_EQ(fresh.progress()->Text(), c.busyText);
        }
        EXPECT_TRUE(handlers.IsPoweredUp());
        EXPECT_EQ(fresh.watchdogRearms, int(c.replies.size()));
    }
}

TEST_F(Groups, ElectricalLampTurnsGreenAfterAQuietPeriod)
{
    host.status.SetElectricalQuietMs(30);
    status.OnReplyDeviceStatus(DeviceStatusReply{255, 0x10, 0, 0});
    EXPECT_FALSE(host.status.IsElectricalOk());
    ASSERT_TRUE(status.LastStatus());

    // Supply readings keep the lamp as it is but count as reports.
    status.OnReplyVoltage(SupplyReply{});
    status.OnReplyCurrent(SupplyReply{});
    EXPECT_FALSE(host.status.IsElectricalOk());
    EXPECT_TRUE(host.status.IsElectricalTimerActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.status.IsElectricalOk(); }, 2000));
    EXPECT_FALSE(host.status.IsElectricalTimerActive());
}

TEST_F(Groups, TemperatureAlarmChangesThePicture)
{
    TemperatureReply hot;
    hot.alarmBits = 0x03;
    status.OnReplyTemperature(hot);
    EXPECT_FALSE(host.status.IsTemperatureOk());
    hot.alarmBits = 0x02; // only bit 0 is the alarm
    status.OnReplyTemperature(hot);
    EXPECT_TRUE(host.status.IsTemperatureOk());
}

TEST_F(Groups, DeviceInformationIsKept)
{
    RawReply20 info;
    info.bytes[0] = 7;
    route(RPL_DEVICE_INFO, info);
    EXPECT_TRUE(status.DeviceInfoReceived());
    EXPECT_EQ(status.DeviceInfo()[0], 7);
}

} // namespace
