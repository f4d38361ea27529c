// The main window under a flood of forged status and version replies (the
// processor's address can be forged by anyone on the network): every reply
// goes through the link's real receive path, as fast as one thread can hand
// them in, for --seconds (15). Prints the resident memory before, at its
// highest and after, and how late a 10 ms timer of the window thread fired
// during the flood (its answer time).
// With --no-flood the same run without the flood: the baseline of the
// answer time on this machine at this load.
//   ReplyFloodRun [--seconds 15] [--no-flood]
#include "QuietLink.h"
#include "WindowRun.h"

#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/ReplyIds.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace slate;

namespace {

CommandFrame Frame(std::uint16_t id, std::uint8_t p0, std::uint8_t p1, std::uint8_t p31)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = p0;
    p[1] = p1;
    p[31] = p31;
    return CommandFrame::build(id, p);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int seconds = 15;
    bool flooding = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-flood") == 0)
            flooding = false;
    }
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path() + QLatin1Char('/'));
    COrrin_SlateApp::PrepareServices();
    const LinkSettings settings = bench::QuietLink();
    AppServices services(settings);
    const BuiltProgram program = BuildProgram(services);
    COrrin_SlateDlg &window = *program.window;
    window.show();

    std::vector<CommandFrame> frames;
    for (int i = 0; i < 768; ++i)
        frames.push_back(Frame(RPL_BOARD_VERSIONS, std::uint8_t(i % 3), std::uint8_t(i), std::uint8_t(i / 3)));
    for (std::uint16_t id : {RPL_DEVICE_STATUS, RPL_TEMPERATURE, RPL_VOLTAGE, RPL_CURRENT, RPL_DEVICE_STATE})
        frames.push_back(Frame(id, 1, 255, 0));
    const UdpChannel::Endpoint processor(asio::ip::make_address_v4("127.0.0.2"),
                                         services.link().Settings().processorPort);

    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    std::thread flood;
    long before = 0, highest = 0;
    qint64 latestMs = 0;
    std::vector<qint64> lateness;
    QElapsedTimer since;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = since.elapsed();
        if (latestMs != 0)
            lateness.push_back(now - latestMs - 10);
        latestMs = now;
        highest = std::max(highest, bench::MemoryKb());
    });

    QTimer::singleShot(1000, [&] {
        before = bench::MemoryKb();
        since.start();
        probe.start(10);
        flood = std::thread([&] {
            for (std::size_t i = 0; flooding && !stop.load(); ++i) {
                services.link().ParseUdpRecv(frames[i % frames.size()].bytes(), processor);
                ++sent;
            }
        });
        QTimer::singleShot(seconds * 1000, [&] {
            stop = true;
            flood.join();
            probe.stop();
            // What was still waiting runs now; then the memory settles.
            QTimer::singleShot(1000, [&] {
                std::sort(lateness.begin(), lateness.end());
                const auto at = [&](double q) {
                    return lateness.empty() ? 0 : lateness[std::size_t(q * double(lateness.size() - 1))];
                };
                std::printf("%s %d s: %ld replies, dropped by the hop %llu\n", flooding ? "flood" : "no flood", seconds,
                            sent.load(),
                            static_cast<unsigned long long>(RepliesDropped(window)));
                std::printf("RSS before %.1f MB, highest %.1f MB, after %.1f MB\n", double(before) / 1024.0,
                            double(highest) / 1024.0, double(bench::MemoryKb()) / 1024.0);
                std::printf("window thread answer (10 ms timer lateness) median %lld ms, 99%% %lld ms, max %lld ms\n",
                            static_cast<long long>(at(0.5)), static_cast<long long>(at(0.99)),
                            static_cast<long long>(at(1.0)));
                std::fflush(stdout);
                std::_Exit(0);
            });
        });
    });
    return app.exec();
}
