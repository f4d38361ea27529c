// Uploads and version queries against simulated boards on loopback.
#include "shell/firmware/FirmwareJobs.h"
#include "shell/firmware/FirmwareSession.h"
#include "sim/procsim/SimFirmwareBoard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <future>

namespace slate {
namespace {

using sim::SimFirmwareBoard;
using namespace std::chrono_literals;
using Behaviour = SimFirmwareBoard::Behaviour;

// Short limits for boards expected to stay silent. A 30 ms receive wait ends an unanswered upload
// almost at once, and the pauses after Start and before End shrink to 1 ms.
FirmwareTiming QuickTiming()
{
    FirmwareTiming t;
    t.connectTimeout = 2000ms;
    t.sendTimeout = 2000ms;
    t.receiveTimeout = 30ms;
    t.afterStart = 1ms;
    t.beforeEndInput = 1ms;
    t.beforeEndDisplay = 1ms;
    return t;
}

// For boards that answer: the upload ends when the answer comes, so a long
// receive time-out costs nothing and a slow machine cannot turn it into "no reply".
FirmwareTiming PatientTiming()
{
    // Everything else stays as in QuickTiming, so only the wait for an answer grows.
    FirmwareTiming t = QuickTiming();
    t.receiveTimeout = 10000ms;
    return t;
}

// A package file of the given size with the gzip mark in its first two bytes and the input board's
// file name. Its digest comes from InspectPackage, so the upload's own check of the file agrees
// unless a test alters it.
struct Package {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    PackageDigest digest;

    explicit Package(int size)
    {
        bytes.resize(size);
        // The filler changes from byte to byte, so a byte lost or moved on the way shows up when
        // it is compared with what the board received.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        bytes[0] = char(0x1F);
        if (size > 1)
            bytes[1] = char(0x8B);
        path = dir.filePath(QStringLiteral("netVdoInput_main.tar.gz"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        digest = InspectPackage(path).digest;
    }
};

struct Board {
    SimFirmwareBoard sim;
    // Starts the simulated board at once. target then aims at it over loopback on the board's own
    // port, with card 0 and the network port type of the kind.
    explicit Board(BoardKind kind) : sim(kind == BoardKind::Input ? SimFirmwareBoard::Kind::Input : SimFirmwareBoard::Kind::Display)
    {
        EXPECT_TRUE(sim.Start());
    }
    FirmwareTarget target(BoardKind kind) const
    {
        return {kind, MakePortId(0, 0, kind == BoardKind::Input ? PortType::Ethernet : PortType::OutEthernet),
                asio::ip::make_address_v4("127.0.0.1"), sim.Port()};
    }
    // The frame codes the board received after the package, in order.
    std::vector<std::uint8_t> codes() const
    {
        std::vector<std::uint8_t> out;
        const auto sessions = sim.Sessions();
        for (const auto &frame : sessions.at(0).frames)
            out.push_back(frame[6]);
        return out;
    }
    // An event wait: the limit only ends a test that would otherwise hang
    // (the board may still be reading megabytes on a loaded machine).
    void waitForHangUp() const
    {
        // Passes once the board's first session has ended, that is, once the host has hung up.
        EXPECT_TRUE(sim.WaitFor([](const auto &s) { return !s.empty() && s[0].ended; }, 120s));
    }
};


TEST(FirmwareUploadTest, InputBoardTakesAPackageAndIsConfirmed)
{
    Board board(BoardKind::Input);
    Package package(5000);
    std::atomic<bool> stop{false};
    std::vector<int> progress;
    FirmwareUpload upload(board.target(BoardKind::Input), package.path, package.digest, PatientTiming(), stop);
    EXPECT_EQ(upload.Run([&](int p) { progress.push_back(p); }), FirmwareOutcome::Succeeded);
    EXPECT_EQ(progress, (std::vector<int>{39, 80, 99}));
    board.waitForHangUp();
    const auto session = board.sim.Sessions().at(0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(session.package.data()), int(session.package.size())),
              package.bytes);
    // An input board hears Start and End, each carrying 5000 little-endian, then Confirm once it
    // has answered success.
    ASSERT_EQ(session.frames.size(), 3u);
    EXPECT_EQ(session.frames[0], SimFirmwareBoard::Frame(0x6D, 0x88, 0x13));
    EXPECT_EQ(session.frames[1], SimFirmwareBoard::Frame(0x6F, 0x88, 0x13));
    EXPECT_EQ(session.frames[2], SimFirmwareBoard::Frame(0x62));
}

TEST(FirmwareUploadTest, DisplayBoardHearsTheCountBigEndianAndIsClosed)
{
    Board board(BoardKind::Display);
    Package package(5000);
    std::atomic<bool> stop{false};
    FirmwareUpload upload(board.target(BoardKind::Display), package.path, package.digest, PatientTiming(), stop);
    EXPECT_EQ(upload.Run({}), FirmwareOutcome::Succeeded);
    board.waitForHangUp();
    const auto session = board.sim.Sessions().at(0);
    // QByteArray::size is an int, hence the cast of the board's count.
    EXPECT_EQ(int(session.package.size()), package.bytes.size());
    // A display board hears 0 in Start and the count big-endian at bytes 9 and 10 of End, then
    // Close rather than Confirm.
    ASSERT_EQ(session.frames.size(), 3u);
    EXPECT_EQ(session.frames[0], SimFirmwareBoard::Frame(0x6D));
    const std::array<std::uint8_t, 15> end{0xFF, 1, 0, 0, 0, 0, 0x6F, 0, 0, 0x13, 0x88, 0, 0, 0, 0};
    EXPECT_EQ(session.frames[1], end);
    EXPECT_EQ(session.frames[2], SimFirmwareBoard::Frame(0x61));
}

TEST(FirmwareUploadTest, AFewMegabytesWithProgress)
{
    Board board(BoardKind::Input);
    // An uneven size of a little over 3 MiB, so progress passes through many percentages before
    // ending.
    Package package(3 * 1024 * 1024 + 17);
    std::atomic<bool> stop{false};
    std::vector<int> progress;
    FirmwareUpload upload(board.target(BoardKind::Input), package.path, package.digest, PatientTiming(), stop);
    EXPECT_EQ(upload.Run([&](int p) { progress.push_back(p); }), FirmwareOutcome::Succeeded);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 99);
    // Sorted means the figure never goes back. The size bound allows one report for each value
    // from 0 to 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LE(progress.size(), 101u); // only changes are reported
    board.waitForHangUp();
    EXPECT_EQ(board.sim.Sessions().at(0).package.size(), std::size_t(package.bytes.size()));
}

TEST(FirmwareUploadTest, BoardsThatFailOrMisbehave)
{
    struct Case {
        const char *name;
        BoardKind kind;
        Behaviour behaviour;
        FirmwareOutcome outcome;
        std::vector<std::uint8_t> codes; // frames the board heard
    };
    // A refusing input board ends after End with no Close. Every other failure, and a refusing
    // display board, ends with Close.
    const Case cases[] = {
        {"input refuses", BoardKind::Input, Behaviour::Fail, FirmwareOutcome::BoardRefused, {0x6D, 0x6F}},
        {"display refuses", BoardKind::Display, Behaviour::Fail, FirmwareOutcome::BoardRefused, {0x6D, 0x6F, 0x61}},
        {"input silent", BoardKind::Input, Behaviour::Silent, FirmwareOutcome::NoReply, {0x6D, 0x6F, 0x61}},
        {"display silent", BoardKind::Display, Behaviour::Silent, FirmwareOutcome::NoReply, {0x6D, 0x6F, 0x61}},
        {"garbage", BoardKind::Input, Behaviour::Garbage, FirmwareOutcome::NoReply, {0x6D, 0x6F, 0x61}},
        {"code 0x61", BoardKind::Input, Behaviour::WrongCode, FirmwareOutcome::NoReply, {0x6D, 0x6F, 0x61}},
        {"14 bytes", BoardKind::Display, Behaviour::ShortReply, FirmwareOutcome::NoReply, {0x6D, 0x6F, 0x61}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Board board(c.kind);
        board.sim.SetBehaviour(c.behaviour);
        Package package(5000);
        std::atomic<bool> stop{false};
        // Waiting out silence needs short receives; an answer is waited for patiently.
        const bool answers = c.behaviour == Behaviour::Fail;
        FirmwareUpload upload(board.target(c.kind), package.path, package.digest,
                              answers ? PatientTiming() : QuickTiming(), stop);
        EXPECT_EQ(upload.Run({}), c.outcome);
        board.waitForHangUp();
        EXPECT_EQ(board.codes(), c.codes);
    }
}

// A board that says "success" before the package is through has not
// answered the end frame: that is no result. The package is larger than the
// sockets' buffers, so the early word has surely arrived before the end frame.
TEST(FirmwareUploadTest, ASuccessBeforeTheEndFrameIsNoResult)
{
    for (BoardKind kind : {BoardKind::Input, BoardKind::Display}) {
        SCOPED_TRACE(int(kind));
        Board board(kind);
        board.sim.SetBehaviour(Behaviour::EarlySuccess);
        Package package(5 * 1024 * 1024);
        std::atomic<bool> stop{false};
        // Sends end when the board has read, and the wait after the end
        // frame is what ends the upload: long limits cost nothing, and a
        // loaded machine cannot turn a slow board into another outcome.
        FirmwareTiming timing = QuickTiming();
        // A one-minute send limit covers a board that is slow to read 5 MiB. With resultReceives
        // at 1, the answer to End gets a single 1.5 s wait.
        timing.sendTimeout = 60000ms;
        timing.receiveTimeout = 1500ms;
        timing.resultReceives = 1; // one wait for the answer that never comes
        FirmwareUpload upload(board.target(kind), package.path, package.digest, timing, stop);
        // Which frames the board still read before the host hung up depends
        // on the machine; that the early word was no result does not.
        EXPECT_EQ(upload.Run({}), FirmwareOutcome::NoReply);
        board.waitForHangUp();
    }
}

TEST(FirmwareUploadTest, ACutConnectionFailsTheUpload)
{
    for (BoardKind kind : {BoardKind::Input, BoardKind::Display}) {
        Board board(kind);
        // Where the cut finds the host decides whether the send or the wait for an answer fails,
        // so either outcome passes.
        board.sim.SetBehaviour(Behaviour::Cut, 100 * 1024);
        Package package(4 * 1024 * 1024);
        std::atomic<bool> stop{false};
        FirmwareUpload upload(board.target(kind), package.path, package.digest, QuickTiming(), stop);
        const FirmwareOutcome outcome = upload.Run({});
        EXPECT_TRUE(outcome == FirmwareOutcome::SendFailed || outcome == FirmwareOutcome::NoReply) << int(outcome);
    }
}

TEST(FirmwareUploadTest, NoBoardOrNoFileEndsAtOnce)
{
    std::uint16_t closedPort = 0;
    {
        // The board is destroyed at the end of this block, and its port is left with nothing
        // listening on loopback.
        Board gone(BoardKind::Input);
        closedPort = gone.sim.Port();
    }
    Package package(5000);
    std::atomic<bool> stop{false};
    // Port id 0 does no harm here, because the upload ends at the connection.
    FirmwareTarget target{BoardKind::Input, 0, asio::ip::make_address_v4("127.0.0.1"), closedPort};
    EXPECT_EQ(FirmwareUpload(target, package.path, package.digest, QuickTiming(), stop).Run({}),
              FirmwareOutcome::ConnectFailed);

    Board board(BoardKind::Input);
    // A path that does not exist. The board still records a session, so the connection is made
    // before the file is opened, but no frame follows.
    EXPECT_EQ(FirmwareUpload(board.target(BoardKind::Input), package.path + "x", package.digest, QuickTiming(), stop)
                  .Run({}),
              FirmwareOutcome::OpenFailed);
    board.waitForHangUp();
    EXPECT_TRUE(board.sim.Sessions().at(0).frames.empty()); // an input board hears nothing without its file
}

TEST(FirmwareUploadTest, APackageChangedAfterTheConfirmationIsNotFinished)
{
    Board board(BoardKind::Input);
    Package package(5000);
    PackageDigest confirmed = package.digest;
    // Flipping one bit of the confirmed digest makes the file differ from what was confirmed.
    confirmed.sha256[0] ^= 1;
    std::atomic<bool> stop{false};
    FirmwareUpload upload(board.target(BoardKind::Input), package.path, confirmed, QuickTiming(), stop);
    // The mismatch ends the upload with Close in place of End.
    EXPECT_EQ(upload.Run({}), FirmwareOutcome::PackageChanged);
    board.waitForHangUp();
    EXPECT_EQ(board.codes(), (std::vector<std::uint8_t>{0x6D, 0x61})); // no end frame
}

TEST(FirmwareUploadTest, TheStopFlagEndsAWaitEarly)
{
    Board board(BoardKind::Input);
    board.sim.SetBehaviour(Behaviour::Silent);
    Package package(5000);
    FirmwareTiming timing = QuickTiming();
    // A 10 s receive wait that only the stop flag can cut short within the 2 s the test allows.
    timing.receiveTimeout = 10s;
    std::atomic<bool> stop{false};
    FirmwareUpload upload(board.target(BoardKind::Input), package.path, package.digest, timing, stop);
    auto result = std::async(std::launch::async, [&] { return upload.Run({}); });
    // Waits until Start and End have arrived, so that Run is waiting for the answer when stop is
    // set.
    board.sim.WaitFor([](const auto &s) { return !s.empty() && s[0].frames.size() >= 2; }, 5s);
    const auto asked = std::chrono::steady_clock::now();
    stop = true;
    EXPECT_EQ(result.get(), FirmwareOutcome::Stopped);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
}

TEST(FirmwareVersionTest, VersionsOfBothKinds)
{
    struct Case {
        BoardKind kind;
        Behaviour behaviour;
        std::optional<QString> version;
    };
    // SetVersion(2, 0x0A) comes back as "2.a": byte 7, a dot, then byte 8 as a lowercase hex
    // digit. Silence or garbage gives no version.
    const Case cases[] = {{BoardKind::Input, Behaviour::Succeed, QStringLiteral("2.a")},
                          {BoardKind::Display, Behaviour::Succeed, QStringLiteral("2.a")},
                          {BoardKind::Input, Behaviour::Silent, std::nullopt},
                          {BoardKind::Display, Behaviour::Garbage, std::nullopt}};
    for (const Case &c : cases) {
        Board board(c.kind);
        board.sim.SetBehaviour(c.behaviour);
        board.sim.SetVersion(2, 0x0A);
        std::atomic<bool> stop{false};
        const FirmwareTiming timing = c.behaviour == Behaviour::Succeed ? PatientTiming() : QuickTiming();
        EXPECT_EQ(QueryFirmwareVersion(board.target(c.kind), timing, stop), c.version);
        board.waitForHangUp();
        // Both kinds, whether they answer or not, hear GetVersion and then Close.
        EXPECT_EQ(board.codes(), (std::vector<std::uint8_t>{0x70, 0x61}));
    }
}

TEST(FirmwareJobsTest, ShutdownJoinsRunningUploads)
{
    Board board(BoardKind::Input);
    board.sim.SetBehaviour(Behaviour::Silent);
    Package package(5000);
    FirmwareTiming timing = QuickTiming();
    timing.receiveTimeout = 10s;
    std::mutex lock;
    std::vector<FirmwareEvent> events;
    // Events are gathered under a lock, because the upload threads call this callback while the
    // test thread reads the list.
    FirmwareJobs jobs(
        [&](const FirmwareEvent &e) {
            std::lock_guard guard(lock);
            events.push_back(e);
        },
        timing);
    jobs.StartUpload(board.target(BoardKind::Input), package.path, package.digest);
    jobs.StartUpload(board.target(BoardKind::Input), package.path, package.digest);
    // Both uploads have sent Start and End and sit in their 10 s waits before Shutdown is called.
    board.sim.WaitFor([](const auto &s) { return s.size() == 2 && s[0].frames.size() >= 2 && s[1].frames.size() >= 2; },
                      5s);
    EXPECT_EQ(jobs.Running(), 2);
    // Shutdown stops both uploads and waits for them. Running is therefore 0 straight after, and
    // the last event is a Finished with Stopped.
    jobs.Shutdown();
    EXPECT_EQ(jobs.Running(), 0);
    std::lock_guard guard(lock);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, FirmwareEvent::Type::Finished);
    EXPECT_EQ(events.back().outcome, FirmwareOutcome::Stopped);
    // Nothing starts after the end.
    jobs.StartUpload(board.target(BoardKind::Input), package.path, package.digest);
    // The upload asked for after Shutdown never runs.
    EXPECT_EQ(jobs.Running(), 0);
}

} // namespace
} // namespace slate
