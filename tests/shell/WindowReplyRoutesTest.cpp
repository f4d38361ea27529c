// A window's reply routes: handlers run on the window's thread only (a record
// that reaches them elsewhere is refused and counted), routes of later parts
// wait behind the window's own, and the keys go with the routes.
#include "device/link/CFXSocket.h"
#include "device/link/LinkRecords.h"
#include "device/protocol/ReplyKeys.h"
#include "shell/WindowReplyRoutes.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <thread>

using namespace slate;

namespace {

LinkSettings Quiet()
{
    LinkSettings s;
    s.runSender = false;
    return s;
}

} // namespace

TEST(WindowReplyRoutes, ARecordOffTheWindowThreadIsRefusedAndCounted)
{
    CFXSocket link(Quiet());
    QObject window;
    int viaRunner = 0;
    WindowReplyRoutes routes(link, window, [&](std::function<void()> handler) {
        ++viaRunner;
        handler();
    });
    int handled = 0;
    const std::function<void(const ReplyRecord &)> handler = [&](const ReplyRecord &) { ++handled; };

    std::thread([&] { routes.Deliver(handler, LinkState{true}); }).join();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(routes.RefusedOffThread(), 1);

    routes.Deliver(handler, LinkState{true});
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(viaRunner, 1);
    EXPECT_EQ(routes.RefusedOffThread(), 1);
}

TEST(WindowReplyRoutes, RecordsFromTheLinkThreadsCrossInOneHopAndTheKeysGoWithTheRoutes)
{
    CFXSocket link(Quiet());
    QObject window;
    std::vector<std::string> seen;
    auto routes = std::make_unique<WindowReplyRoutes>(link, window, [](std::function<void()> handler) { handler(); });
    // A later part's route, added first, waits behind the window's own: the first registration of a key stays.
    routes->Add({{KEY_LINK_STATE, [&](const ReplyRecord &) { seen.push_back("later"); }}});
    EXPECT_FALSE(link.HasCallback(KEY_LINK_STATE));
    routes->Start({{KEY_LINK_STATE, [&](const ReplyRecord &) { seen.push_back("own"); }}});
    ASSERT_TRUE(link.HasCallback(KEY_LINK_STATE));

    std::thread([&] { link.SetConnected(true); }).join(); // reported on this other thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
    EXPECT_EQ(seen, std::vector<std::string>{"own"});
    EXPECT_EQ(routes->RefusedOffThread(), 0);

    routes.reset();
    EXPECT_FALSE(link.HasCallback(KEY_LINK_STATE));
}
