// Anyone on the network can forge the processor's address: status and
// version replies at full rate must leave the main window's memory flat and
// its queue short, whatever the rate. (Time and RSS figures over 15 s are
// bench/ReplyFloodRun's.)
#include "ShellFixture.h"

#include "device/link/QueuedCallback.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/ReplyIds.h"
#include "shell/status/CSystemInfoDlg.h"
#include "support/Sanitizers.h"

#include <QFile>

#include <atomic>
#include <thread>

namespace slate {
namespace {

using testing_support::ShellFixture;

std::int64_t RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

constexpr bool kSanitized = test::kAddressSanitizer || test::kThreadSanitizer;

CommandFrame VersionFrame(int i)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(i % 3);
    p[1] = std::uint8_t(i);
    p[31] = std::uint8_t(i / 3); // the slot: every value a byte can hold
    return CommandFrame::build(RPL_BOARD_VERSIONS, p);
}

CommandFrame StatusFrame(std::uint16_t id, int i)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(i);
    p[1] = 255; // a fault, so the status window takes it too
    return CommandFrame::build(id, p);
}

struct ReplyFlood : ShellFixture {};

TEST_F(ReplyFlood, StatusAndVersionRepliesAtFullRateKeepTheWindowsQueueShortAndItsMemoryFlat)
{
    prepare();
    startWindow();
    CFXSocket &link = services->link();
    const UdpChannel::Endpoint processor(asio::ip::make_address_v4("127.0.0.2"), link.Settings().processorPort);
    QCoreApplication::processEvents();

    constexpr int kRecords = 150000;
    std::vector<CommandFrame> frames;
    for (int i = 0; i < 768; ++i)
        frames.push_back(VersionFrame(i));
    for (std::uint16_t id : {RPL_DEVICE_STATUS, RPL_TEMPERATURE, RPL_VOLTAGE, RPL_CURRENT})
        frames.push_back(StatusFrame(id, 1));

    const std::int64_t before = RssKb();
    std::atomic<bool> done{false};
    std::thread io([&] {
        for (int i = 0; i < kRecords; ++i)
            link.ParseUdpRecv(frames[std::size_t(i) % frames.size()].bytes(), processor);
        done = true;
    });
    // The window thread keeps working during the flood, and so never sees
    // more waiting than one record per state report and per version slot.
    std::size_t mostWaiting = 0;
    while (!done.load()) {
        QCoreApplication::processEvents();
        mostWaiting = std::max(mostWaiting, RepliesWaiting(*window));
    }
    io.join();
    mostWaiting = std::max(mostWaiting, RepliesWaiting(*window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RepliesWaiting(*window) == 0; }, 10000));

    EXPECT_LE(mostWaiting, frames.size());
    EXPECT_EQ(RepliesDropped(*window), 0u); // coalesced, not dropped
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
    CSystemInfoDlg *info = window->SystemInfo();
    ASSERT_NE(info, nullptr);
    for (VersionBox box : {VersionBox::Inputs, VersionBox::Outputs})
        EXPECT_EQ(info->VersionText(box).count(QLatin1Char('\n')), 256) << int(box);
    EXPECT_EQ(info->VersionText(VersionBox::ControlBoard).count(QLatin1Char('\n')), 1);
    // The sanitizers keep freed memory in quarantine: only plain builds say.
    if (!kSanitized) {
        EXPECT_LT(RssKb() - before, 20 * 1024) << "RSS before " << before << " kB";
    }
}

} // namespace
} // namespace slate
